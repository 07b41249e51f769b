/*
 * Makes the MIDI input on a worker thread, takes it over on the main thread through a queued call,
 * and turns each arriving hit into a strike of the key its note is mapped to. Once an input has
 * been ready, a two-second timer drops it when it breaks and starts the connection again.
 */
#include "app/MidiPads.h"

#include <QSocketNotifier>
#include <QTimer>

#include "app/TApplication.h"
#include "app/uRotinas.h"
#include "platform/midi/MidiNote.h"
#include "platform/midi/PipeWireMidiInput.h"
#include "platform/system/Clock.h"

namespace {

// How often a server that went away is looked for again.
constexpr int kWatchMs = 2000;

}  // namespace

MidiPads::MidiPads(Strike strike, QObject* parent) : QObject(parent), strike_(std::move(strike)) {
    watch_ = new QTimer(this);
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &MidiPads::WatchServer);
}

MidiPads::~MidiPads() {
    // The worker writes made_ through this object, so it must end before the members are
    // destroyed.
    if (connecting_.joinable()) connecting_.join();
    Drop();
}

void MidiPads::Start() {
    // Comes before Load, so an error raised there still leaves the input being made.
    Connect();
    notes_.Load(UserPath + PadsFileName, AppPath + DefaultPadsFileName);
}

void MidiPads::Connect() {
    if (connecting_.joinable()) connecting_.join();
    state_ = Availability::kConnecting;
    // Read on the main thread and copied into the lambda, so the worker does not touch the
    // setting.
    const platform::MidiSourceChoice choice = Choice();
    connecting_ = std::thread([this, choice] {
        made_ = std::make_unique<platform::PipeWireMidiInput>(choice);
        QMetaObject::invokeMethod(this, &MidiPads::Adopt, Qt::QueuedConnection);
    });
}

void MidiPads::Adopt() {
    // Waits for the worker to end, which also makes its write to made_ visible before the input is
    // moved out.
    connecting_.join();
    std::unique_ptr<platform::PipeWireMidiInput> input = std::move(made_);
    if (!input->Ready()) {
        state_ = Availability::kUnavailable;
        // A server that answered once is waited for; a desktop without one is left alone.
        if (!everReady_) watch_->stop();
        return;
    }
    input_ = std::move(input);
    everReady_ = true;
    state_ = Availability::kReady;
    wake_ = new QSocketNotifier(input_->WakeFd(), QSocketNotifier::Read, this);
    connect(wake_, &QSocketNotifier::activated, this, &MidiPads::ReadHits);
    watch_->start();
}

void MidiPads::Drop() {
    // The notifier goes before the input whose descriptor it watches.
    delete wake_;
    wake_ = nullptr;
    input_.reset();
}

void MidiPads::WatchServer() {
    if (state_ == Availability::kConnecting || (input_ && !input_->Broken())) return;
    Drop();
    Connect();
}

std::vector<std::string> MidiPads::Sources() const {
    return input_ ? input_->Sources() : std::vector<std::string>();
}

platform::MidiSourceChoice MidiPads::Choice() const {
    return platform::MidiSourceChoice::FromSetting(MidiInput);
}

void MidiPads::Choose(const platform::MidiSourceChoice& choice) {
    MidiInput = choice.ToSetting();
    if (input_) input_->Choose(choice);
}

void MidiPads::ReadHits() {
    // Cleared before the queue is drained: the other order could wipe the wake of a hit pushed
    // after the last Pop and leave it waiting.
    input_->ClearWake();
    std::vector<platform::MidiHit> hits;
    while (const std::optional<platform::MidiHit> hit = input_->Hits().Pop()) {
        hits.push_back(*hit);
    }
    const std::vector<std::int64_t> triggers = timeline_.TriggersOf(hits, platform::SteadyNowNs());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Caught for each hit, so one key that fails does not silence the rest of the batch.
        try {
            Play(hits[i], triggers[i]);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
}

void MidiPads::Play(const platform::MidiHit& hit, std::int64_t triggerNs) {
    const std::optional<std::uint16_t> keyCode = notes_.KeyOfNote(hit.note);
    if (keyCode) strike_(*keyCode, {platform::VelocityGain(hit.velocity), triggerNs});
}
