// The integer forms that key codes may take in Keys.txt.

#include <gtest/gtest.h>

#include <optional>

#include "app/uRotinas.h"

namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;  // nothing: not an integer
};

// Google Test calls this to name a failing case; the quotes make leading and trailing spaces
// visible.
void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class IntegerForms : public testing::TestWithParam<IntegerCase> {};

// Both functions must agree on every form: IsInteger is true exactly where TryStrToInt gives a
// value.
TEST_P(IntegerForms, ConvertOrRefuse) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.value);
    EXPECT_EQ(IsInteger(c.text), c.value.has_value());
}

// Leading spaces, a sign and any number of leading zeros are accepted, so a long text is not by
// itself an overflow. The lowest value is written -2147483647 - 1 because 2147483648 does not fit
// an int literal.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerForms,
                         testing::Values(IntegerCase{"65", 65}, IntegerCase{"   65", 65},
                                         IntegerCase{"+65", 65}, IntegerCase{"-1", -1},
                                         IntegerCase{"0065", 65}, IntegerCase{"0", 0},
                                         IntegerCase{"-0", 0},
                                         IntegerCase{"2147483647", 2147483647},
                                         IntegerCase{"-2147483648", -2147483647 - 1},
                                         IntegerCase{"000000000002147483647", 2147483647}));

// Hexadecimal digits are read as a 32-bit pattern, so the upper half comes out negative: $80000000
// is the lowest integer and $FFFFFFFF is -1.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerForms,
    testing::Values(IntegerCase{"$41", 65}, IntegerCase{"x41", 65}, IntegerCase{"X41", 65},
                    IntegerCase{"0x41", 65}, IntegerCase{"0X41", 65}, IntegerCase{"  $41", 65},
                    IntegerCase{"$a", 10}, IntegerCase{"$aBcD", 0xABCD},
                    IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$80000000", -2147483647 - 1},
                    IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"0x00000041", 65}));

// A sign goes with decimal digits only, and spaces, not tabs, may only lead. Decimal 2147483648 is
// refused although $80000000 converts; nine significant hexadecimal digits are too many. A prefix
// or a sign without digits is no number.
INSTANTIATE_TEST_SUITE_P(
    NotIntegers, IntegerForms,
    testing::Values(IntegerCase{"", {}}, IntegerCase{"   ", {}}, IntegerCase{"65 ", {}},
                    IntegerCase{"6 5", {}}, IntegerCase{"-$41", {}}, IntegerCase{"+0x41", {}},
                    IntegerCase{"A", {}}, IntegerCase{"2147483648", {}},
                    IntegerCase{"-2147483649", {}}, IntegerCase{"99999999999999999999", {}},
                    IntegerCase{"$123456789", {}}, IntegerCase{"+", {}}, IntegerCase{"-", {}},
                    IntegerCase{"$", {}}, IntegerCase{"0x", {}}, IntegerCase{"x", {}},
                    IntegerCase{"$4G", {}}, IntegerCase{"$ 41", {}}, IntegerCase{"\t65", {}},
                    IntegerCase{"65;", {}}, IntegerCase{"--1", {}}, IntegerCase{"1e3", {}}));

}  // namespace
