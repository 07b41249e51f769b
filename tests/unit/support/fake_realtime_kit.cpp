#include "support/fake_realtime_kit.h"

#include <dbus/dbus.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

constexpr char kService[] = "org.freedesktop.RealtimeKit1";

// Announced by PropertyReply and enforced by Refusal, so clients are held to the same values they
// can read.
struct Limits {
    int maxPriority;
    std::int64_t rtTimeUSecMax;
};

DBusConnection* TakeName(const char* address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address, &error);
    // A connection opened by address has to register with the bus before it can ask for a name.
    // DO_NOT_QUEUE makes the request fail when the name is already owned, instead of waiting in
    // line for it.
    if (connection == nullptr || !dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, kService, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        dbus_error_free(&error);
        return nullptr;
    }
    return connection;
}

// Properties.Get: the two integers a client reads before asking.
DBusMessage* PropertyReply(DBusMessage* call, const Limits& limits) {
    const char* interface = nullptr;
    const char* name = nullptr;
    // Both strings point into `call` and are not freed. The interface is parsed only to match the
    // signature; the property name alone decides the answer.
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                               DBUS_TYPE_INVALID)) {
        return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "expected (ss)");
    }
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter top;
    DBusMessageIter variant;
    dbus_message_iter_init_append(reply, &top);
    // The variant's signature has to match the type appended to it: "i" for the 32-bit priority,
    // "x" for the 64-bit time.
    if (std::strcmp(name, "MaxRealtimePriority") == 0) {
        const dbus_int32_t value = limits.maxPriority;
        dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "i", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &value);
    } else if (std::strcmp(name, "RTTimeUSecMax") == 0) {
        const dbus_int64_t value = limits.rtTimeUSecMax;
        dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "x", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT64, &value);
    } else {
        // The reply already begun is dropped, since an error message takes its place.
        dbus_message_unref(reply);
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, name);
    }
    dbus_message_iter_close_container(&top, &variant);
    return reply;
}

// Asks the bus which process is behind the sender, so the pid doesn't rest on the caller's word.
// Gives 0 when no answer comes within 1000 ms; no /proc entry exists for that, so Refusal then
// finds no run time limit and refuses.
pid_t CallerPid(DBusConnection* connection, DBusMessage* call) {
    DBusMessage* ask =
        dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID");
    const char* sender = dbus_message_get_sender(call);
    dbus_message_append_args(ask, DBUS_TYPE_STRING, &sender, DBUS_TYPE_INVALID);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, ask, 1000, nullptr);
    dbus_message_unref(ask);
    dbus_uint32_t pid = 0;
    if (reply != nullptr) {
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID);
        dbus_message_unref(reply);
    }
    return static_cast<pid_t>(pid);
}

// The hard RLIMIT_RTTIME of `pid` in microseconds, read where any user may read it (prlimit on
// another user's process needs a right that root lacks in some containers); nothing when
// unlimited or unknown.
std::optional<std::int64_t> HardRunTimeLimit(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max realtime timeout", 0) != 0) continue;
        // What follows the label is the soft limit, the hard limit and the unit: "200000 300000
        // us" gives 300000.
        std::istringstream fields(line.substr(std::strlen("Max realtime timeout")));
        std::string soft;
        std::string hard;
        fields >> soft >> hard;
        if (hard.empty() || hard == "unlimited") return std::nullopt;
        return std::stoll(hard);
    }
    return std::nullopt;
}

// Why rtkit would refuse thread `tid` of `pid` at `priority`; nullptr when it grants.
const char* Refusal(pid_t pid, pid_t tid, int priority, const Limits& limits) {
    if (priority < 1 || priority > limits.maxPriority) return "priority out of range";
    const auto runTime = HardRunTimeLimit(pid);
    // An unlimited or unreadable limit is refused just like one that is too high.
    if (!runTime || *runTime > limits.rtTimeUSecMax) {
        return "RLIMIT_RTTIME not set within RTTimeUSecMax";
    }
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    // The scheduler call in GrantReply takes a bare thread id, so this check keeps a caller from
    // raising a thread of another process.
    if (::access(task.c_str(), F_OK) != 0) return "not a thread of the caller";
    return nullptr;
}

DBusMessage* GrantReply(DBusConnection* connection, DBusMessage* call, const Limits& limits) {
    dbus_uint64_t tid = 0;
    dbus_uint32_t priority = 0;
    if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_UINT64, &tid, DBUS_TYPE_UINT32, &priority,
                               DBUS_TYPE_INVALID)) {
        return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "expected (tu)");
    }
    const pid_t thread = static_cast<pid_t>(tid);
    // A priority too large for int turns negative here and fails the lower bound in Refusal.
    const int level = static_cast<int>(priority);
    if (const char* why = Refusal(CallerPid(connection, call), thread, level, limits)) {
        return dbus_message_new_error(call, DBUS_ERROR_ACCESS_DENIED, why);
    }
    sched_param param{};
    param.sched_priority = level;
    // On Linux this changes the single thread, not its whole process. With SCHED_RESET_ON_FORK,
    // whatever that thread creates does not inherit the realtime policy.
    if (::sched_setscheduler(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) != 0) {
        return dbus_message_new_error(call, DBUS_ERROR_FAILED, "sched_setscheduler");
    }
    return dbus_message_new_method_return(call);
}

// Gives a new message on each path, errors included, which Serve sends and releases.
DBusMessage* Answer(DBusConnection* connection, DBusMessage* call, const Limits& limits) {
    if (dbus_message_is_method_call(call, DBUS_INTERFACE_PROPERTIES, "Get")) {
        return PropertyReply(call, limits);
    }
    if (dbus_message_is_method_call(call, kService, "MakeThreadRealtime")) {
        return GrantReply(connection, call, limits);
    }
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not served by the fake");
}

[[noreturn]] void Serve(DBusConnection* connection, const Limits& limits) {
    // Blocks without a timeout until there is traffic, and returns false once the bus connection
    // is gone, which ends the child.
    while (dbus_connection_read_write(connection, -1)) {
        // The queue is emptied before blocking again, because the outer call waits on the socket
        // and not on messages already queued. Calls that arrive while CallerPid waits for its
        // reply are picked up here too.
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            // Signals, such as the bus's notice that the name was acquired, get no reply.
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                DBusMessage* reply = Answer(connection, message, limits);
                dbus_connection_send(connection, reply, nullptr);
                dbus_connection_flush(connection);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
    ::_exit(0);
}

}  // namespace

FakeRealtimeKit::FakeRealtimeKit(const std::string& busAddress, int maxPriority,
                                 std::int64_t rtTimeUSecMax) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    service_ = ::fork();
    if (service_ == 0) {
        ::close(ready[0]);
        // Connected after the fork, so the connection belongs to the child alone and the parent
        // shares no bus socket with it.
        DBusConnection* connection = TakeName(busAddress.c_str());
        const char served = connection != nullptr ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &served, 1);
        ::close(ready[1]);
        if (connection == nullptr) ::_exit(1);
        Serve(connection, Limits{maxPriority, rtTimeUSecMax});
    }
    ::close(ready[1]);
    char served = 0;
    // A child that dies early closes the pipe, so the read returns 0 and counts as a failure.
    const bool ok = service_ > 0 && ::read(ready[0], &served, 1) == 1 && served == 1;
    ::close(ready[0]);
    if (!ok) {
        // A constructor that throws gets no destructor call, so the child has to be ended and
        // reaped here.
        Stop();
        throw std::runtime_error("the fake rtkit could not take its name on " + busAddress);
    }
}

FakeRealtimeKit::~FakeRealtimeKit() {
    Stop();
}

void FakeRealtimeKit::Stop() {
    // Covers a failed fork as well: kill with -1 would signal every process this one may signal.
    if (service_ <= 0) return;
    ::kill(service_, SIGTERM);
    ::waitpid(service_, nullptr, 0);
    // Makes a second call do nothing, as the reaped pid may since belong to another process.
    service_ = -1;
}
