#pragma once
// The stage of the channel tests: a mixer on manually clocked sound devices (the default and
// one named "Speakers"), in virtual time, with sound files made in a temporary folder. Time
// moves and sound is rendered only when the test says so, so playback, refills and the end of
// a sound are checked on exact samples.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/rkDSMixer.h"
#include "platform/testing/ManualSoundOutput.h"
#include "support/sync_virtual_time.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

class ChannelRig {
  public:
    // The stream's rate (the mixer's default), and the slice of time Run moves in.
    static constexpr std::uint32_t kRate = 44100;
    static constexpr std::uint32_t kSliceMs = 10;

    ChannelRig();
    ~ChannelRig();
    ChannelRig(const ChannelRig&) = delete;
    ChannelRig& operator=(const ChannelRig&) = delete;

    TrkDSMixer& Mixer() { return mixer_; }
    platform::ManualSoundSystem& Sound() { return sound_; }
    platform::VirtualClock& Clock() { return time_.clock(); }
    const TempFolder& Folder() const { return folder_; }

    // Writes `seconds` of noise as a file of `type` in the folder; returns the 16-bit samples
    // written.
    std::vector<std::int16_t> WriteNoise(
        const std::string& name, double seconds,
        testkit::SoundFileType type = testkit::SoundFileType::WavS16, int channels = 2,
        int rate = kRate);

    // A channel on the mixer with the folder's file `name` open.
    std::unique_ptr<TrkDSMixerChannel> Channel(const std::string& name);

    // Plays on for `ms` of virtual time, slice by slice: renders the slice, moves the clock
    // over it and delivers the posted messages.
    void Run(std::uint32_t ms);
    // Renders `ms` of output without moving the clock.
    void Render(std::uint32_t ms);
    // Everything rendered so far, 16-bit stereo frames at kRate.
    const std::vector<std::int16_t>& Output() const { return output_; }

  private:
    VirtualTime time_;
    platform::ManualSoundSystem sound_{{"Speakers"}};
    platform::Service<platform::SoundSystem>::Replacement soundService_{sound_};
    TempFolder folder_;
    TrkDSMixer mixer_;
    std::vector<std::int16_t> output_;
};

// Frames of `ms` milliseconds at the rig's rate.
constexpr std::size_t FramesOf(std::uint32_t ms) {
    return std::size_t{ms} * ChannelRig::kRate / 1000;
}

// The first frame, counted from the start of the comparison, where `frames` stereo frames of
// `actual` from `actualFrom` differ from `expected` from `expectedFrom` (or either runs out);
// -1 when they are equal.
long FirstDifference(const std::vector<std::int16_t>& actual, std::size_t actualFrom,
                     const std::vector<std::int16_t>& expected, std::size_t expectedFrom,
                     std::size_t frames);

// The first non-silent frame of `frames` stereo frames from `from`, counted from `from`;
// -1 when all are silent.
long FirstSound(const std::vector<std::int16_t>& output, std::size_t from, std::size_t frames);
