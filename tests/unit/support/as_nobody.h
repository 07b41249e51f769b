#pragma once
// Test code run as another, unprivileged user: the account "nobody" in a forked child. Root
// may write and open anything; permissions and ownership only hold for such a user. The child
// keeps the parent's namespace of system-wide names.

#include <sys/types.h>

#include <functional>
#include <memory>

// The exit code of a child that could not become nobody.
inline constexpr int kCannotBecomeNobody = 125;

// True when this process may become another user (it runs as root).
bool CanBecomeNobody();

// Runs `body` in a forked child as nobody; a process that cannot become another user runs it
// as itself, an unprivileged user already. Returns body's result (kCannotBecomeNobody when the
// switch failed), or -1 when the child did not exit normally.
int RunAsNobody(const std::function<int()>& body);

// A forked child that becomes nobody, makes something with `make` and keeps it until this
// object goes. Needs CanBecomeNobody().
class HeldByNobody {
  public:
    // `make` runs in the child; nullptr means it could not make the thing.
    explicit HeldByNobody(const std::function<std::shared_ptr<void>()>& make);
    // Tells the child to let go of the thing and waits for it to end.
    ~HeldByNobody();
    HeldByNobody(const HeldByNobody&) = delete;
    HeldByNobody& operator=(const HeldByNobody&) = delete;

    // True when the child became nobody and holds what it made.
    bool Holds() const { return holds_; }

  private:
    pid_t pid_ = -1;
    int letGo_ = -1;  // closed to tell the child to let go
    bool holds_ = false;
};
