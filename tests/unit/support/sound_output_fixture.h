#pragma once
// Helpers for the sound output tests: a manual device whose stream the test renders, buffers
// filled with known PCM, and measurements on the rendered samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/testing/ManualSoundOutput.h"
#include "testkit/SoundDevices.h"

namespace soundtest {

constexpr platform::PcmFormat kStereo16At44k{44100, 2, 16};

// PCM bytes of 16-bit samples, and 16-bit samples of PCM bytes.
std::vector<std::uint8_t> BytesOf(const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> SamplesOf(const std::vector<std::uint8_t>& bytes);

// A sine of `hz` at `amplitude` (of full scale) on every channel.
std::vector<std::int16_t> Sine(const platform::PcmFormat& format, double hz, std::uint32_t frames,
                               double amplitude = 0.5);
// The samples of one channel of interleaved frames.
std::vector<float> Channel(const std::vector<float>& samples, int channels, int channel);
// Frequency of a tone from its rising zero crossings (interpolated between samples).
double MeasuredFrequency(const std::vector<float>& samples, std::uint32_t rate);

// A secondary buffer of `frames` frames in `format`; fails the test if it cannot be made.
LPDIRECTSOUNDBUFFER MakeBuffer(IDirectSound& device, const platform::PcmFormat& format,
                               std::uint32_t frames, std::uint32_t caps = testkit::kChannelCaps);
// Writes `bytes` at `offset` through Lock and Unlock, across the ring's end if need be.
void Write(IDirectSoundBuffer& buffer, std::uint32_t offset,
           const std::vector<std::uint8_t>& bytes);
std::uint32_t PlayCursor(IDirectSoundBuffer& buffer);

// A manual device opened at the priority level with its stream in `streamFormat`, started.
class ManualDeviceTest : public ::testing::Test {
  protected:
    void OpenDevice(const platform::PcmFormat& streamFormat = kStereo16At44k);
    std::vector<std::int16_t> Render(std::uint32_t frames) {
        return system_.Stream().RenderInt16(frames);
    }
    std::vector<float> RenderFloat(std::uint32_t frames) {
        return system_.Stream().RenderFloat(frames);
    }

    platform::ManualSoundSystem system_{{"Speakers"}};
    LPDIRECTSOUND device_;
    LPDIRECTSOUNDBUFFER primary_;
};

}  // namespace soundtest
