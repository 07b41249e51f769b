#pragma once
// The main window's mixer: a TrkDSMixer whose output is recorded. The recorder follows the
// device: each device the mixer opens is recorded from its creation on, before any of its
// sound plays (record/Recorder.h says what becomes of a take across devices).

#include <cstdint>
#include <memory>

#include "engine/TrkDSMixer.h"
#include "record/Recorder.h"

class RecordingMixer : public TrkDSMixer {
  public:
    RecordingMixer() = default;
    // Ends the recording while the device still exists.
    ~RecordingMixer() override;

    // Starts recording, keeping the last `retroMinutes` minutes; once only.
    void StartRecorder(std::uint32_t retroMinutes);
    // Null before StartRecorder.
    record::Recorder* Recorder() { return recorder_.get(); }

  protected:
    void DeviceChanged() override;

  private:
    std::unique_ptr<record::Recorder> recorder_;
};
