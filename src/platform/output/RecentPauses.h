#pragma once
// The moments of a stream's last few calls from its server (a request for data, a graph
// cycle), so that an underflow can say how long the stream went without one before it: a long
// pause means the server, the stream's thread or the whole machine stood still; none means the
// stream was called on time and still fell behind. One thread's own; allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class RecentPauses {
  public:
    void Called(std::int64_t nowNs) noexcept;
    // The longest pause between the calls kept, and from the last one to `nowNs`; 0 before two
    // calls.
    std::int64_t LongestNs(std::int64_t nowNs) const noexcept;
    void Clear() noexcept { next_ = 0; }

  private:
    std::array<std::int64_t, 8> moments_{};
    std::size_t next_ = 0;  // calls so far; the next one's place modulo the size
};

}  // namespace platform
