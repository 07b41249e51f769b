/*
 * Hands the recorder the mixer's current device, or null while the mixer is closed.
 */
#include "app/RecordingMixer.h"

#include "platform/dsound/SoundDevice.h"

RecordingMixer::~RecordingMixer() {
    recorder_.reset();
}

void RecordingMixer::StartRecorder(std::uint32_t retroMinutes) {
    recorder_ = std::make_unique<record::Recorder>(retroMinutes);
    // Picks up a device that is already open.
    DeviceChanged();
}

void RecordingMixer::DeviceChanged() {
    if (!recorder_) return;
    recorder_->Attach(
        IsOpen() ? std::dynamic_pointer_cast<platform::SoundDevice>(DirectSoundObject()) : nullptr);
}
