/*
 * Answers sound calls from the script and notes them in the log, both held by FakeSoundSystem.
 * Create hands out a device, whose CreateSoundBuffer hands out a primary buffer; both keep a
 * reference to the system, so it must outlive them. Results are read from the script at each call,
 * so a change takes effect at once, but a buffer copies ownFormat when it is made.
 */
#include "support/mixer_fake_sound.h"

#include <memory>

namespace {

// Holds a current format that SetFormat may change and GetFormat reports. Calls on sample data or
// the cursor are refused with DSERR_INVALIDCALL, volume and pan with DSERR_CONTROLUNAVAIL.
class FakePrimaryBuffer : public IDirectSoundBuffer {
  public:
    explicit FakePrimaryBuffer(FakeSoundSystem& system)
        : system_(system), format_(system.script.ownFormat) {}

    HRESULT GetFormat(WAVEFORMATEX* format, std::uint32_t, std::uint32_t*) override {
        // Counted before the scripted result is looked at, so failed reads show in the log too.
        ++system_.log.formatReads;
        if (system_.script.getFormatResult != DS_OK) return system_.script.getFormatResult;
        *format = format_;
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        // The request is logged even when it is then refused, in which case format_ stays as it
        // was.
        system_.log.formatsSet.push_back(*format);
        if (system_.script.setFormatResult != DS_OK) return system_.script.setFormatResult;
        // A grantOnly with a rate wins over the request: asked for 44100 with grantOnly at 48000,
        // the call still returns DS_OK, and only a GetFormat afterwards shows the 48000.
        format_ = system_.script.grantOnly.nSamplesPerSec ? system_.script.grantOnly : *format;
        return DS_OK;
    }
    HRESULT Play(std::uint32_t, std::uint32_t, std::uint32_t flags) override {
        system_.log.primaryPlayFlags.push_back(flags);
        return DS_OK;
    }
    HRESULT Stop() override { return DS_OK; }
    HRESULT GetCurrentPosition(std::uint32_t*, std::uint32_t*) override {
        return DSERR_INVALIDCALL;
    }
    HRESULT SetCurrentPosition(std::uint32_t) override { return DSERR_INVALIDCALL; }
    HRESULT Lock(std::uint32_t, std::uint32_t, void**, std::uint32_t*, void**, std::uint32_t*,
                 std::uint32_t) override {
        return DSERR_INVALIDCALL;
    }
    HRESULT Unlock(void*, std::uint32_t, void*, std::uint32_t) override {
        return DSERR_INVALIDCALL;
    }
    HRESULT SetVolume(std::int32_t) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetPan(std::int32_t) override { return DSERR_CONTROLUNAVAIL; }

  private:
    FakeSoundSystem& system_;
    WAVEFORMATEX format_;
};

class FakeDevice : public IDirectSound {
  public:
    explicit FakeDevice(FakeSoundSystem& system) : system_(system) {}
    // Runs when the last shared pointer to the device goes, which makes the release visible in the
    // log.
    ~FakeDevice() override { ++system_.log.releasedDevices; }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer,
                              void*) override {
        // Each call overwrites the last description, also when the script then refuses the buffer
        // and *buffer is left untouched.
        system_.log.primaryDesc = *desc;
        if (system_.script.createBufferResult != DS_OK) return system_.script.createBufferResult;
        *buffer = std::make_shared<FakePrimaryBuffer>(system_);
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(void* window, std::uint32_t level) override {
        system_.log.window = window;
        system_.log.level = level;
        return system_.script.cooperativeLevelResult;
    }
    HRESULT SetSpeakerConfig(std::uint32_t config) override {
        system_.log.speakerConfigs.push_back(config);
        return system_.script.speakerConfigResult;
    }

  private:
    FakeSoundSystem& system_;
};

}  // namespace

HRESULT FakeSoundSystem::Enumerate(const LPDSENUMCALLBACK& callback) {
    if (script.enumerateResult != DS_OK) return script.enumerateResult;
    // A callback that returns false ends the listing, here before any scripted device, and the
    // result is still DS_OK.
    if (!callback("", "Default device")) return DS_OK;
    for (const auto& [guid, description] : script.devices) {
        if (!callback(guid, description)) break;
    }
    return DS_OK;
}

HRESULT FakeSoundSystem::Create(const std::string& guid, LPDIRECTSOUND* device) {
    // Counts attempts, not devices: a scripted failure raises it too.
    ++log.creates;
    log.guid = guid;
    if (script.createResult != DS_OK) return script.createResult;
    *device = std::make_shared<FakeDevice>(*this);
    return DS_OK;
}
