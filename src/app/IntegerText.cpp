/*
 * Reads text as a 32-bit signed integer, or gives nothing. The prefix alone chooses between
 * hexadecimal and decimal, and a failed hexadecimal reading is not retried as decimal. So "$-1"
 * and a lone "x" have no value.
 */
#include "app/IntegerText.h"

#include <algorithm>
#include <limits>

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// One to eight hexadecimal digits, their 32 bits taken as a signed value.
std::optional<std::int32_t> HexValue(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(*digit);
    }
    // Eight digits fill all 32 bits, so "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(value);
}

// An optional sign and one or more decimal digits within the 32-bit range.
std::optional<std::int32_t> DecimalValue(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Widened before negating, as 2147483648 does not fit in 32 bits; "-2147483648" passes,
    // "2147483648" does not.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked at each digit, so the 64-bit value cannot overflow however long the text.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    // With nothing but spaces the search gives npos; min cuts that to the length, leaving an empty
    // text that DecimalValue rejects.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) return HexValue(text.substr(prefix.size()));
    }
    return DecimalValue(text);
}

bool IsInteger(std::string_view text) {
    return TryStrToInt(text).has_value();
}
