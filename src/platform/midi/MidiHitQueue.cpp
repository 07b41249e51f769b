/*
 * Passes hits through a fixed ring, where each side copies its hit before it reports the slot
 * finished.
 */
#include "platform/midi/MidiHitQueue.h"

namespace platform {

bool MidiHitQueue::Push(const MidiHit& hit) noexcept {
    // A full ring drops the new hit and keeps the older ones.
    if (!indices_.HasRoom(1)) {
        lost_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    hits_[indices_.Span(indices_.WriteStart(), 1).start] = hit;
    indices_.FinishWrite(1);
    return true;
}

std::optional<MidiHit> MidiHitQueue::Pop() noexcept {
    if (indices_.Readable() == 0) return std::nullopt;
    const MidiHit hit = hits_[indices_.Span(indices_.ReadStart(), 1).start];
    indices_.FinishRead(1);
    return hit;
}

}  // namespace platform
