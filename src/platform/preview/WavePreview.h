#pragma once
// Windows' wave playback (PlaySound), which the define-key dialog's preview calls: a sound
// file played once on the default output, asynchronously, independent of the mixer. The call
// goes to the player in force (Service<WavePreview>): the SDL one (WavePreviewPlayer.h) unless a
// test replaced it with one that records the calls.

#include <cstdint>
#include <string>

#include "platform/system/Service.h"

// The flags of PlaySound that this program uses, with their Windows values.
constexpr std::uint32_t SND_ASYNC = 0x0001;
constexpr std::uint32_t SND_FILENAME = 0x00020000;

namespace platform {

class WavePreview {
  public:
    virtual ~WavePreview() = default;
    // With SND_FILENAME | SND_ASYNC: stops the sound playing now and starts playing the file
    // `path` names, returning at once. A file that cannot be played plays nothing and reports
    // nothing; an empty path only stops. False, doing nothing, for any other flags.
    virtual bool PlaySound(const std::string& path, std::uint32_t flags) = 0;
};

// The SDL player, made on first use, so a program that never previews never starts SDL's
// audio for it.
template <>
WavePreview& Service<WavePreview>::Real();

}  // namespace platform

// The Win32 call: `sound` is a file name, `module` must be null (there are no sound
// resources to play from).
bool PlaySound(const char* sound, void* module, std::uint32_t flags);
