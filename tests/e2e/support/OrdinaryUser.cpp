/*
 * Chooses an unprivileged account and wraps commands to run under it. Without root the current
 * user serves and commands pass through unchanged; under root a dedicated account is looked up, or
 * made on first need, and commands go through setpriv.
 */
#include "support/OrdinaryUser.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace e2e {
namespace {

constexpr char kAccount[] = "batukey-e2e";

struct Account {
    uid_t uid;
    gid_t gid;
    std::string name;
};

std::optional<Account> findAccount(const char* name) {
    const passwd* entry = getpwnam(name);
    if (entry == nullptr) return std::nullopt;
    // Copied at once, because getpwnam() returns storage that a later lookup may overwrite.
    return Account{entry->pw_uid, entry->pw_gid, entry->pw_name};
}

Account makeAccount() {
    const auto result =
        ChildProcess::run({"/usr/sbin/useradd", "--system", "--user-group", "--no-create-home",
                           "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", kAccount},
                          {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, std::chrono::seconds(30));
    // Another test run may have made it in the meantime.
    if (const auto account = findAccount(kAccount)) return *account;
    throw std::runtime_error(std::string("cannot make the account ") + kAccount + ": " +
                             result.errors);
}

}  // namespace

OrdinaryUser::OrdinaryUser(uid_t uid, gid_t gid, std::string name, bool switchUser)
    : uid_(uid), gid_(gid), name_(std::move(name)), switchUser_(switchUser) {}

OrdinaryUser OrdinaryUser::get() {
    if (geteuid() != 0) {
        // A user id without a passwd entry, as can happen in containers, leaves the name empty.
        const passwd* self = getpwuid(geteuid());
        return OrdinaryUser(geteuid(), getegid(), self != nullptr ? self->pw_name : "", false);
    }
    const auto found = findAccount(kAccount);
    const Account account = found ? *found : makeAccount();
    // Switching to an account with user id 0 would drop no privileges.
    if (account.uid == 0) throw std::runtime_error(std::string(kAccount) + " is root");
    return OrdinaryUser(account.uid, account.gid, account.name, true);
}

std::vector<std::string> OrdinaryUser::runAs(std::vector<std::string> command) const {
    if (!switchUser_) return command;
    // Clearing the groups sheds root's supplementary ones, which a change of user and group id
    // alone would keep. The "--" stops setpriv from reading the command's own options.
    std::vector<std::string> wrapped{"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
                                     "--regid=" + std::to_string(gid_), "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

}  // namespace e2e
