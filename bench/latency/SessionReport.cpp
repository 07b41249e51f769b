/*
 * Turns a session report into lines of text and back. Each line opens with a word that names its
 * kind, and the writer and the parser must agree on the order of the fields after it. Moments
 * travel as nanosecond counts since the steady clock's epoch.
 */
#include "latency/SessionReport.h"

#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

long long Ns(Clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

}  // namespace

std::string Serialise(const SessionReport& report) {
    std::ostringstream out;
    for (const Clock::time_point press : report.presses) out << "press " << Ns(press) << '\n';
    for (const platform::OutputEvent& event : report.events) {
        out << "event " << event.ns << ' ' << static_cast<int>(event.kind) << ' ' << event.frames
            << ' ' << event.callPauseNs << '\n';
    }
    out << "priority " << report.priority << '\n';
    return out.str();
}

SessionReport ParseSessionReport(const std::string& text) {
    SessionReport report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string what;
        fields >> what;
        if (what == "press") {
            long long ns = 0;
            if (fields >> ns) report.presses.emplace_back(std::chrono::nanoseconds(ns));
        } else if (what == "event") {
            platform::OutputEvent event;
            int kind = 0;
            // Kept only when all four numbers read, so a line cut short adds no half-filled event.
            if (fields >> event.ns >> kind >> event.frames >> event.callPauseNs) {
                event.kind = static_cast<platform::OutputEventKind>(kind);
                report.events.push_back(event);
            }
        } else if (what == "priority") {
            // Takes the rest of the line, so a priority may hold spaces but no line break; ws
            // drops the space after the word.
            std::getline(fields >> std::ws, report.priority);
        }
    }
    return report;
}
