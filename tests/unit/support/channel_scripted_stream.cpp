/*
 * Serves computed noise as a media stream and lets the shared StreamScript interrupt it. A Read
 * calls the test's hook, then uses up a pending failure or wait, then copies frames from the
 * current position and logs them as a delivery. Each sample depends only on its frame and channel,
 * so a test can recompute any range however the reads were split.
 */
#include "support/channel_scripted_stream.h"

#include <algorithm>
#include <vector>

#include "decode/TrkAudioFileReader.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kFrameBytes = 4;
constexpr std::int64_t kUnitsPerSecond = 10000000;

class ScriptedStream : public platform::MediaStream {
  public:
    ScriptedStream(std::shared_ptr<StreamScript> script, double seconds)
        : script_(std::move(script)), frames_(static_cast<std::uint64_t>(seconds * kRate)) {}

    WAVEFORMATEX Format() const override {
        return {WAVE_FORMAT_PCM, 2, kRate, kRate * kFrameBytes, kFrameBytes, 16, 0};
    }
    std::int64_t Duration() const override { return TimeOf(frames_); }

    HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* written, std::int64_t* start,
                 std::int64_t* end) override {
        if (script_->onRead) script_->onRead();
        // The exchange clears the request, so it fails a single Read. The position hasn't moved,
        // so the next successful Read delivers the frames this one would have.
        if (script_->failNextRead.exchange(false)) return E_ABORT;
        const bool blocked = script_->blockNextRead.exchange(false);
        if (blocked) script_->release.Wait(platform::INFINITE);
        // A partial frame is left out: a count of 10 bytes gives 2 frames, or 8 bytes.
        const std::uint64_t frames =
            std::min<std::uint64_t>(count / kFrameBytes, frames_ - position_);
        if (frames == 0) return MS_S_ENDOFSTREAM;
        const auto samples = ScriptedSamples(position_, frames);
        std::copy(samples.begin(), samples.end(), static_cast<std::int16_t*>(buffer));
        *written = static_cast<std::uint32_t>(frames * kFrameBytes);
        *start = TimeOf(position_);
        script_->deliveries.push_back({position_, frames});
        position_ += frames;
        *end = TimeOf(position_);
        // Set last, so a test that sees it knows that the buffer, times and delivery entry are
        // written.
        if (blocked) script_->blockedReadDone = true;
        return 0;
    }

    HRESULT Seek(std::int64_t time) override {
        // Times are in units of 1/10000000 s, so 5000000 lands on frame 22050. The cap at frames_
        // keeps the unsigned subtraction in Read from wrapping.
        position_ = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(time) * kRate / kUnitsPerSecond, frames_);
        return 0;
    }

    void PrepareRestart() override {
        if (script_->onPrepareRestart) script_->onPrepareRestart();
    }

  private:
    static std::int64_t TimeOf(std::uint64_t frame) {
        // Rounds down, as Seek does: frame 441 becomes 100000 and seeks back exactly, but frame 1
        // becomes 226 and seeks back to frame 0.
        return static_cast<std::int64_t>(frame * kUnitsPerSecond / kRate);
    }

    const std::shared_ptr<StreamScript> script_;
    const std::uint64_t frames_;
    std::uint64_t position_ = 0;
};

}  // namespace

std::int16_t ScriptedSample(std::uint64_t frame, int channel) {
    // Numbers the samples 1, 2, 3 and so on in interleaved order. The + 1 matters because zero
    // would pass through the steps below unchanged. Frame 0, channel 0 starts as 1 and ends with
    // the top bits 0xFF51, which is -175.
    std::uint64_t x = frame * 2 + static_cast<std::uint64_t>(channel) + 1;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<std::int16_t>(x >> 48);
}

std::vector<std::int16_t> ScriptedSamples(std::uint64_t first, std::size_t frames) {
    std::vector<std::int16_t> samples;
    samples.reserve(frames * 2);
    for (std::uint64_t frame = first; frame < first + frames; ++frame) {
        samples.push_back(ScriptedSample(frame, 0));
        samples.push_back(ScriptedSample(frame, 1));
    }
    return samples;
}

std::unique_ptr<TrkAudioFileReader> ScriptedReader(std::shared_ptr<StreamScript> script,
                                                   double seconds) {
    return std::make_unique<TrkAudioFileReader>(
        std::make_unique<ScriptedStream>(std::move(script), seconds), "scripted");
}
