#pragma once
// bench_latency's MIDI round (--midi): notes sent into Batukey's MIDI input by a PipeWire client
// of the benchmark's own, timed from the moment the graph placed each note, so that the round
// shows what the MIDI path adds to a key press: the note read on the input's real-time thread,
// handed to the window, struck through PlayKey.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The note the round strikes, bound to key A (the key rounds' click) in the program folder's
// Pads.ini.
inline constexpr int kMidiRoundNote = 36;

// The goal: the MIDI path costs at most this much more than a key press, in median and in
// spread (p95 - p5).
inline constexpr double kMidiExtraGoalMs = 1.0;

// Writes the Pads.ini that binds kMidiRoundNote to key A into `folder` (with its trailing '/').
void WriteMidiPads(const std::string& folder);

using WaitWithEventsFn = std::function<void(std::chrono::steady_clock::duration)>;

// `rounds` notes of full velocity, one every `spacing`, keeping the window's events going with
// `wait`; the moment the graph placed each note sent. Nothing, with the reason on stderr, when
// the sender cannot be made or Batukey's input does not link it within a few seconds.
std::optional<std::vector<std::chrono::steady_clock::time_point>> MidiRound(
    int rounds, std::chrono::milliseconds spacing, const WaitWithEventsFn& wait);

// The MIDI round's figures for the summary line: "MIDI median 4.20 ms, MIDI spread 1.10 ms, ".
std::string MidiFigures(double median, double spread);

// The MIDI round's figures against the key presses', and its own verdict:
//   MIDI against the key presses: median +0.61 ms, spread +0.07 ms (goal: each at most +1.00 ms,
//   every note heard): goals met
// Returns whether they were met.
bool PrintMidiVerdict(double midiMedian, double midiSpread, bool everyNoteHeard, double keyMedian,
                      double keySpread);
