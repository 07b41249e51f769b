#include "platform/media/MediaErrors.h"

#include <sndfile.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint32_t kSystemSpace = 0x8004E000u;
constexpr std::uint32_t kDecoderSpace = 0x8004F000u;
constexpr std::uint32_t kSpaceMask = 0xFFFFF000u;
constexpr std::uint32_t kNumberMask = 0x00000FFFu;

// libsndfile prints to standard output when asked for the text of a number it does not
// define, so a decoder code gets its text from the library only once the library itself
// reported that number; the texts are the library's static strings.
std::array<std::atomic<const char*>, kNumberMask + 1> decoderTexts{};

HRESULT InSpace(std::uint32_t space, int number) {
    const auto bits = static_cast<std::uint32_t>(number);
    return static_cast<HRESULT>(space | (bits <= kNumberMask ? bits : 0));
}

std::string SystemErrorText(int errnum) {
    char buffer[256];
    // The GNU form returns the text, in the buffer or in static memory.
    return std::string("The file cannot be opened: ") + strerror_r(errnum, buffer, sizeof buffer);
}

std::string DecoderErrorText(std::uint32_t number) {
    const char* text = decoderTexts[number].load(std::memory_order_acquire);
    return text ? text : "";
}

}  // namespace

HRESULT MediaSystemError(int errnum) {
    return InSpace(kSystemSpace, errnum);
}

HRESULT MediaDecoderError(int sfError) {
    const HRESULT code = InSpace(kDecoderSpace, sfError);
    const std::uint32_t number = static_cast<std::uint32_t>(code) & kNumberMask;
    if (number != 0)
        decoderTexts[number].store(sf_error_number(sfError), std::memory_order_release);
    return code;
}

std::string MediaErrorText(HRESULT code) {
    const auto bits = static_cast<std::uint32_t>(code);
    const std::uint32_t number = bits & kNumberMask;
    switch (bits & kSpaceMask) {
        case kSystemSpace:
            return number != 0 ? SystemErrorText(static_cast<int>(number)) : "";
        case kDecoderSpace:
            return number != 0 ? DecoderErrorText(number)
                               : "The decoding library failed without giving a reason.";
    }
    if (code == MEDIA_E_NOTAFILE) return "The path names a folder, a pipe or a device, not a file.";
    if (code == MEDIA_E_FORMATRANGE) {
        return "The file's sample rate or channel count is outside the range that can be played.";
    }
    return "";
}

}  // namespace platform
