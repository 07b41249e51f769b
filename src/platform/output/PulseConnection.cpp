/*
 * Brings up a PulseAudio context on its own loop thread and blocks the constructor until the
 * server accepts or refuses. OnState wakes that wait on each state change, and later records a
 * lost connection. Each early return leaves ready_ false and the destructor to release whatever
 * was made.
 */
#include "platform/output/PulseConnection.h"

#include <unistd.h>

namespace platform {

PulseConnection::PulseConnection(const char* threadName) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_set_name(loop_, threadName);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Batukey");
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, &PulseConnection::OnState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return;
    // Taken before the loop runs, so no state change can slip between the check below and Wait,
    // which would then sleep on.
    PulseLock lock(*this);
    if (pa_threaded_mainloop_start(loop_) < 0) return;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (!PA_CONTEXT_IS_GOOD(state)) return;
        if (state == PA_CONTEXT_READY) break;
        lock.Wait();
    }
    ready_ = true;
}

PulseConnection::~PulseConnection() {
    // Called without the loop lock, since stopping joins a thread that needs it. With that thread
    // gone, the context can be taken down unlocked.
    if (loop_ != nullptr) pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    // Freed last: disconnecting can report a final state to OnState, which still signals this
    // loop.
    if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
}

void PulseConnection::OnState(pa_context* context, void* self) noexcept {
    auto* connection = static_cast<PulseConnection*>(self);
    // A state reported inside pa_context_connect comes on the constructing thread; later ones,
    // READY included, overwrite that id with the loop thread's.
    connection->loopThread_.store(gettid(), std::memory_order_release);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        connection->broken_.store(true, std::memory_order_release);
    }
    pa_threaded_mainloop_signal(connection->loop_, 0);
}

}  // namespace platform
