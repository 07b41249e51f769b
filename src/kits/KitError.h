#pragma once
// A kit that cannot be opened: not a kit at all (missing, unreadable, malformed), or one of
// which no sound plays. The message gives the details in the libraries' own language; the
// caller names the kit and says which problem it is in the user's.

#include "platform/system/SysUtils.h"

namespace kits {

enum class KitProblem { NotAKit, NothingPlays };

class KitError : public Exception {
  public:
    KitError(KitProblem problem, const std::string& details)
        : Exception(details), problem_(problem) {}
    KitProblem Problem() const { return problem_; }

  private:
    KitProblem problem_;
};

}  // namespace kits
