/*
 * Forks children that trade root for the unprivileged ids, to run a function or to hold an object.
 * RunAsNobody carries the result back in the exit status, while HeldByNobody uses two pipes: one
 * brings the child's report, and closing the other ends the child.
 */
#include "support/as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool BecomeNobody() {
    if (!CanBecomeNobody()) return true;
    // The uid goes last: once it is dropped, the process may no longer change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0;
}

// Blocks until the other end of the pipe is closed.
void WaitForClose(int fd) {
    char byte = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

}  // namespace

bool CanBecomeNobody() {
    return ::geteuid() == 0;
}

int RunAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(BecomeNobody() ? body() : kCannotBecomeNobody);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    // An exit status keeps only the low 8 bits, so a body returning 256 reads as 0 here.
    return WEXITSTATUS(status);
}

HeldByNobody::HeldByNobody(const std::function<std::shared_ptr<void>()>& make) {
    int ready[2];
    int letGo[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(letGo) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(letGo[1]);
        std::shared_ptr<void> thing;
        if (CanBecomeNobody() && BecomeNobody()) thing = make();
        const char held = thing ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &held, 1);
        WaitForClose(letGo[0]);
        thing.reset();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(letGo[0]);
    char held = 0;
    // The parent has closed its own write end, so a child that dies before reporting yields a read
    // of 0, not a hang.
    holds_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
    letGo_ = letGo[1];
}

HeldByNobody::~HeldByNobody() {
    // Closing has to come before waiting, because the child stays in WaitForClose until then.
    if (letGo_ >= 0) ::close(letGo_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}
