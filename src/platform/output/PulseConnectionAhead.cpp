/*
 * Keeps one connection in the making on a background thread, so that a caller can take it instead
 * of waiting for the server. The maker writes made_ without the mutex, so each reader joins it
 * first; the mutex keeps callers from joining or restarting it at once.
 */
#include "platform/output/PulseConnectionAhead.h"

namespace platform {

PulseConnectionAhead::PulseConnectionAhead() {
    const std::lock_guard lock(mutex_);
    StartMaking();
}

PulseConnectionAhead::~PulseConnectionAhead() {
    const std::lock_guard lock(mutex_);
    WaitForMaking();
}

bool PulseConnectionAhead::ServerAnswered() {
    const std::lock_guard lock(mutex_);
    WaitForMaking();
    return made_ && made_->Ready();
}

std::unique_ptr<PulseConnection> PulseConnectionAhead::Take() {
    const std::lock_guard lock(mutex_);
    WaitForMaking();
    // Emptied before StartMaking, whose thread writes made_ again. A replacement is begun even
    // when the connection taken turns out unusable and the caller gets null.
    std::unique_ptr<PulseConnection> taken = std::move(made_);
    StartMaking();
    if (!taken || !taken->Ready() || taken->Broken()) return nullptr;
    return taken;
}

void PulseConnectionAhead::StartMaking() {
    maker_ =
        std::thread([this] { made_ = std::make_unique<PulseConnection>(kPulseRenderThreadName); });
}

void PulseConnectionAhead::WaitForMaking() {
    if (maker_.joinable()) maker_.join();
}

}  // namespace platform
