/*
 * Sends a row of notes through a PipeWire MIDI sender and returns the moments they were placed,
 * with helpers that write the pad binding beforehand and word the results afterwards. MidiRound
 * waits for the sender to be linked before the first note, and does all its waiting through the
 * caller's function so that the window's events keep going.
 */
#include "latency/MidiRound.h"

#include <cstdio>
#include <exception>

#include "testkit/PipeWireMidiSender.h"

namespace {

using Clock = std::chrono::steady_clock;

// Batukey links a new source as the graph announces it.
constexpr auto kLinkPatience = std::chrono::seconds(3);

}  // namespace

void WriteMidiPads(const std::string& folder) {
    const std::string pads = "[65]\r\nNote=" + std::to_string(kMidiRoundNote) + "\r\n";
    if (std::FILE* file = std::fopen((folder + "Pads.ini").c_str(), "wb")) {
        std::fputs(pads.c_str(), file);
        std::fclose(file);
    }
}

std::optional<std::vector<Clock::time_point>> MidiRound(int rounds,
                                                        std::chrono::milliseconds spacing,
                                                        const WaitWithEventsFn& wait) {
    try {
        testkit::PipeWireMidiSender sender("bench-latency-pads");
        const auto until = Clock::now() + kLinkPatience;
        // Asked with no patience of its own, so the time between two tries is spent in `wait`.
        while (!sender.WaitUntilRunning(std::chrono::milliseconds(0))) {
            if (Clock::now() > until) {
                std::fprintf(stderr, "MIDI round: Batukey's input did not link the sender\n");
                return std::nullopt;
            }
            wait(std::chrono::milliseconds(5));
        }
        std::vector<Clock::time_point> notes;
        // A first note unmeasured, as the key rounds' first press.
        for (int round = -1; round < rounds; ++round) {
            sender.Send({{kMidiRoundNote, 127, 0}});
            wait(spacing);
            // Read after the spacing, which gives the graph time to place the note. A note without
            // a moment is left out, so the list may be shorter than `rounds`; the nanoseconds are
            // taken as steady_clock's.
            const std::optional<std::int64_t> sent = sender.SentNs();
            if (round >= 0 && sent) notes.emplace_back(std::chrono::nanoseconds(*sent));
        }
        return notes;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "MIDI round: %s\n", error.what());
        return std::nullopt;
    }
}

std::string MidiFigures(double median, double spread) {
    char text[96];
    std::snprintf(text, sizeof text, "MIDI median %.2f ms, MIDI spread %.2f ms, ", median, spread);
    return text;
}

bool PrintMidiVerdict(double midiMedian, double midiSpread, bool everyNoteHeard, double keyMedian,
                      double keySpread) {
    // A MIDI median of 4.81 ms against 4.20 ms for the keys gives +0.61, within the goal of 1.00.
    // A negative difference, MIDI being the quicker, meets it too.
    const double extraMedian = midiMedian - keyMedian;
    const double extraSpread = midiSpread - keySpread;
    const bool met =
        everyNoteHeard && extraMedian <= kMidiExtraGoalMs && extraSpread <= kMidiExtraGoalMs;
    std::printf(
        "MIDI against the key presses: median %+.2f ms, spread %+.2f ms (goal: each at most "
        "%+.2f ms, every note heard): %s\n",
        extraMedian, extraSpread, kMidiExtraGoalMs, met ? "goals met" : "goals NOT met");
    return met;
}
