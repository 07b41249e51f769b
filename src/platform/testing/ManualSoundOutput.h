#pragma once
// The test back end of the sound output: a sound service whose devices behave like the real
// ones (same buffers, same mixer, same result codes) but whose stream the test drives.
//
//     platform::ManualSoundSystem sound({"Speakers"});
//     platform::Service<platform::SoundSystem>::Replacement replacement(sound);
//     ... open the mixer (DirectSoundCreate now opens manual devices), play buffers ...
//     auto samples = sound.Stream().RenderInt16(512);  // 512 frames, interleaved
//
// Render moves every playing buffer by exactly that many frames, so cursors and samples can
// be checked exactly. A stop or a cursor jump of a playing buffer fades the sound out over
// kFadeOutMs (MixerVoice.h) instead of cutting it: expect that many frames of decaying sound
// after it. SimulateRemoval takes the device away: its buffers then answer Lock and Play with
// DSERR_BUFFERLOST.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dsound/SoundDevice.h"
#include "platform/dsound/SoundSystem.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/testing/ManualStreamBackend.h"

namespace platform {

class ManualSoundSystem : public SoundSystem {
  public:
    // `deviceNames`: the devices listed after the system default; each name is also its
    // identifier.
    explicit ManualSoundSystem(std::vector<std::string> deviceNames = {});

    HRESULT Enumerate(const LPDSENUMCALLBACK& callback) override;
    // Opens the default (empty identifier) or a listed device; DSERR_NODRIVER otherwise.
    HRESULT Create(const std::string& guid, LPDIRECTSOUND* device) override;

    // The devices' own format, their stream's format until one is set (48000 Hz, stereo,
    // 16-bit unless changed). Applies to devices created afterwards.
    void SetOwnFormat(const PcmFormat& format);
    // Devices created afterwards grant only `format`, whatever their primary buffer asks.
    void GrantOnly(const PcmFormat& format);

    int CreateCount() const;
    std::string LastGuid() const;
    // The device created last, while anyone still holds it; null otherwise.
    std::shared_ptr<SoundDevice> LastDevice() const;
    // The stream of the device created last. Throws std::logic_error before any Create.
    ManualStreamBackend& Stream() const;

  private:
    mutable std::mutex mutex_;
    const std::vector<std::string> deviceNames_;
    PcmFormat ownFormat_{48000, 2, 16};
    std::optional<PcmFormat> grantOnly_;
    int creates_ = 0;
    std::string lastGuid_;
    std::weak_ptr<SoundDevice> lastDevice_;
    std::shared_ptr<ManualStreamBackend> lastStream_;
};

}  // namespace platform
