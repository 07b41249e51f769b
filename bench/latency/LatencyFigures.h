#pragma once
// The figures of one measuring run of bench_latency, as it hands them to the run that compares
// conditions (a process of its own, perhaps of another user): one line of tab-separated fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct LatencyFigures {
    double keyMedianMs = 0;  // key press to sink, the steady presses
    double keyP5Ms = 0;
    double keyP95Ms = 0;
    double recordingMedianMs = 0;  // key press to sink while a take records
    double sdlMixerMedianMs = 0;
    double firstPressMs = -1;          // the first press after the program started; -1: not heard
    std::size_t gaps = 0;              // in the tone
    std::size_t gapsBesideStalls = 0;  // of them, beside a stall of the machine (GapCauses.h)
    std::uint64_t underflows = 0;
    std::uint32_t bufferFrames = 0;  // the largest server buffer the stream reached
    std::uint64_t lateWakeups = 0;   // the machine's own stalls: testkit/MachineStalls.h
    double longestStallMs = 0;
    double stealPercent = 0;
    std::string priority;  // the render thread's, as DescribeRenderPriority says

    double SpreadMs() const { return keyP95Ms - keyP5Ms; }
    double RecordingDifferenceMs() const { return recordingMedianMs - keyMedianMs; }
    double Ratio() const { return sdlMixerMedianMs > 0 ? keyMedianMs / sdlMixerMedianMs : 0; }
};

std::string Serialise(const LatencyFigures& figures);
std::optional<LatencyFigures> ParseFigures(const std::string& line);
