#include "platform/output/StreamTimeline.h"

#include <algorithm>

namespace platform {

namespace {

// How fast the origin may creep later: 100 parts per million of the time played, far above
// the drift between a sound card's clock and ours.
constexpr std::int64_t kCreepDivisor = 10'000;

}  // namespace

void StreamTimeline::Restart(std::uint32_t rate) noexcept {
    rate_ = std::max(1u, rate);
    started_ = false;
    framesDone_ = 0;
}

std::int64_t StreamTimeline::NextBlock(std::int64_t nowNs, std::uint32_t frames) noexcept {
    if (!started_) {
        originNs_ = nowNs;
        started_ = true;
    }
    const std::int64_t blockNs = FramesNs(frames);
    std::int64_t placeNs = originNs_ + FramesNs(framesDone_);
    if (nowNs < placeNs) {
        // Earlier than reckoned: the timeline moves back to it.
        originNs_ -= placeNs - nowNs;
        placeNs = nowNs;
    } else {
        const std::int64_t creep = std::min(nowNs - placeNs, blockNs / kCreepDivisor + 1);
        originNs_ += creep;
        placeNs += creep;
    }
    framesDone_ += frames;
    return placeNs - blockNs;
}

std::int64_t StreamTimeline::FramesNs(std::uint64_t frames) const noexcept {
    // In floating point: frames times 10^9 leaves 64 bits after a few hours of playing.
    return static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / rate_);
}

}  // namespace platform
