// Devices of the sound output: enumeration and creation through the entry points, the
// cooperative level, the primary buffer and the stream format, buffer descriptions, device loss.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dsound/SoundSystem.h"
#include "platform/dsound/WaveFormat.h"
#include "support/sound_output_fixture.h"
#include "testkit/SoundDevices.h"

namespace {

using platform::PcmFormat;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using testkit::kChannelCaps;

using Listing = std::vector<std::pair<std::string, std::string>>;
using SoundService = platform::Service<platform::SoundSystem>;

Listing Enumerated() {
    Listing listing;
    // The callback returns true to ask for the next device, so the listing is complete.
    EXPECT_EQ(DirectSoundEnumerate([&](const std::string& guid, const std::string& description) {
                  listing.emplace_back(guid, description);
                  return true;
              }),
              DS_OK);
    return listing;
}

class SoundDeviceTest : public soundtest::ManualDeviceTest {
  protected:
    // Describes the primary buffer by size and flag alone. The byte count and format must stay
    // unset, since a primary description that carries them is refused.
    LPDIRECTSOUNDBUFFER Primary(IDirectSound& device) {
        DSBUFFERDESC desc;
        desc.dwSize = 36;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        LPDIRECTSOUNDBUFFER primary;
        EXPECT_EQ(device.CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        return primary;
    }
    static PcmFormat FormatOf(IDirectSoundBuffer& buffer) {
        WAVEFORMATEX format;
        EXPECT_EQ(buffer.GetFormat(&format, sizeof format, nullptr), DS_OK);
        return platform::FromWaveFormat(format);
    }
};

TEST_F(SoundDeviceTest, EnumerationListsTheDefaultFirstThenEveryDevice) {
    platform::ManualSoundSystem none;
    // Stands in for the sound service until the end of its scope, so the entry points reach this
    // system. The second replacement below is put on top of it and is undone first.
    SoundService::Replacement noDevice(none);
    // The default entry, with an empty guid, is listed even when there is no device at all.
    EXPECT_EQ(Enumerated(), (Listing{{"", "Padrão do sistema"}}));

    platform::ManualSoundSystem two({"Speakers", "Headset"});
    SoundService::Replacement twoDevices(two);
    EXPECT_EQ(
        Enumerated(),
        (Listing{{"", "Padrão do sistema"}, {"Speakers", "Speakers"}, {"Headset", "Headset"}}));

    // Three entries are available, but the callback returns false on the first. That ends the
    // listing early and still counts as success.
    int calls = 0;
    EXPECT_EQ(DirectSoundEnumerate([&](const std::string&, const std::string&) {
                  ++calls;
                  return false;
              }),
              DS_OK);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundDeviceTest, CreateOpensTheNamedOrTheDefaultDevice) {
    platform::ManualSoundSystem system({"Speakers"});
    SoundService::Replacement replacement(system);
    LPDIRECTSOUND device;
    EXPECT_EQ(DirectSoundCreate("Speakers", &device, nullptr), DS_OK);
    EXPECT_EQ(system.LastGuid(), "Speakers");
    // An empty guid asks for the default device and is handed on to the system unchanged.
    EXPECT_EQ(DirectSoundCreate("", &device, nullptr), DS_OK);
    EXPECT_EQ(system.LastGuid(), "");
    EXPECT_EQ(system.CreateCount(), 2);
    EXPECT_EQ(DirectSoundCreate("Gone", &device, nullptr), DSERR_NODRIVER);
    int outer = 0;
    // Aggregation is not supported, so a non-null outer pointer is refused even though the device
    // could be opened.
    EXPECT_EQ(DirectSoundCreate("", &device, &outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(DirectSoundCreate("", nullptr, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, WithoutSoundServiceTheEntryPointsFail) {
    platform::NoSoundSystem none;
    SoundService::Replacement replacement(none);
    LPDIRECTSOUND device;
    EXPECT_EQ(DirectSoundCreate("", &device, nullptr), DSERR_NODRIVER);
    // Having no sound service is an error, whereas a service without devices still lists the
    // default entry and returns DS_OK.
    EXPECT_EQ(DirectSoundEnumerate([](const std::string&, const std::string&) { return true; }),
              DSERR_NODRIVER);
}

TEST_F(SoundDeviceTest, LevelWindowAndSpeakerConfigAreRecorded) {
    ASSERT_EQ(system_.Create("", &device_), DS_OK);
    // Only the address of this variable is used, as a window handle to compare.
    int window = 0;
    EXPECT_EQ(device_->SetCooperativeLevel(&window, DSSCL_EXCLUSIVE), DS_OK);
    EXPECT_EQ(device_->SetSpeakerConfig(7), DS_OK);
    const auto device = system_.LastDevice();
    EXPECT_EQ(device->CooperativeLevel(), DSSCL_EXCLUSIVE);
    EXPECT_EQ(device->CooperativeWindow(), &window);
    EXPECT_EQ(device->SpeakerConfig(), 7u);
    // Neither 0 nor 4 is accepted as a level.
    EXPECT_EQ(device_->SetCooperativeLevel(&window, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetCooperativeLevel(&window, 4), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, PrimaryFormatIsTheDevicesOwnUntilSet) {
    // Set before the device is created, so that the device has this format from the start.
    system_.SetOwnFormat({48000, 2, 16});
    ASSERT_EQ(system_.Create("", &device_), DS_OK);
    auto primary = Primary(*device_);
    EXPECT_EQ(FormatOf(*primary), (PcmFormat{48000, 2, 16}));
    // Asking again gives the same primary buffer, not a second one.
    EXPECT_EQ(Primary(*device_), primary);

    // At the normal level the format cannot be set; playing opens the device's own format.
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    const WAVEFORMATEX wanted = platform::ToWaveFormat({22050, 1, 8});
    EXPECT_EQ(primary->SetFormat(&wanted), DSERR_PRIOLEVELNEEDED);
    // The refused SetFormat did not open the stream either; that is left to Play below.
    EXPECT_FALSE(system_.Stream().IsOpen());
    ASSERT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(system_.Stream().IsStarted());
    EXPECT_EQ(system_.Stream().Format(), (PcmFormat{48000, 2, 16}));
}

TEST_F(SoundDeviceTest, SetFormatOpensTheStreamAndGetFormatReturnsWhatWasGranted) {
    ASSERT_EQ(system_.Create("", &device_), DS_OK);
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    auto primary = Primary(*device_);
    const WAVEFORMATEX wanted = platform::ToWaveFormat({22050, 1, 8});
    ASSERT_EQ(primary->SetFormat(&wanted), DS_OK);
    EXPECT_EQ(system_.Stream().Format(), (PcmFormat{22050, 1, 8}));
    EXPECT_EQ(FormatOf(*primary), (PcmFormat{22050, 1, 8}));
    // Setting the format already in force succeeds without reopening the stream, so the open count
    // stays at 1.
    ASSERT_EQ(primary->SetFormat(&wanted), DS_OK);
    EXPECT_EQ(system_.Stream().OpenCount(), 1);

    platform::ManualSoundSystem stubborn;
    // This system grants one format whatever is asked. SetFormat still returns DS_OK, so a caller
    // learns the real format only from GetFormat.
    stubborn.GrantOnly({48000, 2, 16});
    LPDIRECTSOUND device;
    ASSERT_EQ(stubborn.Create("", &device), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    auto other = Primary(*device);
    ASSERT_EQ(other->SetFormat(&wanted), DS_OK);
    EXPECT_EQ(FormatOf(*other), (PcmFormat{48000, 2, 16}));
}

TEST_F(SoundDeviceTest, ReopeningTheStreamKeepsBuffersPlaying) {
    OpenDevice();
    // One second of 1000 Hz is a whole number of periods, so the loop joins without a jump that
    // would disturb the measurement.
    const auto tone = soundtest::Sine(kStereo16At44k, 1000, 44100);
    auto buffer = MakeBuffer(*device_, kStereo16At44k, 44100);
    soundtest::Write(*buffer, 0, soundtest::BytesOf(tone));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Equal formats pass the samples through unchanged; 100 stereo frames are 200 samples.
    EXPECT_EQ(Render(100), std::vector<std::int16_t>(tone.begin(), tone.begin() + 200));

    const WAVEFORMATEX mono48k = platform::ToWaveFormat({48000, 1, 16});
    // Changes both the rate and the channel count while the buffer plays. The stream must come
    // back started, without a new Play.
    ASSERT_EQ(primary_->SetFormat(&mono48k), DS_OK);
    ASSERT_TRUE(system_.Stream().IsStarted());
    const double hz = soundtest::MeasuredFrequency(RenderFloat(48000), 48000);
    // Playing the ring frame for frame at the new rate would give 1000 × 48000 ÷ 44100, about 1088
    // Hz, so this also checks the conversion between rates.
    EXPECT_NEAR(hz, 1000.0, 1.0);
}

TEST_F(SoundDeviceTest, BufferDescriptionsAreChecked) {
    ASSERT_EQ(system_.Create("", &device_), DS_OK);
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        std::uint32_t bytes;
        HRESULT expected;
    };
    const WAVEFORMATEX good = platform::ToWaveFormat(kStereo16At44k);
    // Copies the good format and changes one field, so the expected error can only come from that
    // field.
    auto with = [&](auto change) {
        WAVEFORMATEX format = good;
        change(format);
        return format;
    };
    // Formats that cannot be played give DSERR_BADFORMAT; fields that contradict each other and
    // bad sizes give DSERR_INVALIDPARAM. The three-channel and 24-bit formats have frames of 6
    // bytes, so 6000 bytes are 1000 whole frames and the size is not at fault.
    const Case cases[] = {
        {"16-bit stereo", good, 4000, DS_OK},
        {"8-bit mono at the lowest rate", platform::ToWaveFormat({100, 1, 8}), 100, DS_OK},
        {"16-bit at the highest rate", platform::ToWaveFormat({100000, 1, 16}), 200, DS_OK},
        {"not PCM", with([](auto& f) { f.wFormatTag = 3; }), 4000, DSERR_BADFORMAT},
        {"three channels", platform::ToWaveFormat({44100, 3, 16}), 6000, DSERR_BADFORMAT},
        {"24-bit", platform::ToWaveFormat({44100, 2, 24}), 6000, DSERR_BADFORMAT},
        {"rate too low", platform::ToWaveFormat({99, 2, 16}), 4000, DSERR_BADFORMAT},
        {"rate too high", platform::ToWaveFormat({100001, 2, 16}), 4000, DSERR_BADFORMAT},
        {"block align wrong", with([](auto& f) { f.nBlockAlign = 2; }), 4000, DSERR_INVALIDPARAM},
        {"byte rate wrong", with([](auto& f) { f.nAvgBytesPerSec = 1; }), 4000, DSERR_INVALIDPARAM},
        {"empty", good, 0, DSERR_INVALIDPARAM},
        {"less than a frame", good, 3, DSERR_INVALIDPARAM},
        {"too large", good, 0x10000000, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        DSBUFFERDESC desc;
        desc.dwSize = 36;
        desc.dwFlags = kChannelCaps;
        desc.dwBufferBytes = c.bytes;
        // The description only points to the format, which must still exist when CreateSoundBuffer
        // reads it. The case table outlives the loop.
        desc.lpwfxFormat = &c.format;
        LPDIRECTSOUNDBUFFER buffer;
        EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected) << c.what;
    }

    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwBufferBytes = 4000;
    LPDIRECTSOUNDBUFFER buffer;
    // Refused because no format was given; the size and the byte count are fine.
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.lpwfxFormat = &good;
    // The format is now valid, which leaves the short structure size as the only error. It is put
    // back to 36 before the next check for the same reason.
    desc.dwSize = 20;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.dwSize = 36;
    int outer = 0;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, &outer), DSERR_NOAGGREGATION);
    // The byte count and format are still set from the steps above, and a primary description may
    // not have them.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, PrimaryBufferOffersNoSamplesOfItsOwn) {
    ASSERT_EQ(system_.Create("", &device_), DS_OK);
    auto primary = Primary(*device_);
    void* region = nullptr;
    std::uint32_t bytes = 0;
    std::uint32_t cursor = 0;
    // The primary buffer stands for the output stream, so there is no memory to lock and no cursor
    // to read or move.
    EXPECT_EQ(primary->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->GetCurrentPosition(&cursor, nullptr), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->SetCurrentPosition(0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->SetVolume(0), DSERR_CONTROLUNAVAIL);
    // The primary buffer plays only with the looping flag, while a secondary buffer may also play
    // once.
    EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDPARAM);
    // Stopping a primary buffer that was not playing is no error.
    EXPECT_EQ(primary->Stop(), DS_OK);
}

TEST_F(SoundDeviceTest, DeviceLossMakesLockAndPlayReportTheBufferLost) {
    OpenDevice();
    auto buffer = MakeBuffer(*device_, kStereo16At44k, 1000);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    system_.Stream().SimulateRemoval();

    void* region = nullptr;
    std::uint32_t bytes = 0;
    // The buffer was made and played before the removal, so its loss must show in later calls. The
    // primary buffer reports it as well.
    EXPECT_EQ(buffer->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
    EXPECT_EQ(primary_->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
    // Stop and SetCurrentPosition still succeed on a lost buffer, so a program can run its usual
    // stop and rewind before it finds out from Lock or Play.
    EXPECT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(buffer->SetCurrentPosition(0), DS_OK);

    // While the device is away no buffer can be made; once it is back the stream reopens,
    // new buffers play and the old ones stay lost.
    const WAVEFORMATEX format = platform::ToWaveFormat(kStereo16At44k);
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = kChannelCaps;
    desc.dwBufferBytes = 4000;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER fresh;
    // The description is valid, as the same one succeeds after the reconnection. The error is due
    // only to the missing device.
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &fresh, nullptr), DSERR_NODRIVER);
    system_.Stream().Reconnect();
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &fresh, nullptr), DS_OK);
    // 2000 samples are 1000 stereo frames, or 4000 bytes, which fills the new buffer completely.
    soundtest::Write(*fresh, 0, soundtest::BytesOf(std::vector<std::int16_t>(2000, 500)));
    ASSERT_EQ(fresh->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Neither SetFormat nor a Play on the primary buffer is called again: the reopened stream
    // plays the new buffer as it is. 10 frames are 20 samples.
    EXPECT_EQ(Render(10), std::vector<std::int16_t>(20, 500));
    // Reconnecting does not revive a lost buffer; a program has to make a new one.
    EXPECT_EQ(buffer->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
}

}  // namespace
