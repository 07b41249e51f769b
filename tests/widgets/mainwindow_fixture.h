#pragma once
// The main window's test surroundings: a program folder of its own with sound files and a key
// map written at test time, the engine started on manual sound devices under virtual time (or
// on no sound service at all), and the rendered output of the device opened last.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/uRotinas.h"
#include "decode/rkAudioFileRead.h"
#include "engine/DeviceList.h"
#include "platform/dsound/SoundSystem.h"
#include "platform/gui/ShellOpener.h"
#include "platform/system/ExeName.h"
#include "platform/testing/ManualSoundOutput.h"
#include "support/sync_virtual_time.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace mainwindow {

constexpr int kRate = 44100;

// The engine's modules started as the program starts them, with the system default and
// "Speakers" listed, or without any sound service (no device listed).
class Engine {
  public:
    enum class Service { Manual, None };

    explicit Engine(Service service = Service::Manual)
        : soundService_(service == Service::Manual ? static_cast<platform::SoundSystem&>(sound_)
                                                   : noSound_) {
        rkAudioFileReadInitialize();
        rkDSMixerInitialize();
    }
    ~Engine() {
        rkDSMixerFinalize();
        rkAudioFileReadFinalize();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    platform::ManualSoundSystem& Sound() { return sound_; }
    // Lets the channels' refill threads run for `ms` of virtual time.
    void Advance(std::uint32_t ms) { time_.clock().Advance(ms); }

    // The left channel of the next `frames` frames of the device opened last.
    std::vector<std::int16_t> RenderLeft(std::uint32_t frames) {
        const std::vector<std::int16_t> stereo = sound_.Stream().RenderInt16(frames);
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
        return left;
    }

  private:
    VirtualTime time_;  // first made, last gone: the channels' threads wait on it
    platform::ManualSoundSystem sound_{{"Speakers"}};
    platform::NoSoundSystem noSound_;
    platform::Service<platform::SoundSystem>::Replacement soundService_;
};

// A fresh folder in which the program's executable seems to lie, with the settings loaded
// from it (none there: every runtime text has its default).
class ProgramFolder {
  public:
    ProgramFolder() {
        platform::OverrideExeName(folder_.File("batukey"));
        LoadSettings();
    }
    ~ProgramFolder() { platform::OverrideExeName(""); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::string File(const std::string& name) const { return folder_.File(name); }
    const TempFolder& Folder() const { return folder_; }

    // A mono 16-bit noise file at kRate; returns its samples.
    std::vector<std::int16_t> WriteSound(const std::string& name, std::uint32_t seed,
                                         double seconds = 1.0) const {
        const std::vector<std::int16_t> samples = testkit::NoiseSamples(1, kRate, seconds, seed);
        testkit::WriteSamples(File(name), testkit::SoundFileType::WavS16, 1, kRate, samples);
        return samples;
    }

    void WriteKeys(const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        folder_.Write("Keys.txt", text);
    }

  private:
    TempFolder folder_;
};

// True when every frame of `rendered` from `from` on is the frame of `expected` at the same
// place, give or take the rounding of the mix.
inline bool Holds(const std::vector<std::int16_t>& rendered, std::span<const std::int16_t> expected,
                  std::size_t from = 0) {
    if (expected.size() < rendered.size()) return false;
    for (std::size_t i = from; i < rendered.size(); ++i) {
        if (std::abs(rendered[i] - expected[i]) > 1) return false;
    }
    return true;
}

// Two sounds mixed: `frames` frames of `a` from `fromA` on and of `b` from its start.
inline std::vector<std::int16_t> Mixed(const std::vector<std::int16_t>& a, std::size_t fromA,
                                       const std::vector<std::int16_t>& b, std::size_t frames) {
    std::vector<std::int16_t> sum(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        sum[i] = static_cast<std::int16_t>(a[fromA + i] + b[i]);
    }
    return sum;
}

// Stands in for the desktop's shell while it lives and records what it is asked to open.
class ShellRecorder final : public platform::ShellOpener {
  public:
    ShellRecorder() = default;
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    void Open(QWidget*, const QString&, const QString& target, Failure failed) override {
        targets_ << target;
        if (!opens_) failed();
    }
    const QStringList& Targets() const { return targets_; }
    // From now on the desktop has nothing to open a target with.
    void FailFromNowOn() { opens_ = false; }

  private:
    QStringList targets_;
    bool opens_ = true;
    platform::Service<platform::ShellOpener>::Replacement replacement_{*this};
};

}  // namespace mainwindow
