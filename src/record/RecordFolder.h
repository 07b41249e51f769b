#pragma once
// Where recordings go and what they are called: the desktop's music folder (XDG_MUSIC_DIR
// from the environment, else from ~/.config/user-dirs.dirs, else ~/Music) with a Batukey
// folder in it, and one file per take named by its date and time.

#include <chrono>
#include <filesystem>
#include <string>

#include "record/TakeFile.h"

namespace record {

// The default recordings folder.
std::filesystem::path DefaultRecordFolder();

// "Batukey 2026-12-17 21-04-33.flac" in `folder`, for the local time of `when`; a name that is
// taken gets " (2)", " (3)" … before its extension.
std::filesystem::path NewTakePath(const std::filesystem::path& folder,
                                  std::chrono::system_clock::time_point when, RecordFileType type);

// The same name with the next free " (n)".
std::filesystem::path NextFreePath(const std::filesystem::path& path);

// Makes `folder` (and its parents) when missing; raises RecordFileError naming it when it
// cannot be made.
void MakeRecordFolder(const std::filesystem::path& folder);

}  // namespace record
