#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/Sound.h"

namespace e2e {

// One line of Keys.txt: a Windows virtual-key code and the sound file it plays.
struct KeyBinding {
    int code;
    std::filesystem::path file;
};

// A fresh program folder for one run: a copy of the built program (the executable, lang/ and
// doc/) in a new temporary folder, with the sounds and key map a test writes into it.
// Removed with the object unless kept.
class ProgramFolder {
  public:
    // Throws std::runtime_error when the program folder lacks the executable.
    explicit ProgramFolder(const std::filesystem::path& builtProgram);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path executable() const;
    std::filesystem::path settingsFile() const;

    // Writes the sound as sounds/<name>.wav and returns its full path.
    std::filesystem::path addSound(const std::string& name, const Sound& sound) const;
    // Writes Keys.txt, one "code;path" line per binding, each ended by CR LF.
    void writeKeys(const std::vector<KeyBinding>& bindings) const;

    // Leaves the folder on disk, to look at after a failure.
    void keep() { keep_ = true; }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace e2e
