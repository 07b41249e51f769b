/*
 * Starts programs with posix_spawnp, gathers what they print through pipes and turns the way they
 * end into one exit code. The constructor wires the standard streams and starts the program; run()
 * builds on it, reading both pipes until they end and then waiting for the exit, under a single
 * deadline. The exit code, once set by reap(), marks the process as collected: wait(), signal()
 * and the destructor all consult it. Errors leave run() as exceptions, and unwinding then kills
 * the child through the destructor.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Short enough that the end of a quick command is seen at once.
constexpr std::chrono::milliseconds kPollInterval{1};

std::string describe(const std::vector<std::string>& command) {
    std::string text;
    for (const auto& word : command) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The pointers borrow the strings' own storage, so `texts` must outlive the result and stay
// unchanged. The closing null is how posix_spawnp finds the end of both lists.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Spawn file actions, released with the object.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// Both ends close on exec; the child gets its end by dup2, which clears that flag.
std::array<int, 2> makePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    return ends;
}

// Resetting to -1 makes a second call harmless; otherwise it could close an unrelated file that
// had since been given the same number.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads what is there without blocking; false at the end of the data.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
    // An interrupted read counts as "more to come". Any other error ends the stream just as a read
    // of 0 does, so the loop in run() cannot spin on a broken descriptor.
    return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    FileActions actions;
    const std::string log = options.logFile.empty() ? "/dev/null" : options.logFile.string();
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Actions run in the order they are added. Standard error joins the log here, before a pipe
    // may replace standard output below, so piping only standard output still leaves errors in the
    // log.
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    std::array<int, 2> out{-1, -1}, err{-1, -1};
    if (options.pipeStdout) {
        out = makePipe();
        posix_spawn_file_actions_adddup2(actions.get(), out[1], STDOUT_FILENO);
    }
    if (options.pipeStderr) {
        err = makePipe();
        posix_spawn_file_actions_adddup2(actions.get(), err[1], STDERR_FILENO);
    }
    if (!options.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.get(), options.workingDirectory.c_str());
    }
    // Copies, because posix_spawnp takes pointers to mutable characters and `options` is const.
    auto command = options.command;
    auto environment = options.environment;
    const int failure = posix_spawnp(&pid_, command.front().c_str(), actions.get(), nullptr,
                                     pointers(command).data(), pointers(environment).data());
    // The parent must drop its write ends: while it held one, reading the pipe would never reach
    // the end of the data.
    closeIfOpen(out[1]);
    closeIfOpen(err[1]);
    stdoutFd_ = out[0];
    stderrFd_ = err[0];
    // posix_spawnp returns the error number itself. The pipes are closed by hand because a
    // constructor that throws gets no destructor call.
    if (failure != 0) {
        closePipes();
        throw std::runtime_error("cannot start " + describe(options.command) + ": " +
                                 std::strerror(failure));
    }
}

ChildProcess::~ChildProcess() {
    if (!exitCode_) {
        // The blocking reap after the kill collects the process, so no zombie stays behind.
        signal(SIGKILL);
        reap(true);
    }
    closePipes();
}

ChildProcess::Result ChildProcess::run(std::vector<std::string> command,
                                       std::vector<std::string> environment,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Options options;
    options.command = command;
    options.environment = std::move(environment);
    // Both streams are polled together; reading one to its end first could leave the child blocked
    // on the other's full pipe.
    options.pipeStdout = options.pipeStderr = true;
    ChildProcess child(options);
    Result result{};
    std::array<pollfd, 2> fds{{{child.stdoutFd_, POLLIN, 0}, {child.stderrFd_, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.output, &result.errors};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // Rounded up, so a remaining 0.3 ms becomes 1 and not 0, which would report a timeout too
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error(describe(command) + " did not finish within " +
                                     std::to_string(timeout.count()) + " ms");
        }
        poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe shows up as POLLHUP though only POLLIN was asked for, hence the test
            // for any event. Data left after the hang-up is still read, 4096 bytes a pass, until
            // drain() reports the end.
            if (fds[i].fd >= 0 && fds[i].revents != 0 && !drain(fds[i].fd, *sinks[i])) {
                fds[i].fd = -1;  // negative entries are skipped by poll
            }
        }
    }
    // The end of the output is not the end of the program, which may close its streams and run on.
    const auto code = child.wait(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (!code) {
        throw std::runtime_error(describe(command) + " did not exit within " +
                                 std::to_string(timeout.count()) + " ms");
    }
    result.exitCode = *code;
    return result;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reaping comes before the clock check, so even a timeout of zero or less looks once.
    while (!reap(false) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
    }
    return exitCode_;
}

void ChildProcess::signal(int number) const {
    // After the process is reaped its pid may belong to another one, and kill() with -1 would
    // reach every process this user may signal.
    if (!exitCode_ && pid_ > 0) kill(pid_, number);
}

bool ChildProcess::reap(bool block) {
    // waitpid hands out a status just once, so later calls answer from the stored code.
    if (exitCode_) return true;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // With WNOHANG a running child gives 0, which lands here as "not yet".
    if (done != pid_) return false;
    // A child ended by SIGKILL (9) yields 137.
    exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return true;
}

void ChildProcess::closePipes() {
    closeIfOpen(stdoutFd_);
    closeIfOpen(stderrFd_);
}

}  // namespace e2e
