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
    // The environment of this build's test run (its env file is fixed at configure time).
    static const E2eEnvironment& current();

    const std::string& display() const { return display_; }
    const std::string& pulseServer() const { return pulseServer_; }

    // This process's environment for a program run on that display and sound server: the
    // settings that would send it elsewhere (an offscreen platform, SDL's dummy driver) are
    // left out, and the locale is C.UTF-8.
    std::vector<std::string> forChild() const;

  private:
    E2eEnvironment(std::string display, std::string pulseServer);

    std::string display_;
    std::string pulseServer_;
};

}  // namespace e2e
