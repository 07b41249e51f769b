#pragma once
// The pads played from MIDI: the input in the PipeWire graph, the note each key answers to
// (PadNotes, in Pads.ini). A note-on strikes its key through the strike given
// (the main window's, the same as a key press), with the gain of its velocity and its place in
// time; a note-off plays nothing, a drum sound plays to its end. The input is made on a thread
// of its own, so the window never waits for the server, and made again when the server comes
// back after going away. Main thread only.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/PadNotes.h"
#include "app/PadSettings.h"
#include "platform/dsound/DSound.h"
#include "platform/midi/MidiHitTimeline.h"
#include "platform/midi/MidiSourceChoice.h"

class QSocketNotifier;
class QTimer;
namespace platform {
class PipeWireMidiInput;
struct MidiHit;
}  // namespace platform

class MidiPads : public QObject {
    Q_OBJECT
  public:
    // Strikes a key: may raise what a key press raises.
    using Strike = std::function<void(std::uint16_t keyCode, const platform::HitCue& cue)>;

    enum class Availability { kConnecting, kUnavailable, kReady };

    explicit MidiPads(Strike strike, QObject* parent = nullptr);
    ~MidiPads() override;

    // Reads the notes from the user's folder (UserPath, AppPath) and starts making the input,
    // listening to the sources the MidiInput setting names. Raises what PadNotes::Load raises,
    // the input being made all the same.
    void Start();

    Availability State() const { return state_; }
    // The MIDI sources in the graph now, by description.
    std::vector<std::string> Sources() const;
    platform::MidiSourceChoice Choice() const;
    // Listens to `choice` from now on and keeps it in the MidiInput setting.
    void Choose(const platform::MidiSourceChoice& choice);

  private:
    void Connect();
    // Takes the input the connecting thread made.
    void Adopt();
    void Drop();
    void ReadHits();
    void Play(const platform::MidiHit& hit, std::int64_t triggerNs);
    void WatchServer();

    Strike strike_;
    PadNotes notes_;
    std::unique_ptr<platform::PipeWireMidiInput> input_;
    std::thread connecting_;
    std::unique_ptr<platform::PipeWireMidiInput> made_;  // the connecting thread's until Adopt
    QSocketNotifier* wake_ = nullptr;
    QTimer* watch_ = nullptr;
    Availability state_ = Availability::kConnecting;
    bool everReady_ = false;
    platform::MidiHitTimeline timeline_;
};
