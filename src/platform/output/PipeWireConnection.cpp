/*
 * Opens a client connection to the PipeWire server and runs its events on a loop thread. The
 * constructor builds loop, context and core in that order, then makes one Sync round trip; a
 * failure at any step leaves core_ null, which is what Ready() reads. The callbacks run on the
 * loop thread and fill the members that Sync and the getters read; OnDone and OnError also wake a
 * waiting Sync.
 */
#include "platform/output/PipeWireConnection.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Every wait for the server gives up after this long without the answer.
constexpr auto kPatience = std::chrono::seconds(3);

}  // namespace

const pw_core_events& PipeWireConnection::CoreEvents() {
    static const pw_core_events events = [] {
        pw_core_events all{};
        all.version = PW_VERSION_CORE_EVENTS;
        all.info = &PipeWireConnection::OnInfo;
        all.done = &PipeWireConnection::OnDone;
        all.error = &PipeWireConnection::OnError;
        return all;
    }();
    return events;
}

PipeWireConnection::PipeWireConnection(const char* threadName) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    loop_ = pw_thread_loop_new(threadName, nullptr);
    if (loop_ == nullptr) return;
    // The client configuration with the real-time module: the thread that renders a stream
    // runs at real-time priority where the user may have it (as root, or through rtkit).
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (context_ == nullptr) return;
    // Held from before the loop starts, so no event is dispatched until the listener is in place;
    // Sync lets go of it while it waits.
    PipeWireLock lock(*this);
    if (pw_thread_loop_start(loop_) < 0) return;
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) return;
    pw_core_add_listener(core_, &coreListener_, &CoreEvents(), this);
    if (!Sync()) {
        spa_hook_remove(&coreListener_);
        pw_core_disconnect(core_);
        core_ = nullptr;
    }
}

PipeWireConnection::~PipeWireConnection() {
    // Joins the loop thread, so the teardown below needs no lock; the caller must not hold the
    // loop lock here, or the join would never end.
    if (loop_ != nullptr) pw_thread_loop_stop(loop_);
    if (core_ != nullptr) {
        spa_hook_remove(&coreListener_);
        pw_core_disconnect(core_);
    }
    if (context_ != nullptr) pw_context_destroy(context_);
    if (loop_ != nullptr) pw_thread_loop_destroy(loop_);
}

bool PipeWireConnection::Sync() {
    pendingSeq_ = pw_core_sync(core_, PW_ID_CORE, pendingSeq_);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // Equality, not order, ends the wait: the answer to an earlier sync leaves doneSeq_ different
    // and the loop goes on. The deadline is looked at between waits of up to one second, so giving
    // up takes 3 to about 4 seconds.
    while (doneSeq_ != pendingSeq_ && !Broken()) {
        if (std::chrono::steady_clock::now() > until) return false;
        pw_thread_loop_timed_wait(loop_, 1);
    }
    return !Broken();
}

void PipeWireConnection::OnInfo(void* self, const pw_core_info* info) noexcept {
    const char* rate =
        info->props != nullptr ? spa_dict_lookup(info->props, "default.clock.rate") : nullptr;
    if (rate != nullptr) {
        static_cast<PipeWireConnection*>(self)->graphRate_ =
            static_cast<std::uint32_t>(std::strtoul(rate, nullptr, 10));
    }
}

void PipeWireConnection::OnDone(void* self, std::uint32_t id, int seq) noexcept {
    auto* connection = static_cast<PipeWireConnection*>(self);
    if (id != PW_ID_CORE) return;
    connection->doneSeq_ = seq;
    pw_thread_loop_signal(connection->loop_, false);
}

void PipeWireConnection::OnError(void* self, std::uint32_t id, int, int res, const char*) noexcept {
    auto* connection = static_cast<PipeWireConnection*>(self);
    // An error on the core itself ends the connection; -EPIPE: the server went away.
    if (id == PW_ID_CORE || res == -EPIPE) {
        connection->broken_.store(true, std::memory_order_release);
    }
    pw_thread_loop_signal(connection->loop_, false);
}

}  // namespace platform
