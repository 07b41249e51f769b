#include "engine/TrkUpdateChannelThread.h"

#include <exception>

#include "engine/TrkDSMixerChannel.h"
#include "platform/system/SysUtils.h"

namespace {

std::unique_ptr<platform::NamedMutex> OpenExisting(const std::string& name) {
    auto mutex = platform::NamedMutex::Open(name);
    if (!mutex) throw Exception("The system mutex \"" + name + "\" cannot be opened.");
    return mutex;
}

}  // namespace

TrkUpdateChannelThread::TrkUpdateChannelThread(TrkDSMixerChannel* channel,
                                               const std::string& mutexName)
    : channel_(channel), mutex_(OpenExisting(mutexName)), thread_([this] { Execute(); }) {}

TrkUpdateChannelThread::~TrkUpdateChannelThread() {
    terminated_ = true;
    wakeEvent_.Set();
    thread_.Join();
}

void TrkUpdateChannelThread::SetActive(bool value) {
    if (active_.exchange(value) == value) return;
    // Deactivation signals nothing: a running timed wait runs out, then the thread sleeps.
    // Activation wakes only a sleeping thread. A restart (a key press, under the update mutex)
    // finds it still in its timed wait, and a wake-up there could make the scheduler give the
    // pressing thread's processor to another thread for a whole time slice.
    if (value && asleep_) wakeEvent_.Set();
}

void TrkUpdateChannelThread::Halt() {
    SetActive(false);
    std::lock_guard waitForRunningStep(stepRunning_);
}

// Without the update mutex, but as part of the step for Halt: the reader stays meanwhile.
void TrkUpdateChannelThread::DecodeAhead() {
    std::lock_guard running(stepRunning_);
    if (!active_) return;
    try {
        channel_->DecodeAhead();
    } catch (const std::exception&) {
        // Out of memory for the read-ahead: the step reads for itself.
    }
}

void TrkUpdateChannelThread::Sleep() {
    asleep_ = true;
    // Looked at again once asleep_ is set: an activation in between either shows here or
    // finds asleep_ set and signals.
    if (!active_) wakeEvent_.Wait(platform::INFINITE);
    asleep_ = false;
}

void TrkUpdateChannelThread::Execute() {
    while (!terminated_) {
        if (!active_) {
            Sleep();
        } else if (wakeEvent_.Wait(interval_) == platform::WaitResult::Timeout) {
            RunStep();
        }
    }
}

void TrkUpdateChannelThread::RunStep() {
    DecodeAhead();
    platform::NamedMutexLock update(*mutex_, kMutexWaitMs);
    if (!update) return;
    std::lock_guard running(stepRunning_);
    if (!active_) return;
    try {
        channel_->UpdateStep();
    } catch (const std::exception&) {
        // Nobody waits for this thread's errors: end the playback the way the end of the
        // data does, so the channel is stopped and the next Play starts afresh.
        channel_->EndAfterFailedStep();
    }
}
