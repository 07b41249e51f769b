/*
 * Writes each new stretch into a fixed ring of slots, then checks it and moves the index on.
 */
#include "engine/TPositionTimes.h"

#include "platform/system/SysUtils.h"

void TPositionTimes::Add(std::int32_t positionStart, std::int32_t positionEnd,
                         std::int64_t timeStart, std::int64_t timeEnd) {
    slots_[static_cast<std::size_t>(index_)] = {positionStart, positionEnd, timeStart, timeEnd};
    Assert(timeStart <= timeEnd, "Internal Error: Time Start higher then Time End");
    Assert(positionStart < positionEnd,
           "Internal Error: Position Start not inferior to Position End");
    // Wraps after the last slot: index 49 goes back to 0.
    index_ = (index_ + 1) % kSize;
}
