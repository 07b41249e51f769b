#include "support/Recording.h"

namespace e2e {

Recording::Recording(Sound sound, Clock::time_point start)
    : sound_(std::move(sound)), start_(start) {}

std::size_t Recording::frameAt(Clock::time_point moment) const {
    return sound_.framesIn(moment - start_);
}

Clock::time_point Recording::timeOf(std::size_t frame) const {
    return start_ + std::chrono::duration_cast<Clock::duration>(
                        sound_.timeOf(static_cast<std::ptrdiff_t>(frame)));
}

}  // namespace e2e
