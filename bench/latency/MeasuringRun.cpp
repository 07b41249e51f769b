/*
 * Starts this same executable again as a child process and collects what it writes to a pipe,
 * whose descriptor number is passed as the last argument. For another user, RunMeasurement looks
 * up the account, makes a home and opens the sockets, then has setpriv run the command. Spawn
 * returns once the child has ended, so the home and the socket modes last for the whole run and
 * are undone on the way out, also when Spawn throws.
 */
#include "latency/MeasuringRun.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Account {
    uid_t uid;
    gid_t gid;
    std::string name;
};

Account FindAccount(const std::string& name) {
    // The entry lies in the C library's own storage, which a later lookup may overwrite, so its
    // fields are copied out.
    const passwd* entry = getpwnam(name.c_str());
    if (entry == nullptr) {
        throw std::runtime_error("no user " + name +
                                 " (make one: useradd --system --user-group --no-create-home " +
                                 name + ")");
    }
    if (entry->pw_uid == 0) throw std::runtime_error(name + " is root");
    return {entry->pw_uid, entry->pw_gid, entry->pw_name};
}

// A home of the user's own for the run (the sound client keeps its cookie there).
class TemporaryHome {
  public:
    explicit TemporaryHome(const Account& account) {
        // mkdtemp writes the name it chose over the six X's, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "bench-latency-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = pattern;
        if (chown(path_.c_str(), account.uid, account.gid) != 0) {
            // No destructor runs for an object whose constructor throws, so the folder is removed
            // here.
            fs::remove_all(path_);
            throw std::runtime_error("cannot give " + path_.string() + " to " + account.name);
        }
    }
    ~TemporaryHome() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// The sound servers' sockets (PulseAudio's, and PipeWire's own where the desktop runs it) made
// reachable by others while the object lives: the folders on the way searchable, the socket
// writable. On a user's own desktop the servers run as that user; the test desktop's run as
// root.
class OpenedSockets {
  public:
    OpenedSockets() {
        const char* pulse = std::getenv("PULSE_SERVER");
        // For "unix:/run/pulse/native" the path is what follows the fifth character,
        // "/run/pulse/native". Another kind of address has no socket file to open.
        if (pulse != nullptr && std::string_view(pulse).substr(0, 5) == "unix:") {
            Open(fs::path(std::string_view(pulse).substr(5)));
        }
        if (const char* pipewire = std::getenv("PIPEWIRE_RUNTIME_DIR")) {
            const fs::path socket = fs::path(pipewire) / "pipewire-0";
            if (fs::exists(socket)) Open(socket);
        }
    }
    ~OpenedSockets() {
        std::error_code ignored;
        for (const auto& [path, mode] : opened_) fs::permissions(path, mode, ignored);
    }
    OpenedSockets(const OpenedSockets&) = delete;
    OpenedSockets& operator=(const OpenedSockets&) = delete;

  private:
    void Open(const fs::path& socket) {
        Add(socket, fs::perms::others_write);
        // For /run/pulse/native this opens /run/pulse and then /run, and stops at the root without
        // touching it.
        for (fs::path folder = socket.parent_path(); folder != folder.root_path();
             folder = folder.parent_path()) {
            Add(folder, fs::perms::others_exec);
        }
    }
    // Adds `permission` to `path` unless it has it, keeping the mode to restore.
    void Add(const fs::path& path, fs::perms permission) {
        const fs::perms mode = fs::status(path).permissions();
        // This also keeps a folder on the way to both sockets from being listed twice: the second
        // time it has the permission already, so the mode kept is the one from before the first
        // change.
        if ((mode & permission) != fs::perms::none) return;
        opened_.emplace_back(path, mode);
        fs::permissions(path, permission, fs::perm_options::add);
    }

    std::vector<std::pair<fs::path, fs::perms>> opened_;
};

// This process's environment with the user's own names and home.
std::vector<std::string> UserEnvironment(const Account& account, const fs::path& home) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        // HOME, USER and LOGNAME come back below with the user's values. The other two are left
        // out for good, as they point into the caller's session.
        if (name == "HOME" || name == "USER" || name == "LOGNAME" || name == "XDG_RUNTIME_DIR" ||
            name == "XAUTHORITY") {
            continue;
        }
        environment.emplace_back(variable);
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back("USER=" + account.name);
    environment.push_back("LOGNAME=" + account.name);
    return environment;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    return environment;
}

// The pointers lead into `strings`, which must stay alive and unchanged until execve has used
// them. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the forked child: an ordinary user's real-time limit, then the command.
[[noreturn]] void Exec(char* const* argv, char* const* envp, bool ordinaryUser) {
    if (ordinaryUser) {
        // Soft and hard limit both go to 0 and carry over into the command; without root's rights
        // a process cannot raise its hard limit again.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_RTPRIO, &none);
    }
    execve(argv[0], argv, envp);
    // Reached when execve fails. _exit leaves out the exit handlers and stdio buffers copied from
    // the parent; 127 is the shell's code for a command that cannot be run.
    _exit(127);
}

MeasuringRunResult Spawn(std::vector<std::string> command, std::vector<std::string> environment,
                         bool ordinaryUser, const std::function<void(pid_t)>& started) {
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe");
    // pipe sets no close-on-exec flag, so the descriptor keeps this number in the child through
    // fork and execve.
    command.push_back("--report-fd=" + std::to_string(report[1]));
    // Made before the fork so that the child need not allocate: if another thread held the
    // allocator's lock at the fork, the child could wait for it for ever.
    const std::vector<char*> argv = Pointers(command);
    const std::vector<char*> envp = Pointers(environment);
    // Our own output first: the child writes to the same place.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        Exec(argv.data(), envp.data(), ordinaryUser);
    }
    // While the parent holds a write end of its own, read cannot report the end of the data and
    // the loop below would not finish.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        throw std::runtime_error("cannot start the measuring run");
    }
    if (started) started(child);
    MeasuringRunResult result;
    char buffer[512];
    // The report is read before waiting for the child: one larger than the pipe holds would block
    // the child in its write while the parent waited for it to end.
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        result.report.append(buffer, n);
    close(report[0]);
    int status = 0;
    // A child ended by a signal leaves exitCode at -1; one that exits with 3 gives 3.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace

MeasuringRunResult RunMeasurement(const std::optional<std::string>& user,
                                  const std::vector<std::string>& arguments,
                                  const std::function<void(pid_t)>& started) {
    // Resolved here, because behind setpriv the link would name setpriv itself.
    std::vector<std::string> command{fs::read_symlink("/proc/self/exe").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (!user) return Spawn(std::move(command), CurrentEnvironment(), false, started);

    const Account account = FindAccount(*user);
    const TemporaryHome home(account);
    const OpenedSockets sockets;
    // setpriv replaces itself with the command, so the process id given to `started` is the
    // measuring run's. The "--" keeps the benchmark's own options from being read as setpriv's.
    std::vector<std::string> asUser{"/usr/bin/setpriv", "--reuid=" + std::to_string(account.uid),
                                    "--regid=" + std::to_string(account.gid), "--clear-groups",
                                    "--"};
    asUser.insert(asUser.end(), command.begin(), command.end());
    return Spawn(std::move(asUser), UserEnvironment(account, home.Path()), true, started);
}
