// The position table: a ring of the last 50 stretches written, and its consistency checks.

#include <gtest/gtest.h>

#include "engine/TPositionTimes.h"
#include "platform/system/SysUtils.h"

// Stretch i lands in slot i, and the fiftieth Add wraps Index from 49 to 0. Last must then step
// back across the wrap to slot 49.
TEST(PositionTimes, KeepsTheLastFiftyStretches) {
    TPositionTimes table;
    EXPECT_EQ(table.Index(), 0);
    for (int i = 0; i < 50; ++i) table.Add(i, i + 1, i * 10, i * 10 + 10);
    EXPECT_EQ(table.Index(), 0);
    EXPECT_EQ(table.Slot(49), (TPositionTimes::Stretch{49, 50, 490, 500}));
    EXPECT_EQ(table.Last(), table.Slot(49));
    table.Add(1000, 2000, 7, 7);  // equal times are allowed: a stretch of silence
    EXPECT_EQ(table.Index(), 1);
    EXPECT_EQ(table.Slot(0), (TPositionTimes::Stretch{1000, 2000, 7, 7}));
    // The fifty-first Add replaced only the oldest stretch; slot 1 still holds i = 1.
    EXPECT_EQ(table.Slot(1), (TPositionTimes::Stretch{1, 2, 10, 20}));
}

// Times may be equal but not run backwards, whereas a position range must hold at least one step,
// so 10 to 10 already fails.
TEST(PositionTimes, InconsistentStretchesFailTheirCheck) {
    struct Case {
        TPositionTimes::Stretch stretch;
        const char* message;
    };
    const Case cases[] = {
        {{0, 10, 5, 4}, "Internal Error: Time Start higher then Time End"},
        {{10, 10, 0, 1}, "Internal Error: Position Start not inferior to Position End"},
        {{11, 10, 0, 1}, "Internal Error: Position Start not inferior to Position End"},
    };
    for (const Case& c : cases) {
        TPositionTimes table;
        const auto& s = c.stretch;
        try {
            table.Add(s.PositionStart, s.PositionEnd, s.TimeStart, s.TimeEnd);
            ADD_FAILURE() << c.message;
        } catch (const EAssertionFailed& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_EQ(table.Slot(0), s);  // written before the check
        // Index did not move on, so the next Add would overwrite the rejected stretch.
        EXPECT_EQ(table.Index(), 0);
    }
}
