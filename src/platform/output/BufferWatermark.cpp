/*
 * Picks a buffer length in frames from the times of underflows and of normal playing. Underflowed
 * lengthens it by growth / per, and Played shortens it by the inverse once enough time has passed
 * quietly. Both stamp lastChangeNs_, from which the next wait is measured, and steppedDown_
 * records which of them acted last. All times passed in have to come from the same clock.
 */
#include "platform/output/BufferWatermark.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::int64_t kMsNs = 1'000'000;

}  // namespace

WatermarkRules OutputWatermarkRules(std::uint32_t shortest, std::uint32_t longest,
                                    std::uint32_t growth, std::uint32_t per) {
    WatermarkRules rules;
    rules.shortestFrames = shortest;
    rules.longestFrames = longest;
    rules.growth = growth;
    rules.per = per;
    rules.quietNs = 3000 * kMsNs;
    rules.stepNs = 1000 * kMsNs;
    rules.relapseNs = 10'000 * kMsNs;
    rules.longestQuietNs = 60'000 * kMsNs;
    rules.forgetNs = 60'000 * kMsNs;
    rules.unbridgeableNs = 100 * kMsNs;
    return rules;
}

void BufferWatermark::Reset(const WatermarkRules& rules) noexcept {
    rules_ = rules;
    rules_.longestFrames = std::max(rules_.longestFrames, rules_.shortestFrames);
    rules_.per = std::max(rules_.per, 1u);
    // Growth has to exceed per, or a step down would not shrink the buffer: 3 / 3 becomes 4 / 3.
    // The line above rules out a division by zero.
    rules_.growth = std::max(rules_.growth, rules_.per + 1);
    rules_.longestQuietNs = std::max(rules_.longestQuietNs, rules_.quietNs);
    frames_ = rules_.shortestFrames;
    quietNs_ = rules_.quietNs;
    quietSince_ = false;
    steppedDown_ = false;
    lastChangeNs_ = 0;
    underflowed_ = false;
    lastUnderflowNs_ = 0;
}

bool BufferWatermark::RaiseShortest(std::uint32_t frames) noexcept {
    rules_.shortestFrames = std::min(std::max(rules_.shortestFrames, frames), rules_.longestFrames);
    if (frames_ >= rules_.shortestFrames) return false;
    frames_ = rules_.shortestFrames;
    return true;
}

bool BufferWatermark::Underflowed(std::int64_t nowNs, std::int64_t pauseNs,
                                  bool mayGrow) noexcept {
    if (pauseNs >= rules_.unbridgeableNs) return false;
    // The calm is counted from the end of the quiet spell, when the buffer began to come down.
    if (underflowed_ && nowNs - lastUnderflowNs_ >= quietNs_ + rules_.forgetNs) {
        // With a 3 s spell and 60 s to forget, this takes 63 s since the last underflow; with the
        // spell doubled to 6 s, it takes 66 s.
        quietNs_ = rules_.quietNs;
    } else if (steppedDown_ && nowNs - lastChangeNs_ < rules_.relapseNs) {
        // Repeated relapses give 3, 6, 12, 24, 48 and then 60 s under the output rules.
        // steppedDown_ is cleared below, so a burst of underflows after one step doubles the spell
        // once.
        quietNs_ = std::min(quietNs_ * 2, rules_.longestQuietNs);
    }
    underflowed_ = true;
    lastUnderflowNs_ = nowNs;
    quietSince_ = true;
    steppedDown_ = false;
    lastChangeNs_ = nowNs;
    // The times above are already recorded, so an underflow that cannot grow the buffer still
    // restarts the quiet spell.
    if (!mayGrow || frames_ >= rules_.longestFrames) return false;
    const std::uint64_t grown = std::uint64_t{frames_} * rules_.growth / rules_.per;
    frames_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, rules_.longestFrames));
    return true;
}

bool BufferWatermark::Played(std::int64_t nowNs) noexcept {
    // The first call only starts the clock; without it the wait would be measured from time 0 and
    // could seem long over.
    if (!quietSince_) {
        quietSince_ = true;
        lastChangeNs_ = nowNs;
        return false;
    }
    if (frames_ <= rules_.shortestFrames) return false;
    // The first step down waits out the whole quiet spell, those after it only stepNs, until an
    // underflow clears steppedDown_.
    const std::int64_t wait = steppedDown_ ? rules_.stepNs : quietNs_;
    if (nowNs - lastChangeNs_ < wait) return false;
    // With growth 3 and per 2, 900 frames become 600; the floor stops the last step from going
    // below the shortest.
    frames_ = std::max(rules_.shortestFrames,
                       static_cast<std::uint32_t>(std::uint64_t{frames_} * rules_.per / rules_.growth));
    steppedDown_ = true;
    lastChangeNs_ = nowNs;
    return true;
}

}  // namespace platform
