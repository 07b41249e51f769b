/*
 * Turns one run's figures into a line of tab-separated fields and back; Serialise and ParseFigures
 * have to keep the same fields in the same order.
 */
#include "latency/LatencyFigures.h"

#include <sstream>

std::string Serialise(const LatencyFigures& f) {
    std::ostringstream line;
    line << f.keyMedianMs << '\t' << f.keyP5Ms << '\t' << f.keyP95Ms << '\t' << f.recordingMedianMs
         << '\t' << f.sdlMixerMedianMs << '\t' << f.firstPressMs << '\t' << f.gaps << '\t'
         << f.gapsBesideStalls << '\t' << f.underflows << '\t' << f.bufferFrames << '\t'
         << f.lateWakeups << '\t' << f.longestStallMs << '\t' << f.stealPercent << '\t'
         << f.priority << '\n';
    return line.str();
}

std::optional<LatencyFigures> ParseFigures(const std::string& line) {
    std::istringstream fields(line);
    LatencyFigures f;
    fields >> f.keyMedianMs >> f.keyP5Ms >> f.keyP95Ms >> f.recordingMedianMs >>
        f.sdlMixerMedianMs >> f.firstPressMs >> f.gaps >> f.gapsBesideStalls >> f.underflows >>
        f.bufferFrames >> f.lateWakeups >> f.longestStallMs >> f.stealPercent;
    // The text field comes last and runs to the end of the line, so it may hold spaces. The tab
    // before it is taken off by hand because >> stops in front of it.
    if (!fields || fields.get() != '\t' || !std::getline(fields, f.priority)) return std::nullopt;
    return f;
}
