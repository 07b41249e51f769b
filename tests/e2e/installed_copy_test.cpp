// An installed copy run by an ordinary user: `cmake --install` into a fresh prefix owned by
// root, the installed program started as an unprivileged account with a home folder of its
// own. Its window must open, a key of the default kit must sound at the sink, its key map and
// settings must land in that user's configuration folder and nothing under the prefix may
// change. The prefix, the home folder and the program's output stay on disk when a check fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Desktop.h"
#include "support/E2eEnvironment.h"
#include "support/ListeningThresholds.h"
#include "support/OnsetFinder.h"
#include "support/OrdinaryUser.h"
#include "support/Recording.h"
#include "support/Sound.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kWindowTimeout{10'000};
constexpr milliseconds kExitTimeout{10'000};
constexpr milliseconds kInstallTimeout{60'000};
// The kick's whole length and a little more, so the recording holds it.
constexpr milliseconds kKickListen{700};
// The kick's sound must start within this of the key press.
constexpr milliseconds kLatest{150};

// What can tell that a file was written: its size, time and mode.
struct FileState {
    std::uintmax_t size;
    fs::file_time_type time;
    fs::perms mode;
    bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> snapshot(const fs::path& folder) {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto status = entry.symlink_status();
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                        entry.last_write_time(), status.permissions()};
    }
    return files;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder of the sound server's socket ("unix:<folder>/native").
fs::path socketFolder(const std::string& pulseServer) {
    const std::string prefix = "unix:";
    if (!pulseServer.starts_with(prefix)) {
        throw std::runtime_error("the sound server is not a local socket: " + pulseServer);
    }
    return fs::path(pulseServer.substr(prefix.size())).parent_path();
}

class InstalledCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            environment_ = &E2eEnvironment::current();
            desktop_.emplace(*environment_);
            user_.emplace(OrdinaryUser::get());
            makeWorkFolder();
            install();
            makeHome();
            openSoundServerToUser();
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
    }

    void TearDown() override {
        batukey_.reset();
        for (const auto& [folder, mode] : openedFolders_) fs::permissions(folder, mode);
        if (work_.empty()) return;
        if (HasFailure()) {
            std::cout << "installed copy kept for a look: " << work_ << '\n';
        } else {
            fs::remove_all(work_);
        }
    }

    fs::path prefix() const { return work_ / "prefix"; }
    fs::path home() const { return work_ / "home"; }
    fs::path configFolder() const { return home() / ".config" / "batukey"; }
    fs::path dataFolder() const { return prefix() / "share" / "batukey"; }

    void startInstalledProgram() {
        ChildProcess::Options options;
        options.command = user_->runAs({(prefix() / "bin" / "batukey").string()});
        // A login's environment, XDG_CONFIG_HOME left unset: the default ~/.config counts.
        options.environment = {"DISPLAY=" + environment_->display(),
                               "PULSE_SERVER=" + environment_->pulseServer(),
                               "HOME=" + home().string(),
                               "USER=" + user_->name(),
                               "LOGNAME=" + user_->name(),
                               "PATH=/usr/local/bin:/usr/bin:/bin",
                               "LANG=C.UTF-8"};
        options.workingDirectory = home();
        options.logFile = work_ / "batukey.log";
        batukey_ = std::make_unique<ChildProcess>(options);
    }

    WindowId waitForMainWindow() {
        const auto deadline = Clock::now() + kWindowTimeout;
        for (;;) {
            const auto windows = desktop_->windows(batukey_->pid(), "^Batukey$");
            if (!windows.empty()) {
                desktop_->activate(windows.front());
                return windows.front();
            }
            if (batukey_->wait(milliseconds(0)) || Clock::now() >= deadline) {
                throw std::runtime_error(
                    "the installed batukey showed no main window; its output:\n" + programOutput());
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
    }

    std::string programOutput() const { return readFile(work_ / "batukey.log"); }

    const E2eEnvironment& environment() const { return *environment_; }
    const Desktop& desktop() const { return *desktop_; }
    const OrdinaryUser& user() const { return *user_; }
    ChildProcess& batukey() { return *batukey_; }

  private:
    // Readable by everyone, writable by the test (root) alone, like a system prefix.
    void makeWorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "batukey-installed-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        work_ = pattern;
        fs::permissions(work_, fs::perms(0755));
    }

    void install() {
        const fs::path build = fs::path(BATUKEY_PROGRAM_DIR).parent_path();
        std::vector<std::string> environment{"PATH=" + std::string(std::getenv("PATH"))};
        const auto result =
            ChildProcess::run({"cmake", "--install", build.string(), "--prefix", prefix().string()},
                              environment, kInstallTimeout);
        if (result.exitCode != 0) {
            throw std::runtime_error("cmake --install failed:\n" + result.output + result.errors);
        }
    }

    void makeHome() {
        fs::create_directory(home());
        if (chown(home().c_str(), user_->uid(), user_->gid()) != 0) {
            throw std::runtime_error("cannot give " + home().string() + " to " + user_->name());
        }
        fs::permissions(home(), fs::perms(0700));
    }

    // The server's runtime folder is its owner's alone (PipeWire's PulseAudio socket lies in
    // a folder of its own inside it); the socket takes anonymous clients, so letting others
    // pass through each folder on the way is all another user needs.
    void openSoundServerToUser() {
        if (user_->uid() == geteuid()) return;
        for (fs::path folder = socketFolder(environment_->pulseServer());
             folder != folder.root_path(); folder = folder.parent_path()) {
            const fs::perms mode = fs::status(folder).permissions();
            if ((mode & fs::perms::others_exec) != fs::perms::none) continue;
            openedFolders_.emplace_back(folder, mode);
            fs::permissions(folder, fs::perms::others_exec | fs::perms::group_exec,
                            fs::perm_options::add);
        }
    }

    const E2eEnvironment* environment_ = nullptr;
    std::optional<Desktop> desktop_;
    std::optional<OrdinaryUser> user_;
    fs::path work_;
    std::vector<std::pair<fs::path, fs::perms>> openedFolders_;  // with their modes before
    std::unique_ptr<ChildProcess> batukey_;
};

TEST_F(InstalledCopyTest, OrdinaryUserPlaysTheKitAndKeepsTheirFilesInTheirConfigFolder) {
    const auto installed = snapshot(prefix());
    const Sound kick = Sound::read(dataFolder() / "kit" / "kick.wav");
    ASSERT_EQ(kick.rate(), kTestRate);

    startInstalledProgram();
    waitForMainWindow();
    {
        testkit::SinkRecorder recorder(environment().pulseServer(), kTestRate);
        const auto pressed = desktop().press("space");
        std::this_thread::sleep_for(kKickListen);
        const Recording recording(recorder.Take());
        const Onset onset = OnsetFinder(recording).find(kick, pressed);
        EXPECT_GE(onset.score, kFound) << "the kit's kick was not heard after Space (best "
                                       << OnsetFinder::describe(onset) << ")";
        EXPECT_LE(onset.delay, kLatest) << OnsetFinder::describe(onset);
    }
    desktop().press("alt+F4");  // the window manager's close, which saves the settings
    const auto exitCode = batukey().wait(kExitTimeout);
    ASSERT_TRUE(exitCode.has_value()) << "still running after the close";
    EXPECT_EQ(*exitCode, 0) << programOutput();

    for (const char* name : {"Keys.txt", "batukey.ini"}) {
        SCOPED_TRACE(name);
        struct stat file {};
        ASSERT_EQ(stat((configFolder() / name).c_str(), &file), 0) << "not written";
        EXPECT_EQ(file.st_uid, user().uid()) << "not the user's own";
    }
    EXPECT_EQ(readFile(configFolder() / "Keys.txt"), readFile(dataFolder() / "Keys.default.txt"));
    EXPECT_NE(readFile(configFolder() / "batukey.ini").find("[Config]"), std::string::npos);
    EXPECT_EQ(snapshot(prefix()), installed) << "something under the prefix was written";
}

}  // namespace
}  // namespace e2e
