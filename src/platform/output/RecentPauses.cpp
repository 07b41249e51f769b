/*
 * Keeps the latest call moments in a ring, overwriting the oldest, and finds the widest gap by
 * walking back from now.
 */
#include "platform/output/RecentPauses.h"

#include <algorithm>

namespace platform {

void RecentPauses::Called(std::int64_t nowNs) noexcept {
    moments_[next_ % moments_.size()] = nowNs;
    ++next_;
}

std::int64_t RecentPauses::LongestNs(std::int64_t nowNs) const noexcept {
    const std::size_t kept = std::min(next_, moments_.size());
    if (kept < 2) return 0;
    std::int64_t longest = 0;
    std::int64_t later = nowNs;
    // Calls at 0, 3 and 10 ms, asked at 12 ms, give gaps of 2, 7 and 3, so 7 ms.
    for (std::size_t i = 1; i <= kept; ++i) {
        const std::int64_t moment = moments_[(next_ - i) % moments_.size()];
        longest = std::max(longest, later - moment);
        later = moment;
    }
    return longest;
}

}  // namespace platform
