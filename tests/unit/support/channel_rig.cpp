/*
 * Drives a mixer through virtual time and collects the rendered sound for comparison sample by
 * sample. Run repeats one step, which is to render a slice, advance the clock and deliver posted
 * messages, and each slice is appended to output_. The two free functions then search such
 * interleaved stereo buffers and report a frame index, or -1.
 */
#include "support/channel_rig.h"

#include <algorithm>

#include "platform/system/PostedMessages.h"

ChannelRig::ChannelRig() {
    rkDSMixerInitialize();
    platform::DispatchPostedMessages();  // nothing left over from an earlier test
}

ChannelRig::~ChannelRig() {
    // The body runs before the members are destroyed, so the mixer, sound system and virtual clock
    // still exist here.
    rkDSMixerFinalize();
}

std::vector<std::int16_t> ChannelRig::WriteNoise(const std::string& name, double seconds,
                                                 testkit::SoundFileType type, int channels,
                                                 int rate) {
    auto samples = testkit::NoiseSamples(channels, rate, seconds);
    testkit::WriteSamples(folder_.File(name), type, channels, rate, samples);
    return samples;
}

std::unique_ptr<TrkDSMixerChannel> ChannelRig::Channel(const std::string& name) {
    auto channel = std::make_unique<TrkDSMixerChannel>(&mixer_);
    channel->SetFileName(folder_.File(name));
    return channel;
}

void ChannelRig::Run(std::uint32_t ms) {
    for (std::uint32_t done = 0; done < ms; done += kSliceMs) {
        // The last slice is cut to what remains: Run(25) moves by 10, 10 and 5 ms.
        const std::uint32_t slice = std::min(kSliceMs, ms - done);
        Render(slice);
        time_.clock().Advance(slice);
        platform::DispatchPostedMessages();
    }
}

void ChannelRig::Render(std::uint32_t ms) {
    if (sound_.CreateCount() == 0) return;  // no device opened yet: nothing plays
    // FramesOf rounds down per call: 10 ms is 441 frames, but ten renders of 1 ms give only 440.
    const auto slice = sound_.Stream().RenderInt16(static_cast<std::uint32_t>(FramesOf(ms)));
    output_.insert(output_.end(), slice.begin(), slice.end());
}

long FirstDifference(const std::vector<std::int16_t>& actual, std::size_t actualFrom,
                     const std::vector<std::int16_t>& expected, std::size_t expectedFrom,
                     std::size_t frames) {
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const std::size_t a = (actualFrom + frame) * 2;
        const std::size_t e = (expectedFrom + frame) * 2;
        // The bounds are tested first, so no sample past an end is read. With three frames in
        // `actual`, frame 3 has a + 1 = 7 >= 6 and is returned as the difference.
        if (a + 1 >= actual.size() || e + 1 >= expected.size() || actual[a] != expected[e] ||
            actual[a + 1] != expected[e + 1]) {
            return static_cast<long>(frame);
        }
    }
    return -1;
}

long FirstSound(const std::vector<std::int16_t>& output, std::size_t from, std::size_t frames) {
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const std::size_t at = (from + frame) * 2;
        // Running out of output counts as a find, so a buffer that is too short can't pass for
        // silence.
        if (at + 1 >= output.size() || output[at] != 0 || output[at + 1] != 0) {
            return static_cast<long>(frame);
        }
    }
    return -1;
}
