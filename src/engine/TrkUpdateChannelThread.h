#pragma once
// A channel's refill thread: asleep while its channel is stopped, and while it plays, one
// refill step every Interval ms under the channel's update mutex, each after decoding what it
// will copy without that mutex.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/system/Sync.h"

class TrkDSMixerChannel;

class TrkUpdateChannelThread {
  public:
    // The longest wait for the update mutex before a step is skipped.
    static constexpr std::uint32_t kMutexWaitMs = 250;

    // Opens the mutex `mutexName` (raises Exception when there is none) and starts inactive.
    TrkUpdateChannelThread(TrkDSMixerChannel* channel, const std::string& mutexName);
    // Ends the loop and waits for the thread.
    ~TrkUpdateChannelThread();
    TrkUpdateChannelThread(const TrkUpdateChannelThread&) = delete;
    TrkUpdateChannelThread& operator=(const TrkUpdateChannelThread&) = delete;

    bool Active() const { return active_; }
    // Activation wakes a sleeping thread, whose first step comes one Interval later; a thread
    // still waiting for its next step (the channel was restarted) keeps that step's time.
    void SetActive(bool value);

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms) { interval_ = ms; }

    // Makes the thread inactive and waits until a step that runs on it has ended, so the
    // caller may free what steps use. No step runs afterwards until the next activation.
    // From within a step it returns at once.
    void Halt();

  private:
    void Execute();
    // Waits, while inactive, for an activation or the end.
    void Sleep();
    void DecodeAhead();
    void RunStep();

    TrkDSMixerChannel* const channel_;
    std::atomic<std::uint32_t> interval_ = 0;
    platform::AutoResetEvent wakeEvent_;
    std::atomic<bool> active_ = false;
    // In or about to enter the wait of an inactive thread, which only a signal ends.
    std::atomic<bool> asleep_ = false;
    std::atomic<bool> terminated_ = false;
    const std::unique_ptr<platform::NamedMutex> mutex_;
    // Held while a step (or its decoding ahead) runs; recursive so that a step may halt its own
    // thread.
    std::recursive_mutex stepRunning_;
    platform::Thread thread_;  // last: starts once everything it uses exists
};
