#pragma once
// The PipeWire connection made ahead of need (ConnectionAhead.h), so the first key press does
// not wait for the client library to load its configuration and the server to answer.

#include "platform/output/ConnectionAhead.h"
#include "platform/output/PipeWireConnection.h"

namespace platform {

using PipeWireConnectionAhead = ConnectionAhead<PipeWireConnection, kPipeWireLoopThreadName>;

}  // namespace platform
