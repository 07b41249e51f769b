/*
 * Converts text between Windows-1252 and UTF-8 one code point at a time, and checks UTF-8. One
 * table serves both directions, forwards by index and backwards by search, which keeps them
 * inverse. Validation and conversion to bytes share one strict decoder, so they agree on what is
 * well formed.
 */
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; every other byte is its own code point.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOfByte(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> ByteOfCodePoint(char32_t codePoint) {
    // U+0080..U+009F must go through the table, because most of those bytes stand for other
    // characters: U+0081 is listed and gives 0x81, but U+0080 is not and has no byte. U+0192 sits
    // at index 3 and gives 0x83.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), codePoint);
    if (found == kHighControls.end()) return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - kHighControls.begin()));
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {  // Windows-1252 reaches no further than the Basic Multilingual Plane
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Decodes the character at `pos` and moves past it; nothing when the bytes there are not a
// well-formed UTF-8 character.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    // The caller must ensure that `pos` lies inside the text. On failure `pos` does not move.
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t codePoint = 0;
    // The lowest code point that needs this length; anything below it is an overlong form. C0 80
    // decodes to 0, which is under 0x80, and is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        // A continuation byte (0x80..0xBF) cannot lead a character, nor can 0xF8..0xFF.
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of a character cut short.
    if (pos + length > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return std::nullopt;
    pos += length;
    return codePoint;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!DecodeUtf8(text, pos)) return false;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Only an estimate: bytes from 0x80 up grow to two or three bytes, and the string enlarges
    // itself if needed.
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) AppendUtf8(out, CodePointOfByte(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto codePoint = DecodeUtf8(text, pos);
        // Malformed input and a character without a byte both discard the partial output and give
        // the same empty result. Empty text succeeds with an empty string.
        if (!codePoint) return std::nullopt;
        const auto byte = ByteOfCodePoint(*codePoint);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace platform
