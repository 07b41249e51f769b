/*
 * Opens the chosen DirectSound device on demand, sets up its primary buffer and closes it again,
 * while keeping a list of the channels that play on it. Channels reach the device through
 * DirectSoundObject, which calls Open first. Open works in a fixed order: device, cooperative
 * level, primary buffer, format, speaker setup. Close goes the other way and makes the channels
 * drop their buffers before the device is released.
 */
#include "engine/TrkDSMixer.h"

#include <algorithm>
#include <iterator>

#include "engine/DeviceList.h"
#include "engine/DirectXError.h"
#include "engine/TrkDSMixerChannel.h"
#include "platform/dsound/SoundSystem.h"

namespace {

constexpr std::int32_t kMinFrequency = 100;
constexpr std::int32_t kMaxFrequency = 100000;

// What Windows' desktop window handle stands for: the cooperative level only records it.
int desktopWindow;

// Entry `index` of a device list, with the list's index error.
const std::string& DeviceEntry(const std::vector<std::string>& list, std::int32_t index) {
    if (list.empty()) throw Exception("No sound output device was found.");
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

TrkDSMixer::TrkDSMixer() = default;

TrkDSMixer::~TrkDSMixer() {
    // Buffers and device go first, so the channels destroyed below have no sound buffer left to
    // stop.
    Close();
    // A channel's destruction takes it out of the registry.
    while (!channels_.empty()) delete channels_.back();
}

std::int32_t TrkDSMixer::DeviceCount() const {
    return static_cast<std::int32_t>(DeviceDescriptions.size());
}

std::string TrkDSMixer::DeviceNames(std::int32_t index) const {
    return DeviceEntry(DeviceDescriptions, index);
}

void TrkDSMixer::SetDeviceIndex(std::int32_t value) {
    if (value >= 0 && static_cast<std::size_t>(value) < DeviceGuids.size()) deviceIndex_ = value;
}

void TrkDSMixer::SetFrequency(std::int32_t value) {
    frequency_ = std::clamp(value, kMinFrequency, kMaxFrequency);
}

void TrkDSMixer::SetSpeakerConfig(std::uint32_t value) {
    if (device_) CheckDirectXResult(device_->SetSpeakerConfig(value));
    speakerConfig_ = value;
}

void TrkDSMixer::Open() {
    if (device_) return;
    if (!platform::Service<platform::SoundSystem>::Get().Assigned()) {
        throw EDirectXError("DirectSoundCreate pointer not assigned.", 0);
    }
    const std::string& guid = DeviceEntry(DeviceGuids, deviceIndex_);
    LPDIRECTSOUND device;
    CheckDirectXResult(DirectSoundCreate(guid, &device, nullptr));
    // Stored only after creation succeeded, so a failed DirectSoundCreate leaves the mixer closed
    // and the next Open tries again.
    device_ = std::move(device);
    DeviceChanged();
    // Must come before the primary format is set, because DirectSound ties the right to change it
    // to the cooperative level.
    CheckDirectXResult(device_->SetCooperativeLevel(WindowHandle(), CooperativeLevel()));
    CreatePrimaryBuffer();
    // At normal level DirectSound refuses a format change, so the primary buffer keeps the format
    // it has.
    if (level_ != lNormal) SetPrimaryFormat();
    SetSpeakerConfig(speakerConfig_);
    primary_->Play(0, 0, DSBPLAY_LOOPING);  // not tested: the channels' buffers play regardless
}

void TrkDSMixer::Close() {
    for (TrkDSMixerChannel* channel : channels_) channel->ReleaseBuffer();
    primary_.reset();
    // DeviceChanged is called only if a device was open, so closing twice does not notify twice.
    if (device_) {
        device_.reset();
        DeviceChanged();
    }
}

LPDIRECTSOUND TrkDSMixer::DirectSoundObject() {
    Open();
    return device_;
}

void TrkDSMixer::AddChannel(TrkDSMixerChannel* channel) {
    channels_.push_back(channel);
}

// Looked for from the end, where the channel freed is when channels go last made first (as
// at close), so freeing them all takes time linear in their number.
void TrkDSMixer::RemoveChannel(TrkDSMixerChannel* channel) {
    const auto found = std::find(channels_.rbegin(), channels_.rend(), channel);
    // A reverse iterator's base() points one element further on, hence the step first: for the
    // last channel, found.base() is end() and std::next(found).base() is the channel itself.
    if (found != channels_.rend()) channels_.erase(std::next(found).base());
}

void* TrkDSMixer::WindowHandle() {
    if (!windowHandle_) windowHandle_ = &desktopWindow;
    return windowHandle_;
}

std::uint32_t TrkDSMixer::CooperativeLevel() const {
    switch (level_) {
        case lNormal:
            return DSSCL_NORMAL;
        case lExclusive:
            return DSSCL_EXCLUSIVE;
        default:
            return DSSCL_PRIORITY;
    }
}

void TrkDSMixer::CreatePrimaryBuffer() {
    // Size and format stay zero, as DirectSound demands for a primary buffer.
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    CheckDirectXResult(device_->CreateSoundBuffer(&desc, &primary_, nullptr));
}

// Asks for the configured format and takes over what the device granted.
void TrkDSMixer::SetPrimaryFormat() {
    WAVEFORMATEX format{};
    CheckDirectXResult(primary_->GetFormat(&format, sizeof(format), nullptr));
    format.nChannels = stereo_ ? 2 : 1;
    format.wBitsPerSample = static_cast<std::uint16_t>(8 << bitsPerSample_);
    format.nSamplesPerSec = static_cast<std::uint32_t>(frequency_);
    // 16 bits and 2 channels make 4 bytes per frame, and at 44100 Hz 176400 bytes per second.
    format.nBlockAlign = static_cast<std::uint16_t>(format.wBitsPerSample * format.nChannels / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    CheckDirectXResult(primary_->SetFormat(&format));

    CheckDirectXResult(primary_->GetFormat(&format, sizeof(format), nullptr));
    stereo_ = format.nChannels == 2;
    // The inverse of the shift above: 8 / 16 gives 0 (bs8Bit), 16 / 16 gives 1 (bs16Bit).
    bitsPerSample_ = static_cast<TacahBitsPerSample>(format.wBitsPerSample / 16);
    frequency_ = static_cast<std::int32_t>(format.nSamplesPerSec);
}
