/*
 * Gets real-time scheduling for one thread over a private bus connection that lasts for a single
 * request. The daemon's priority ceiling and run-time limit are read first, the process limit is
 * lowered to fit, and only then is the grant asked for. A failure at any step gives an empty
 * result, and the smart pointers release the messages and the connection on every path.
 */
#include "platform/system/RealtimeKit.h"

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform {
namespace {

constexpr char kService[] = "org.freedesktop.RealtimeKit1";
constexpr char kObject[] = "/org/freedesktop/RealtimeKit1";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        // libdbus wants a private connection closed before its last reference goes; dropping the
        // reference does not close it.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A connection of our own, so closing it leaves any other user of the system bus alone.
Connection ConnectSystemBus() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    // The error text is dropped, since the null pointer already tells of the failure; freeing an
    // error that was not set does nothing.
    dbus_error_free(&error);
    if (connection == nullptr) return nullptr;
    // libdbus ends the process by default when a bus connection obtained this way is lost.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    return Connection(connection);
}

Message NewRtkitCall(const char* interface, const char* method) {
    return Message(dbus_message_new_method_call(kService, kObject, interface, method));
}

Message Call(DBusConnection* connection, DBusMessage* request, int timeoutMs) {
    DBusError error;
    dbus_error_init(&error);
    // Blocks the calling thread. An error reply from the daemon also comes back as null, just like
    // a timeout.
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(connection, request, timeoutMs, &error);
    dbus_error_free(&error);
    return Message(reply);
}

template <typename T>
std::int64_t Basic(DBusMessageIter* iter) {
    // T must be the exact D-Bus type under the iterator, because libdbus writes a value of that
    // type's size here.
    T value{};
    dbus_message_iter_get_basic(iter, &value);
    return static_cast<std::int64_t>(value);
}

// An integer property of rtkit, of whichever integer type the daemon gives it.
std::optional<std::int64_t> IntegerProperty(DBusConnection* connection, const char* name,
                                            int timeoutMs) {
    const Message request = NewRtkitCall(kProperties, "Get");
    const char* interface = kService;
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &interface,
                                              DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    const Message reply = Call(connection, request.get(), timeoutMs);
    DBusMessageIter top;
    if (!reply || !dbus_message_iter_init(reply.get(), &top) ||
        dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
        return std::nullopt;
    }
    DBusMessageIter value;
    // Properties.Get wraps its result in a variant, so the integer lies one level down.
    dbus_message_iter_recurse(&top, &value);
    switch (dbus_message_iter_get_arg_type(&value)) {
        case DBUS_TYPE_INT32:
            return Basic<dbus_int32_t>(&value);
        case DBUS_TYPE_UINT32:
            return Basic<dbus_uint32_t>(&value);
        case DBUS_TYPE_INT64:
            return Basic<dbus_int64_t>(&value);
        default:
            return std::nullopt;
    }
}

// rtkit grants only to a process whose real-time threads cannot take a core for longer than
// its limit: a runaway render thread is then stopped by the kernel.
bool LimitRealtimeRunTime(std::int64_t maxUs) {
    if (maxUs <= 0) return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
    const auto allowed = static_cast<rlim_t>(maxUs);
    // A stricter hard limit already satisfies rtkit, and the soft limit cannot exceed it. With
    // 200000 allowed, a hard limit of 100000 is kept.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= allowed) return true;
    limit.rlim_max = allowed;
    // A lower soft limit survives: with 200000 allowed, 50000 stays 50000, while an unlimited one
    // becomes 200000. It must not exceed the new hard limit, or setrlimit fails.
    limit.rlim_cur = limit.rlim_cur == RLIM_INFINITY ? allowed : std::min(limit.rlim_cur, allowed);
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool MakeThreadRealtime(DBusConnection* connection, pid_t tid, int priority, int timeoutMs) {
    const Message request = NewRtkitCall(kService, "MakeThreadRealtime");
    const dbus_uint64_t thread = static_cast<dbus_uint64_t>(tid);
    const dbus_uint32_t level = static_cast<dbus_uint32_t>(priority);
    // libdbus takes the address of each value and reads as many bytes as its type code says, hence
    // the exact-width locals.
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_UINT64, &thread,
                                              DBUS_TYPE_UINT32, &level, DBUS_TYPE_INVALID)) {
        return false;
    }
    const Message reply = Call(connection, request.get(), timeoutMs);
    return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

}  // namespace

std::optional<int> MakeThreadRealtimeThroughRtkit(pid_t tid, int wanted, int callTimeoutMs) {
    const Connection connection = ConnectSystemBus();
    if (!connection) return std::nullopt;
    const auto ceiling = IntegerProperty(connection.get(), "MaxRealtimePriority", callTimeoutMs);
    const auto runTime = IntegerProperty(connection.get(), "RTTimeUSecMax", callTimeoutMs);
    // Checked left to right, so the process limit is touched only once both properties are known
    // and the ceiling is at least 1.
    if (!ceiling || *ceiling < 1 || !runTime || !LimitRealtimeRunTime(*runTime)) {
        return std::nullopt;
    }
    // With 4 wanted, a ceiling of 20 gives 4 and a ceiling of 2 gives 2.
    const int priority = static_cast<int>(std::min<std::int64_t>(wanted, *ceiling));
    if (!MakeThreadRealtime(connection.get(), tid, priority, callTimeoutMs)) return std::nullopt;
    return priority;
}

}  // namespace platform
