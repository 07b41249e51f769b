#pragma once
// Records what a sound device's mixer renders. The render pass only copies each block into a
// preallocated ring (platform/mixer/RecordRing.h); a thread of the recorder's own empties the
// ring into the retro span and, during a take, into the take's file. A disk that cannot keep
// up fills the ring, and the blocks that do not fit are counted and reported when the take
// stops: the sound never waits for the disk.
//
// A take starts at the first block rendered after Start and ends with the last block rendered
// before Stop. When the stream is closed or lost nothing is rendered, so the take simply goes
// on when sound comes back; when it comes back in another format (another device), the take
// goes on in a new file beside the first, since a file has one format and the samples are
// never converted. A take in which nothing was rendered leaves no file.
//
// Start, Stop, Attach and SaveRetro are called from one thread (the main thread).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/mixer/RecordRing.h"
#include "record/RetroSpan.h"
#include "record/TakeFile.h"

namespace platform {
class SoundDevice;
}

namespace record {

struct TakeResult {
    std::vector<std::string> paths;  // the take's files, the first one first; none if silent
    std::uint64_t frames = 0;        // frames written, every file together
    double lostSeconds = 0;          // what the ring dropped during the take
    std::string error;               // why the writer gave up the take; empty when it did not
};

struct RetroResult {
    enum class Outcome { Saved, NoSound, Failed };
    Outcome outcome = Outcome::Saved;
    std::string path;
    std::string error;
};

class Recorder {
  public:
    // About 20 s of 16-bit stereo at 48 kHz: room for the writer to finish saving the retro
    // span or to wait for a slow disk.
    static constexpr std::size_t kRingBytes = std::size_t{4} << 20;

    explicit Recorder(std::uint32_t retroMinutes, std::size_t ringBytes = kRingBytes);
    // Ends a take still running, then stops recording the device.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Records `device`'s mixer from now on instead of the previous device's (null: none).
    void Attach(const std::shared_ptr<platform::SoundDevice>& device);

    // Starts a take into a new file at `path`, in the attached stream's format. Raises
    // RecordFileError (naming the file) when the file cannot be made.
    void Start(const std::string& path, RecordFileType type);
    bool Recording() const { return recording_; }
    // True once the writer gave up the take (a write failed); Stop then returns at once.
    bool TakeFailed() const { return failed_.load(); }
    // Ends the take and closes its file once every block rendered before the call is in it.
    TakeResult Stop();

    // Asks the writer to save the retro span into `path`; RetroDone answers once it is done.
    void SaveRetro(const std::string& path, RecordFileType type);
    std::optional<RetroResult> RetroDone();

    // The frames written into the take so far.
    std::uint64_t TakeFrames() const { return takeFrames_.load(); }
    const platform::RecordRing& Ring() const { return ring_; }

  private:
    struct Take;
    struct RetroRequest {
        std::string path;
        RecordFileType type;
    };

    void Run();
    void Drain();
    void AdoptCommands();
    void WriteBlock(const platform::RecordRing::Block& block);
    void FollowFormat(const platform::PcmFormat& format);
    void CloseFile();
    void FinishTakeIfDone();
    void FinishTake();
    void SaveRetroNow(const RetroRequest& request);

    platform::RecordRing ring_;
    std::weak_ptr<platform::SoundDevice> device_;
    bool recording_ = false;
    std::uint64_t lostAtStart_ = 0;
    std::uint32_t takeRate_ = 0;

    // Between the main thread and the writer.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool quit_ = false;
    std::unique_ptr<Take> handedOver_;
    std::uint64_t stopAt_ = UINT64_MAX;
    std::optional<TakeResult> finished_;
    std::optional<RetroRequest> retroRequest_;
    std::optional<RetroResult> retroResult_;
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> takeFrames_{0};

    // The writer's own.
    std::unique_ptr<Take> take_;
    RetroSpan retro_;
    std::vector<std::uint8_t> bytes_;

    std::thread thread_;
};

}  // namespace record
