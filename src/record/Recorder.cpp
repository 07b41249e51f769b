/*
 * Moves rendered sound from the mixer's ring to disk on a writer thread, which the main thread
 * steers through fields guarded by one mutex. Start opens the file and hands the take over; from
 * then on only the writer touches it, until its result comes back through finished_. Ring
 * positions mark where a take begins and ends, so blocks still queued at Start or Stop land on the
 * right side. Every popped block also feeds the retro span, whether or not a take runs.
 */
#include "record/Recorder.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "platform/dsound/SoundDevice.h"
#include "record/RecordFolder.h"

namespace record {

namespace {

// How often the writer empties the ring when nobody wakes it.
constexpr std::chrono::milliseconds kDrainPeriod{10};
// The format of a take started before any device was opened: the one the program asks for.
constexpr platform::PcmFormat kDefaultFormat{44100, 2, 16};

}  // namespace

struct Recorder::Take {
    std::unique_ptr<TakeFile> file;
    std::string firstPath;
    RecordFileType type;
    std::uint64_t start = 0;
    std::uint64_t end = UINT64_MAX;
    TakeResult result;
};

// The thread is the last member declared, so the others are ready before Run uses them.
Recorder::Recorder(std::uint32_t retroMinutes, std::size_t ringBytes)
    : ring_(ringBytes), retro_(retroMinutes), thread_([this] { Run(); }) {}

Recorder::~Recorder() {
    // Stop waits for the writer to answer, so it must come before quit_ ends the thread.
    if (recording_) Stop();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // Takes the ring out of the mixer before the ring is destroyed.
    Attach(nullptr);
}

void Recorder::Attach(const std::shared_ptr<platform::SoundDevice>& device) {
    const std::shared_ptr<platform::SoundDevice> previous = device_.lock();
    if (previous == device) return;
    if (previous) previous->Mixer().SetRecordTap(nullptr);
    device_ = device;
    if (device) device->Mixer().SetRecordTap(&ring_);
}

void Recorder::Start(const std::string& path, RecordFileType type) {
    const std::shared_ptr<platform::SoundDevice> device = device_.lock();
    auto take = std::make_unique<Take>();
    // Opening the file can raise, so it comes before any recorder state changes.
    take->file = std::make_unique<TakeFile>(path, device ? device->Format() : kDefaultFormat, type);
    take->firstPath = path;
    take->type = type;
    take->result.paths.push_back(path);
    take->start = ring_.WritePosition();
    lostAtStart_ = ring_.LostFrames();
    takeRate_ = take->file->Format().rate;
    takeFrames_ = 0;
    // Cleared before the handover, or it could wipe out a failure the writer has just reported.
    failed_ = false;
    {
        std::lock_guard lock(mutex_);
        handedOver_ = std::move(take);
        // Reset together with the handover; otherwise the writer would adopt the previous take's
        // stop position and end this one at once.
        stopAt_ = UINT64_MAX;
    }
    recording_ = true;
}

TakeResult Recorder::Stop() {
    if (!recording_) return {};
    const std::uint64_t lost = ring_.LostFrames() - lostAtStart_;
    std::unique_lock lock(mutex_);
    stopAt_ = ring_.WritePosition();
    wake_.notify_one();
    // Waiting releases the mutex so the writer can finish. If the writer gave up earlier,
    // finished_ is already set and there is no wait.
    done_.wait(lock, [this] { return finished_.has_value(); });
    TakeResult result = std::move(*finished_);
    finished_.reset();
    recording_ = false;
    result.lostSeconds = static_cast<double>(lost) / takeRate_;
    return result;
}

void Recorder::SaveRetro(const std::string& path, RecordFileType type) {
    {
        std::lock_guard lock(mutex_);
        retroRequest_ = RetroRequest{path, type};
    }
    wake_.notify_one();
}

std::optional<RetroResult> Recorder::RetroDone() {
    std::lock_guard lock(mutex_);
    // Each result is handed out once; later calls return nothing until another save ends.
    return std::exchange(retroResult_, std::nullopt);
}

void Recorder::Run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        wake_.wait_for(lock, kDrainPeriod);
        std::optional<RetroRequest> retro = std::exchange(retroRequest_, std::nullopt);
        // The steps below lock the mutex themselves, and disk work must not hold up the main
        // thread.
        lock.unlock();
        Drain();
        FinishTakeIfDone();
        if (retro) SaveRetroNow(*retro);
        lock.lock();
    }
}

void Recorder::Drain() {
    platform::RecordRing::Block block;
    while (ring_.Pop(&block, &bytes_)) {
        retro_.Append(bytes_.data(), block.frames, block.format);
        // Repeated for each block, so a Start or Stop arriving during a long drain applies to the
        // block at hand.
        AdoptCommands();
        if (take_ && take_->file && block.position >= take_->start && block.position < take_->end) {
            WriteBlock(block);
        }
    }
    // Also needed when the ring was empty, or a take without sound would never learn its stop
    // position.
    AdoptCommands();
}

// A take handed over and the stop position reach the writer.
void Recorder::AdoptCommands() {
    std::lock_guard lock(mutex_);
    if (handedOver_) take_ = std::move(handedOver_);
    if (take_) take_->end = stopAt_;
}

void Recorder::WriteBlock(const platform::RecordRing::Block& block) {
    try {
        FollowFormat(block.format);
        take_->file->Write(bytes_.data(), block.frames);
        take_->result.frames += block.frames;
        takeFrames_ = take_->result.frames;
    } catch (const RecordFileError& error) {
        take_->result.error = error.what();
        CloseFile();
        // Set before FinishTake publishes the result, after which take_ is gone and later blocks
        // go only to the retro span.
        failed_ = true;
        FinishTake();
    }
}

// A block in another format than the file's goes on in a new file beside it (or replaces a
// file that holds nothing yet).
void Recorder::FollowFormat(const platform::PcmFormat& format) {
    if (take_->file->Format() == format) return;
    CloseFile();
    // If the first file was empty, CloseFile has removed it and its path is used again; otherwise
    // "a.flac" is followed by "a (2).flac".
    const std::string path =
        take_->result.paths.empty() ? take_->firstPath : NextFreePath(take_->firstPath).string();
    take_->file = std::make_unique<TakeFile>(path, format, take_->type);
    // Listed only once the file is open, so a failed open adds no path to the result.
    take_->result.paths.push_back(path);
}

// A file that got no frame is removed: a FLAC file without frames would not even open.
void Recorder::CloseFile() {
    if (!take_->file) return;
    // Read before the reset, which destroys the file object.
    const bool empty = take_->file->FramesWritten() == 0;
    take_->file.reset();
    if (!empty) return;
    std::error_code error;
    std::filesystem::remove(take_->result.paths.back(), error);
    take_->result.paths.pop_back();
}

void Recorder::FinishTakeIfDone() {
    // Until Stop sets a position, the end is UINT64_MAX and the take stays open.
    if (take_ && ring_.ReadPosition() >= take_->end) FinishTake();
}

void Recorder::FinishTake() {
    // Closed before the result is published, so Stop returns with the files complete.
    CloseFile();
    std::lock_guard lock(mutex_);
    finished_ = std::move(take_->result);
    take_.reset();
    done_.notify_all();
}

void Recorder::SaveRetroNow(const RetroRequest& request) {
    RetroResult result{RetroResult::Outcome::NoSound, request.path, {}};
    if (retro_.HasSound()) {
        try {
            // Created only when there is sound, and destroyed at the end of the block, before the
            // result is published.
            TakeFile file(request.path, retro_.Format(), request.type);
            retro_.SaveTo(file);
            result.outcome = RetroResult::Outcome::Saved;
        } catch (const RecordFileError& error) {
            result.outcome = RetroResult::Outcome::Failed;
            result.error = error.what();
        }
    }
    std::lock_guard lock(mutex_);
    retroResult_ = std::move(result);
    done_.notify_all();
}

}  // namespace record
