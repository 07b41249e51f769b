#pragma once
// A scripted sound service for the mixer device's tests: it records every call the mixer makes
// on the device and its primary buffer, answers with the results a test sets, and grants a
// chosen primary format.

#include <string>
#include <utility>
#include <vector>

#include "platform/dsound/SoundSystem.h"

struct FakeSoundScript {
    // The devices listed after the default (identifier, description).
    std::vector<std::pair<std::string, std::string>> devices;
    HRESULT enumerateResult = DS_OK;
    HRESULT createResult = DS_OK;
    HRESULT cooperativeLevelResult = DS_OK;
    HRESULT createBufferResult = DS_OK;
    HRESULT getFormatResult = DS_OK;
    HRESULT setFormatResult = DS_OK;
    HRESULT speakerConfigResult = DS_OK;
    // What the primary buffer reports before a SetFormat, and grants after one. A zero rate
    // grants whatever was asked.
    WAVEFORMATEX ownFormat{WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    WAVEFORMATEX grantOnly{};
};

struct FakeSoundLog {
    int creates = 0;
    int releasedDevices = 0;
    std::string guid;
    void* window = nullptr;
    std::uint32_t level = 0;
    DSBUFFERDESC primaryDesc{};
    int formatReads = 0;
    std::vector<WAVEFORMATEX> formatsSet;
    std::vector<std::uint32_t> speakerConfigs;
    std::vector<std::uint32_t> primaryPlayFlags;
};

class FakeSoundSystem : public platform::SoundSystem {
  public:
    HRESULT Enumerate(const LPDSENUMCALLBACK& callback) override;
    HRESULT Create(const std::string& guid, LPDIRECTSOUND* device) override;

    FakeSoundScript script;
    FakeSoundLog log;
};
