#pragma once
// One preview from start to end, on a thread of its own that opens and decodes the file,
// plays it on a device of its own and closes the device once the sound has ended. Every step
// that may take time (opening, decoding, the device) happens on that thread, so starting a
// preview returns at once.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace platform {

class WavePreviewSource;

class WavePreviewPlayback {
  public:
    explicit WavePreviewPlayback(std::string path);
    // Stops the sound at once and waits for the thread, which closes the device.
    ~WavePreviewPlayback();
    WavePreviewPlayback(const WavePreviewPlayback&) = delete;
    WavePreviewPlayback& operator=(const WavePreviewPlayback&) = delete;

    // The sound ended, or the file turned out not to be playable, and the device is closed.
    bool Done() const { return done_.load(std::memory_order_acquire); }

  private:
    void Run(const std::string& path, std::stop_token stop);
    void Play(WavePreviewSource& source, std::stop_token stop);
    // Sleeps `ms` milliseconds unless a stop is requested; false once it is.
    bool Pause(std::uint32_t ms, std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::atomic<bool> done_{false};
    std::jthread thread_;  // last: it runs with everything above in place
};

}  // namespace platform
