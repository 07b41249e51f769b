/*
 * Makes known PCM, puts it into sound buffers and measures what is rendered from them. Samples and
 * bytes are converted by plain copying, in the machine's own byte order. A failed device call is
 * reported through gtest but ends at most the helper it happened in, so the calling test runs on
 * unless it checks for the failure.
 */
#include "support/sound_output_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "testkit/SoundDevices.h"

namespace soundtest {

std::vector<std::uint8_t> BytesOf(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<std::int16_t> SamplesOf(const std::vector<std::uint8_t>& bytes) {
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::vector<std::int16_t> Sine(const platform::PcmFormat& format, double hz, std::uint32_t frames,
                               double amplitude) {
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t{frames} * format.channels);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / format.rate;
        // Up to an amplitude of 1.0 the peak is 32767, which fits the 16 bits; a larger one would
        // leave their range.
        const auto value =
            static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(phase)));
        samples.insert(samples.end(), format.channels, value);
    }
    return samples;
}

std::vector<float> Channel(const std::vector<float>& samples, int channels, int channel) {
    std::vector<float> out;
    // Frames are interleaved, so with 2 channels, channel 1 takes the samples at 1, 3, 5 and so
    // on.
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += channels) {
        out.push_back(samples[i]);
    }
    return out;
}

double MeasuredFrequency(const std::vector<float>& samples, std::uint32_t rate) {
    double first = -1;
    double last = -1;
    // Starts at -1 because the first crossing only opens a cycle: 11 crossings bound 10 cycles.
    int cycles = -1;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Places the crossing on a straight line between the two samples: -0.25 at 9 and 0.75
            // at 10 give 9 + 0.25 = 9.25. The divisor cannot be zero, as only the first sample is
            // negative.
            const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++cycles;
        }
    }
    // 10 cycles over 1000 samples at a rate of 48000 give 480 Hz. Fewer than two crossings hold no
    // full cycle and give 0.
    return cycles > 0 ? cycles * rate / (last - first) : 0.0;
}

LPDIRECTSOUNDBUFFER MakeBuffer(IDirectSound& device, const platform::PcmFormat& format,
                               std::uint32_t frames, std::uint32_t caps) {
    LPDIRECTSOUNDBUFFER buffer;
    EXPECT_EQ(testkit::CreateBuffer(device, format, frames, caps, &buffer), DS_OK);
    return buffer;
}

void Write(IDirectSoundBuffer& buffer, std::uint32_t offset,
           const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(testkit::WriteBuffer(buffer, offset, bytes), DS_OK);
}

std::uint32_t PlayCursor(IDirectSoundBuffer& buffer) {
    std::uint32_t cursor = 0;
    EXPECT_EQ(buffer.GetCurrentPosition(&cursor, nullptr), DS_OK);
    return cursor;
}

void ManualDeviceTest::OpenDevice(const platform::PcmFormat& streamFormat) {
    ASSERT_EQ(testkit::OpenDefaultDevice(system_, streamFormat, &device_, &primary_), DS_OK);
}

}  // namespace soundtest
