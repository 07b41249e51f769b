#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// The display and sound server that scripts/e2e-env.sh started, read from its env file.
class E2eEnvironment {
  public:
    // Reads NAME=value lines; throws std::runtime_error naming the file and what is missing.
    static E2eEnvironment load(const std::filesystem::path& envFile);
    // The environment of this test run: the env file BATUKEY_E2E_ENV_FILE names (each
    // desktop's tests are given their own), else the PulseAudio desktop's of this build.
    static const E2eEnvironment& current();

    const std::string& display() const { return display_; }
    const std::string& pulseServer() const { return pulseServer_; }
    // True on the PipeWire desktop (SOUND_SERVER=pipewire), false on PulseAudio's.
    bool onPipeWire() const { return onPipeWire_; }
    const std::string& pipewireRuntimeDir() const { return pipewireRuntimeDir_; }

    // This process's environment for a program run on that display and sound server: the
    // settings that would send it elsewhere (an offscreen platform, SDL's dummy driver,
    // another PipeWire) are replaced: a native PipeWire client finds the desktop's PipeWire,
    // or on PulseAudio none. The locale is C.UTF-8.
    std::vector<std::string> forChild() const;

  private:
    E2eEnvironment(std::string display, std::string pulseServer, std::string pipewireRuntimeDir,
                   bool onPipeWire);

    std::string display_;
    std::string pulseServer_;
    std::string pipewireRuntimeDir_;
    bool onPipeWire_ = false;
};

}  // namespace e2e
