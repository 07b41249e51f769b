/*
 * Reads the settings of a running desktop from an env file and builds the environment for programs
 * that are to run on it. Loading parses the file into a map, then insists on four names, so a
 * half-written file fails here and not later in a test. The shared instance is loaded once, on
 * first use. The child's environment is this process's own minus a list of names, plus new values
 * at the end, so a name appended there must also be on the list or it would occur twice.
 */
#include "support/E2eEnvironment.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace e2e {
namespace {

// DISPLAY, PULSE_SERVER, PIPEWIRE_RUNTIME_DIR and LANG get new values in forChild(); the others
// stay unset in the child. LC_ALL and LC_MESSAGES must go because they take precedence over LANG.
constexpr std::array kReplacedVariables{
    std::string_view("DISPLAY"),
    std::string_view("PULSE_SERVER"),
    std::string_view("WAYLAND_DISPLAY"),
    std::string_view("QT_QPA_PLATFORM"),
    std::string_view("SDL_AUDIODRIVER"),
    std::string_view("SDL_DISKAUDIOFILE"),
    std::string_view("PIPEWIRE_RUNTIME_DIR"),
    std::string_view("PIPEWIRE_REMOTE"),
    std::string_view("LC_ALL"),
    std::string_view("LC_MESSAGES"),
    std::string_view("LANG"),
};

// Compares the whole name, so "DISPLAYS=1" is kept while "DISPLAY=:0" is dropped.
bool isReplaced(std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    for (auto replaced : kReplacedVariables) {
        if (name == replaced) return true;
    }
    return false;
}

std::map<std::string, std::string> readAssignments(const std::filesystem::path& envFile) {
    std::ifstream in(envFile);
    if (!in) {
        throw std::runtime_error("no end-to-end environment: cannot read " + envFile.string() +
                                 " (start it with scripts/e2e-env.sh start " +
                                 envFile.parent_path().string() + ")");
    }
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        // Splits at the first '=', so "A=b=c" gives A the value "b=c". Lines without '=' are
        // skipped, a repeated name keeps its last value, and nothing is trimmed or unquoted.
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string required(const std::map<std::string, std::string>& values, const std::string& name,
                     const std::filesystem::path& envFile) {
    const auto found = values.find(name);
    // An empty value counts as missing.
    if (found == values.end() || found->second.empty()) {
        throw std::runtime_error(envFile.string() + " does not set " + name);
    }
    return found->second;
}

std::filesystem::path currentEnvFile() {
    const char* chosen = std::getenv("BATUKEY_E2E_ENV_FILE");
    // A variable set to nothing falls back to the path compiled in as the macro of the same name.
    return chosen != nullptr && *chosen != '\0' ? chosen : BATUKEY_E2E_ENV_FILE;
}

}  // namespace

E2eEnvironment::E2eEnvironment(std::string display, std::string pulseServer,
                               std::string pipewireRuntimeDir, bool onPipeWire)
    : display_(std::move(display)),
      pulseServer_(std::move(pulseServer)),
      pipewireRuntimeDir_(std::move(pipewireRuntimeDir)),
      onPipeWire_(onPipeWire) {}

E2eEnvironment E2eEnvironment::load(const std::filesystem::path& envFile) {
    const auto values = readAssignments(envFile);
    return E2eEnvironment(required(values, "DISPLAY", envFile),
                          required(values, "PULSE_SERVER", envFile),
                          required(values, "PIPEWIRE_RUNTIME_DIR", envFile),
                          required(values, "SOUND_SERVER", envFile) == "pipewire");
}

const E2eEnvironment& E2eEnvironment::current() {
    // When load() throws, the static stays uninitialised and the next call tries again, so every
    // test that asks reports the error.
    static const E2eEnvironment environment = load(currentEnvFile());
    return environment;
}

std::vector<std::string> E2eEnvironment::forChild() const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!isReplaced(*entry)) entries.emplace_back(*entry);
    }
    entries.push_back("DISPLAY=" + display_);
    entries.push_back("PULSE_SERVER=" + pulseServer_);
    entries.push_back("PIPEWIRE_RUNTIME_DIR=" + pipewireRuntimeDir_);
    // A desktop language of its own: a first start then keeps the built-in texts that the tests
    // look for, whatever language the machine running them speaks.
    entries.push_back("LANG=C.UTF-8");
    return entries;
}

}  // namespace e2e
