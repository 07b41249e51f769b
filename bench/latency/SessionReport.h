#pragma once
// What the program's side of a session tells the benchmark that started it, through the report
// pipe: each key press's moment, what the output noted (underflows and buffer changes) and the
// render thread's priority. One line each, so the text is all there is to agree on.

#include <chrono>
#include <string>
#include <vector>

#include "platform/output/StreamBackend.h"

struct SessionReport {
    std::vector<std::chrono::steady_clock::time_point> presses;
    std::vector<platform::OutputEvent> events;
    std::string priority;
};

std::string Serialise(const SessionReport& report);
// Lines it does not know are passed over.
SessionReport ParseSessionReport(const std::string& text);
