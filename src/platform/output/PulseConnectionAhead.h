#pragma once
// The PulseAudio connection made ahead of need (ConnectionAhead.h): measured here, the client
// library's start and the server's answer took 2 to 18 ms of the first key press; the stream
// on top of it takes about 2 ms more.

#include "platform/output/ConnectionAhead.h"
#include "platform/output/PulseConnection.h"

namespace platform {

using PulseConnectionAhead = ConnectionAhead<PulseConnection, kPulseRenderThreadName>;

}  // namespace platform
