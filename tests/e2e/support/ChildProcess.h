#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A program started in the background. Whatever is still running when the object goes is
// killed, so a failed test leaves nothing behind.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> command;        // program (looked up in PATH) and arguments
        std::vector<std::string> environment;    // complete, as NAME=value entries
        std::filesystem::path workingDirectory;  // empty: the current one
        std::filesystem::path logFile;           // takes what is not piped; empty: discarded
        bool pipeStdout = false;
        bool pipeStderr = false;
    };

    struct Result {
        int exitCode;  // 128 + the signal's number when a signal ended the program
        std::string output;
        std::string errors;
    };

    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs a program to its end and collects its output; throws std::runtime_error when it
    // cannot start or outlasts the timeout (it is killed then).
    static Result run(std::vector<std::string> command, std::vector<std::string> environment,
                      std::chrono::milliseconds timeout);

    pid_t pid() const { return pid_; }
    int stdoutFd() const { return stdoutFd_; }
    int stderrFd() const { return stderrFd_; }

    // Waits at most `timeout` for the program to end: its exit code, or nothing if it runs on.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void signal(int number) const;

  private:
    bool reap(bool block);
    void closePipes();

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
    std::optional<int> exitCode_;
};

}  // namespace e2e
