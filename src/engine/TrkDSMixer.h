#pragma once
// The output side of the sample mixer: opens the selected output device when a channel first
// needs it, with its cooperative level, primary format and speaker configuration, releases it
// again on Close, and keeps the registry of the channels made on it.
//
// Main thread only; the mixer has no lock.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dsound/DSound.h"

class TrkDSMixerChannel;

enum TacahLevel { lNormal, lPriority, lExclusive };
// The sample width is 8 shifted left by the value's ordinal.
enum TacahBitsPerSample { bs8Bit, bs16Bit };

class TrkDSMixer {
  public:
    TrkDSMixer();
    // Closes the device, then destroys every channel still registered.
    virtual ~TrkDSMixer();
    TrkDSMixer(const TrkDSMixer&) = delete;
    TrkDSMixer& operator=(const TrkDSMixer&) = delete;

    // The process-wide device list (DeviceList.h). DeviceNames raises for an index outside it.
    std::int32_t DeviceCount() const;
    std::string DeviceNames(std::int32_t index) const;

    // The device Open uses. A value outside the device list is ignored; a new value takes
    // effect at the next Open.
    std::int32_t DeviceIndex() const { return deviceIndex_; }
    void SetDeviceIndex(std::int32_t value);

    // Primary format, taken at the next Open; Open stores back what the device granted.
    bool Stereo() const { return stereo_; }
    void SetStereo(bool value) { stereo_ = value; }
    // Written values are clamped to 100 … 100000 Hz.
    std::int32_t Frequency() const { return frequency_; }
    void SetFrequency(std::int32_t value);
    TacahBitsPerSample BitsPerSample() const { return bitsPerSample_; }
    void SetBitsPerSample(TacahBitsPerSample value) { bitsPerSample_ = value; }

    TacahLevel Level() const { return level_; }
    void SetLevel(TacahLevel value) { level_ = value; }

    // While open, a new value goes to the device first and is kept only if it took it.
    std::uint32_t SpeakerConfig() const { return speakerConfig_; }
    void SetSpeakerConfig(std::uint32_t value);

    // Opens the device; does nothing while it is open. Errors raise EDirectXError (or the
    // list's error when there is no device) and leave what was made so far.
    void Open();
    // Releases every channel's buffer, the primary buffer and the device.
    void Close();
    bool IsOpen() const { return device_ != nullptr; }
    // Opens the device if need be and hands out a new reference to it.
    LPDIRECTSOUND DirectSoundObject();

    // Called by the channels at the end of their construction and first in their destruction.
    // A channel is looked for from the end: channels freed last made first leave at once.
    void AddChannel(TrkDSMixerChannel* channel);
    void RemoveChannel(TrkDSMixerChannel* channel);
    const std::vector<TrkDSMixerChannel*>& Channels() const { return channels_; }

  protected:
    // Called right after the device object was made by Open and after Close released it.
    virtual void DeviceChanged() {}

  private:
    void* WindowHandle();
    std::uint32_t CooperativeLevel() const;
    void CreatePrimaryBuffer();
    void SetPrimaryFormat();

    LPDIRECTSOUND device_;
    LPDIRECTSOUNDBUFFER primary_;
    bool stereo_ = true;
    std::int32_t deviceIndex_ = 0;
    std::int32_t frequency_ = 44100;
    void* windowHandle_ = nullptr;
    std::uint32_t speakerConfig_ = DSSPEAKER_STEREO;
    TacahBitsPerSample bitsPerSample_ = bs16Bit;
    TacahLevel level_ = lPriority;
    std::vector<TrkDSMixerChannel*> channels_;
};
