#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// An account without privileges to run the program as. The test's own user when that is not
// root; under root the account "batukey-e2e", made (a system account without a home or a login
// shell) when the machine has none.
class OrdinaryUser {
  public:
    // Throws std::runtime_error when the account can be neither found nor made.
    static OrdinaryUser get();

    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }
    const std::string& name() const { return name_; }

    // The command line that runs `command` as this user, in the same process (setpriv replaces
    // itself with the command, so its pid is the program's).
    std::vector<std::string> runAs(std::vector<std::string> command) const;

  private:
    OrdinaryUser(uid_t uid, gid_t gid, std::string name, bool switchUser);

    uid_t uid_;
    gid_t gid_;
    std::string name_;
    bool switchUser_;
};

}  // namespace e2e
