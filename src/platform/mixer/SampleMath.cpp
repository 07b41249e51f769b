/*
 * Turns PCM bytes into floats, scales and adds them, and turns the sum back into PCM. The
 * functions keep no state and work only on the caller's arrays, whose sizes they take on trust
 * from the counts. Only the encoders clip, so a sum in the mix may pass 1 on the way.
 */
#include "platform/mixer/SampleMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr float kS16Scale = 32768.0f;
constexpr float kU8Scale = 128.0f;

// Rounds half away from zero, without a branch or a library call so the loops vectorise.
inline std::int32_t RoundToInt(float value) noexcept {
    // The cast cuts toward zero, so a half with the value's own sign is added first: -2.6 becomes
    // -3.1 and then -3.
    return static_cast<std::int32_t>(value + std::copysign(0.5f, value));
}

void DecodeS16(const std::uint8_t* src, std::size_t samples, float* dst) noexcept {
    for (std::size_t i = 0; i < samples; ++i) {
        std::int16_t value;
        // The source is plain bytes that need not be aligned for a 16-bit read, hence memcpy
        // rather than a pointer cast.
        std::memcpy(&value, src + 2 * i, sizeof value);
        dst[i] = value * (1.0f / kS16Scale);
    }
}

void DecodeU8(const std::uint8_t* src, std::size_t samples, float* dst) noexcept {
    // Unsigned bytes centre on 128: 0 becomes -1, 128 becomes 0 and 255 becomes 127/128.
    for (std::size_t i = 0; i < samples; ++i) dst[i] = (src[i] - 128) * (1.0f / kU8Scale);
}

void EncodeS16(const float* src, std::size_t samples, std::uint8_t* dst) noexcept {
    for (std::size_t i = 0; i < samples; ++i) {
        // Clipping comes before the narrowing: 1.0 scales to 32768, which an int16 cannot hold,
        // and is held at 32767.
        const float scaled = std::clamp(src[i] * kS16Scale, -kS16Scale, kS16Scale - 1.0f);
        const auto value = static_cast<std::int16_t>(RoundToInt(scaled));
        std::memcpy(dst + 2 * i, &value, sizeof value);
    }
}

void EncodeU8(const float* src, std::size_t samples, std::uint8_t* dst) noexcept {
    for (std::size_t i = 0; i < samples; ++i) {
        // The offset goes in before the clamp, so the limits are those of a byte: -1 gives 0, and
        // 1 gives 256, clipped to 255.
        const float scaled = std::clamp(src[i] * kU8Scale + 128.0f, 0.0f, 255.0f);
        dst[i] = static_cast<std::uint8_t>(RoundToInt(scaled));
    }
}

}  // namespace

void DecodeSamples(const std::uint8_t* src, std::uint16_t bits, std::size_t samples,
                   float* dst) noexcept {
    if (bits == 16) {
        DecodeS16(src, samples, dst);
    } else {
        DecodeU8(src, samples, dst);
    }
}

void EncodeSamples(const float* src, std::size_t samples, std::uint16_t bits,
                   std::uint8_t* dst) noexcept {
    if (bits == 16) {
        EncodeS16(src, samples, dst);
    } else {
        EncodeU8(src, samples, dst);
    }
}

void ApplyRamp(float* samples, std::uint16_t channels, std::size_t frames, float start,
               float step) noexcept {
    for (std::size_t i = 0; i < frames; ++i) {
        // Worked out from the index rather than summed step by step, so rounding errors do not
        // pile up over a long ramp.
        const float gain = start + static_cast<float>(i) * step;
        for (std::uint16_t c = 0; c < channels; ++c) samples[i * channels + c] *= gain;
    }
}

void AccumulateFrames(const float* src, std::uint16_t srcChannels, float* dst,
                      std::uint16_t dstChannels, std::size_t frames, StereoGains gains) noexcept {
    const float left = gains.left;
    const float right = gains.right;
    if (dstChannels == 2 && srcChannels == 2) {
        for (std::size_t i = 0; i < frames; ++i) {
            dst[2 * i] += src[2 * i] * left;
            dst[2 * i + 1] += src[2 * i + 1] * right;
        }
    } else if (dstChannels == 2) {
        for (std::size_t i = 0; i < frames; ++i) {
            dst[2 * i] += src[i] * left;
            dst[2 * i + 1] += src[i] * right;
        }
    } else if (srcChannels == 2) {
        for (std::size_t i = 0; i < frames; ++i) {
            dst[i] += 0.5f * (src[2 * i] * left + src[2 * i + 1] * right);
        }
    } else {
        // The same result as a stereo voice with equal sides: gains of 0 and 1 let half the level
        // through.
        const float mono = 0.5f * (left + right);
        for (std::size_t i = 0; i < frames; ++i) dst[i] += src[i] * mono;
    }
}

}  // namespace platform
