#pragma once
// The audio sinks of the PipeWire server the user's session runs.

#include <string>
#include <vector>

namespace platform {

struct PipeWireSink {
    std::string name;         // node.name: what a stream targets
    std::string description;  // what the user sees
};

// The server's sinks in the order it lists them; none when no PipeWire server answers, or when
// one answers that plays no sound (a PipeWire for video beside a PulseAudio server).
std::vector<PipeWireSink> ListPipeWireSinks();

}  // namespace platform
