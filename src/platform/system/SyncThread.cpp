#include "platform/system/Sync.h"

namespace platform {

Thread::Thread(std::function<void()> body) : clock_(&Service<Clock>::Get()) {
    clock_->ThreadStarted();
    try {
        thread_ = std::thread([clock = clock_, body = std::move(body)] {
            // The clock that counted this thread at its start hears of its end, even if a
            // test switched clocks in between.
            struct EndNotice {
                Clock* clock;
                ~EndNotice() { clock->ThreadEnded(); }
            } notice{clock};
            body();
        });
    } catch (...) {
        clock_->ThreadEnded();
        throw;
    }
}

Thread::~Thread() {
    Join();
}

void Thread::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
