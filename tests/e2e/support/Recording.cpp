#include "support/Recording.h"

namespace e2e {
namespace {

Sound SoundOf(const testkit::SinkRecording& recording) {
    std::vector<float> samples(recording.samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(recording.samples[i]) / 32768.0F;
    }
    return Sound(std::move(samples), recording.rate);
}

}  // namespace

Recording::Recording(Sound sound, Clock::time_point start)
    : Recording(std::move(sound), testkit::RecordingClock(start)) {}

Recording::Recording(const testkit::SinkRecording& recording)
    : Recording(SoundOf(recording), recording.clock) {}

Recording::Recording(Sound sound, testkit::RecordingClock clock)
    : sound_(std::move(sound)), clock_(std::move(clock)) {}

std::size_t Recording::frameAt(Clock::time_point moment) const {
    return sound_.framesIn(moment - clock_.StartNear(moment));
}

// The frame's moment by the first reckoning is close enough to pick the fragments that place
// it: they drift apart by milliseconds over a whole run.
Clock::time_point Recording::timeOf(std::size_t frame) const {
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        sound_.timeOf(static_cast<std::ptrdiff_t>(frame)));
    return clock_.StartNear(clock_.First() + offset) + offset;
}

}  // namespace e2e
