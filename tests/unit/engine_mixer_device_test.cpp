// The mixer device against a scripted sound service: the device list, opening with level,
// primary format and speaker configuration, closing, and the settings' clamps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rkDSMixer.h"
#include "support/mixer_fake_sound.h"

namespace {

// Notes whether the device existed at each DeviceChanged.
class RecordingMixer : public TrkDSMixer {
  public:
    // One entry per notification, in order, so opening and then closing leaves {true, false}.
    std::vector<bool> changes;

  protected:
    void DeviceChanged() override { changes.push_back(IsOpen()); }
};

// The fixture puts a scripted sound service in place of the real one and records what the mixer
// asks of it. Tests set the script, act on the mixer, then read the log.
class MixerDeviceTest : public testing::Test {
  protected:
    // The script must be filled before the module is initialized, because that is when the devices
    // are enumerated into the shared lists; a later change to the script shows only after
    // Reenumerate.
    void SetUp() override {
        sound_.script.devices = {{"{GUID-1}", "Speakers"}, {"{GUID-2}", "Headset"}};
        rkDSMixerInitialize();
    }
    // Runs before the members are destroyed, so the mixer and the fake service still exist here. A
    // test may already have finalized the module itself, so a second call has to be harmless.
    void TearDown() override { rkDSMixerFinalize(); }
    // The device list made again from the current script.
    void Reenumerate() {
        rkDSMixerFinalize();
        rkDSMixerInitialize();
    }

    // Declaration order matters: the fake must exist before it is installed, and the mixer,
    // declared last, is destroyed first, while the fake is still in place.
    FakeSoundSystem sound_;
    platform::Service<platform::SoundSystem>::Replacement soundService_{sound_};
    RecordingMixer mixer_;
};

// Returns the error by value so that a test can check both code and message. Any other exception
// type passes through and fails the test.
template <typename Action>
EDirectXError CaughtDirectXError(Action action) {
    try {
        action();
    } catch (const EDirectXError& error) {
        return error;
    }
    // ASSERT macros need a void function, so the failure is recorded here and an error with code 0
    // is returned to let the caller go on.
    ADD_FAILURE() << "no EDirectXError raised";
    return EDirectXError("", 0);
}

}  // namespace

TEST_F(MixerDeviceTest, StartsClosedWithItsDefaults) {
    EXPECT_FALSE(mixer_.IsOpen());
    EXPECT_TRUE(mixer_.Stereo());
    EXPECT_EQ(mixer_.DeviceIndex(), 0);
    EXPECT_EQ(mixer_.Frequency(), 44100);
    EXPECT_EQ(mixer_.SpeakerConfig(), 4u);
    EXPECT_EQ(mixer_.BitsPerSample(), bs16Bit);
    EXPECT_EQ(mixer_.Level(), lPriority);
    EXPECT_TRUE(mixer_.Channels().empty());
    EXPECT_EQ(sound_.log.creates, 0);  // lazily: no device until a channel needs one
}

// The two scripted devices follow a default entry with an empty GUID, giving three entries; index
// 2 is therefore the second scripted device, "Headset".
TEST_F(MixerDeviceTest, DeviceListHasTheDefaultFirstThenEveryDevice) {
    EXPECT_EQ(DeviceGuids, (std::vector<std::string>{"", "{GUID-1}", "{GUID-2}"}));
    ASSERT_EQ(mixer_.DeviceCount(), 3);
    EXPECT_EQ(mixer_.DeviceNames(0), "Default device");
    EXPECT_EQ(mixer_.DeviceNames(2), "Headset");
    // The nearest indexes on either side of the valid range 0 to 2.
    for (int outside : {-1, 3}) {
        try {
            mixer_.DeviceNames(outside);
            ADD_FAILURE() << "index " << outside;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "List index out of bounds (" + std::to_string(outside) + ")");
        }
    }
    rkDSMixerFinalize();
    EXPECT_EQ(mixer_.DeviceCount(), 0);
}

// Enumeration already succeeded once in SetUp, so the failing result takes effect only when the
// list is made again.
TEST_F(MixerDeviceTest, FailedEnumerationRaises) {
    sound_.script.enumerateResult = DSERR_NODRIVER;
    const EDirectXError error = CaughtDirectXError([&] { Reenumerate(); });
    EXPECT_EQ(error.ErrorCode(), DSERR_NODRIVER);
    EXPECT_EQ(error.Message(), "No sound driver is available for use.");
}

// Follows one Open through its steps: create the device, set the level, make the primary buffer,
// negotiate its format, send the speaker configuration and start the buffer looping.
TEST_F(MixerDeviceTest, OpenSetsLevelPrimaryFormatAndSpeakers) {
    sound_.script.ownFormat.wFormatTag = 0xFFFE;  // kept as read
    sound_.script.ownFormat.cbSize = 22;
    mixer_.Open();

    ASSERT_TRUE(mixer_.IsOpen());
    EXPECT_EQ(sound_.log.creates, 1);
    EXPECT_EQ(sound_.log.guid, "");
    EXPECT_EQ(mixer_.changes, (std::vector<bool>{true}));
    EXPECT_NE(sound_.log.window, nullptr);
    EXPECT_EQ(sound_.log.level, DSSCL_PRIORITY);
    EXPECT_EQ(sound_.log.primaryDesc.dwSize, 36u);
    EXPECT_EQ(sound_.log.primaryDesc.dwFlags, DSBCAPS_PRIMARYBUFFER);
    // DirectSound wants a zero size and no format in the description of a primary buffer; the
    // format is set by a separate call afterwards.
    EXPECT_EQ(sound_.log.primaryDesc.dwBufferBytes, 0u);
    EXPECT_EQ(sound_.log.primaryDesc.lpwfxFormat, nullptr);

    ASSERT_EQ(sound_.log.formatsSet.size(), 1u);
    const WAVEFORMATEX& asked = sound_.log.formatsSet[0];
    EXPECT_EQ(asked.wFormatTag, 0xFFFE);
    EXPECT_EQ(asked.cbSize, 22);
    EXPECT_EQ(asked.nChannels, 2);
    EXPECT_EQ(asked.wBitsPerSample, 16);
    EXPECT_EQ(asked.nSamplesPerSec, 44100u);
    // Both derived fields must agree with the rest: 2 channels of 16 bits make 4 bytes a block,
    // and 44100 blocks a second make 176400 bytes.
    EXPECT_EQ(asked.nBlockAlign, 4);
    EXPECT_EQ(asked.nAvgBytesPerSec, 176400u);
    // One read supplies the fields the mixer keeps, such as the tag and cbSize; the other fetches
    // what the device really granted.
    EXPECT_EQ(sound_.log.formatReads, 2);

    EXPECT_EQ(sound_.log.speakerConfigs, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(sound_.log.primaryPlayFlags, (std::vector<std::uint32_t>{DSBPLAY_LOOPING}));
}

TEST_F(MixerDeviceTest, OpenAsksForTheSettingsAndTakesOverWhatWasGranted) {
    mixer_.SetStereo(false);
    mixer_.SetBitsPerSample(bs8Bit);
    mixer_.SetFrequency(11025);
    // The device grants this whatever is asked, so the mixer's settings must end up as stereo, 16
    // bits and 48000, not the mono, 8 bits and 11025 it requested.
    sound_.script.grantOnly = {WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    mixer_.Open();

    const WAVEFORMATEX& asked = sound_.log.formatsSet.at(0);
    EXPECT_EQ(asked.nChannels, 1);
    EXPECT_EQ(asked.wBitsPerSample, 8);
    EXPECT_EQ(asked.nSamplesPerSec, 11025u);
    EXPECT_EQ(asked.nBlockAlign, 1);
    EXPECT_EQ(asked.nAvgBytesPerSec, 11025u);
    EXPECT_TRUE(mixer_.Stereo());
    EXPECT_EQ(mixer_.BitsPerSample(), bs16Bit);
    EXPECT_EQ(mixer_.Frequency(), 48000);
}

// At the normal level the primary format is neither read nor set, so the mixer's own frequency
// survives; the other two levels set it once. The primary buffer is started in all three cases.
TEST_F(MixerDeviceTest, LevelsGoToTheDeviceAndNormalLeavesTheFormatAlone) {
    struct Case {
        TacahLevel level;
        std::uint32_t expected;
        std::size_t formatsSet;
    };
    for (const Case& c : {Case{lNormal, DSSCL_NORMAL, 0}, Case{lPriority, DSSCL_PRIORITY, 1},
                          Case{lExclusive, DSSCL_EXCLUSIVE, 1}}) {
        SCOPED_TRACE(c.expected);
        // A new service and mixer each round keep the log counts from adding up across levels.
        FakeSoundSystem sound;
        platform::Service<platform::SoundSystem>::Replacement soundService(sound);
        TrkDSMixer mixer;
        mixer.SetLevel(c.level);
        mixer.SetFrequency(22050);
        mixer.Open();
        EXPECT_EQ(sound.log.level, c.expected);
        EXPECT_EQ(sound.log.formatsSet.size(), c.formatsSet);
        if (c.level == lNormal) {
            EXPECT_EQ(sound.log.formatReads, 0);
            EXPECT_EQ(mixer.Frequency(), 22050);  // not the device's 48000
        }
        EXPECT_EQ(sound.log.primaryPlayFlags.size(), 1u);
    }
}

TEST_F(MixerDeviceTest, SecondOpenDoesNothing) {
    mixer_.Open();
    mixer_.Open();
    EXPECT_EQ(sound_.log.creates, 1);
    // Both calls must hand back the device already open; the unchanged create count below confirms
    // it.
    EXPECT_EQ(mixer_.DirectSoundObject(), mixer_.DirectSoundObject());
    EXPECT_EQ(sound_.log.creates, 1);
}

TEST_F(MixerDeviceTest, DirectSoundObjectOpensTheDevice) {
    const LPDIRECTSOUND device = mixer_.DirectSoundObject();
    EXPECT_TRUE(device);
    EXPECT_TRUE(mixer_.IsOpen());
    EXPECT_EQ(sound_.log.creates, 1);
}

TEST_F(MixerDeviceTest, CloseReleasesAndReportsOnlyWhenOpen) {
    mixer_.Close();
    EXPECT_TRUE(mixer_.changes.empty());

    mixer_.Open();
    mixer_.Close();
    EXPECT_FALSE(mixer_.IsOpen());
    EXPECT_EQ(sound_.log.releasedDevices, 1);
    // The false entry shows that the device is already gone when DeviceChanged runs on closing.
    EXPECT_EQ(mixer_.changes, (std::vector<bool>{true, false}));

    mixer_.Close();
    EXPECT_EQ(mixer_.changes.size(), 2u);
    mixer_.Open();  // the next Open makes a new device
    EXPECT_EQ(sound_.log.creates, 2);
}

// An index outside the list is ignored, not clamped. The cases share one mixer, so their order
// counts: after 1 is stored, writing -1 or 3 leaves 1 in place.
TEST_F(MixerDeviceTest, DeviceIndexTakesOnlyListedDevices) {
    struct Case {
        std::int32_t written;
        std::int32_t expected;
    };
    for (const Case& c : {Case{1, 1}, Case{-1, 1}, Case{3, 1}, Case{2, 2}, Case{0, 0}}) {
        mixer_.SetDeviceIndex(c.written);
        EXPECT_EQ(mixer_.DeviceIndex(), c.expected) << "written " << c.written;
    }
}

TEST_F(MixerDeviceTest, OpenUsesTheSelectedDeviceFromTheNextOpenOn) {
    mixer_.Open();
    mixer_.SetDeviceIndex(2);
    EXPECT_EQ(sound_.log.guid, "");  // an open device stays
    mixer_.Close();
    mixer_.Open();
    EXPECT_EQ(sound_.log.guid, "{GUID-2}");
}

// Values are pulled to the nearer end of 100 to 100000, both ends included: 50 becomes 100 and
// 100001 becomes 100000.
TEST_F(MixerDeviceTest, FrequencyIsClamped) {
    struct Case {
        std::int32_t written;
        std::int32_t expected;
    };
    for (const Case& c : {Case{50, 100}, Case{-5, 100}, Case{100, 100}, Case{44100, 44100},
                          Case{100000, 100000}, Case{100001, 100000}}) {
        mixer_.SetFrequency(c.written);
        EXPECT_EQ(mixer_.Frequency(), c.expected) << "written " << c.written;
    }
}

// While closed, the value is only stored and goes out with the next Open, hence the 5 in the log
// before the 6.
TEST_F(MixerDeviceTest, SpeakerConfigGoesToAnOpenDeviceFirst) {
    mixer_.SetSpeakerConfig(5);
    EXPECT_TRUE(sound_.log.speakerConfigs.empty());
    EXPECT_EQ(mixer_.SpeakerConfig(), 5u);

    mixer_.Open();
    mixer_.SetSpeakerConfig(6);
    EXPECT_EQ(sound_.log.speakerConfigs, (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(mixer_.SpeakerConfig(), 6u);

    sound_.script.speakerConfigResult = DSERR_INVALIDPARAM;
    EXPECT_EQ(CaughtDirectXError([&] { mixer_.SetSpeakerConfig(7); }).ErrorCode(),
              DSERR_INVALIDPARAM);
    // The device is asked before the setting is stored, so the refused 7 leaves 6 behind.
    EXPECT_EQ(mixer_.SpeakerConfig(), 6u);
}

TEST_F(MixerDeviceTest, FailedCreateLeavesTheMixerClosed) {
    sound_.script.createResult = DSERR_ALLOCATED;
    EXPECT_EQ(CaughtDirectXError([&] { mixer_.Open(); }).ErrorCode(), DSERR_ALLOCATED);
    EXPECT_FALSE(mixer_.IsOpen());
    EXPECT_TRUE(mixer_.changes.empty());
}

// The format comes after creation and before the speakers, so this failure leaves an open device
// that never received a speaker configuration.
TEST_F(MixerDeviceTest, FailureAfterCreateKeepsTheDeviceWithoutRollBack) {
    sound_.script.setFormatResult = DSERR_BADFORMAT;
    const EDirectXError error = CaughtDirectXError([&] { mixer_.Open(); });
    EXPECT_EQ(error.ErrorCode(), DSERR_BADFORMAT);
    EXPECT_EQ(error.Message(), "The specified wave format is not supported.");
    EXPECT_TRUE(mixer_.IsOpen());
    mixer_.Open();  // does nothing, though the format was never set
    EXPECT_EQ(sound_.log.creates, 1);
    EXPECT_TRUE(sound_.log.speakerConfigs.empty());
}

// Two different failures: with no sound service the create function itself is missing, while with
// a service but an empty list there is no device to choose.
TEST_F(MixerDeviceTest, EmptyDeviceListFailsOpenBeforeAnyCall) {
    {
        platform::NoSoundSystem none;  // no sound service: the lists stay empty
        platform::Service<platform::SoundSystem>::Replacement noSoundService(none);
        Reenumerate();
        EXPECT_EQ(mixer_.DeviceCount(), 0);
        const EDirectXError missing = CaughtDirectXError([&] { mixer_.Open(); });
        EXPECT_EQ(missing.Message(), "DirectSoundCreate pointer not assigned.");
        EXPECT_EQ(missing.ErrorCode(), 0);
    }
    // Leaving the block put the scripted service back, but nothing enumerated again, so the device
    // list is still empty.
    try {
        mixer_.Open();
        ADD_FAILURE() << "opened without a device";
    } catch (const EDirectXError&) {
        ADD_FAILURE() << "a DirectSound error without a DirectSound call";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "No sound output device was found.");
    }
    EXPECT_EQ(sound_.log.creates, 0);
}
