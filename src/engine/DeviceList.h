#pragma once
// The output devices of the machine, listed once at the start of the module rkDSMixer and
// kept for the whole process: entry i of both lists names the same device.

#include <string>
#include <vector>

// The description the system gives for each device.
extern std::vector<std::string> DeviceDescriptions;
// Each device's identifier; empty for a device the system lists without one (the default).
extern std::vector<std::string> DeviceGuids;

// Module start, before any window or mixer exists: fills both lists from the system's device
// enumeration. A failed enumeration raises EDirectXError; without a sound service the lists
// stay empty.
void rkDSMixerInitialize();

// Module stop, at program end: frees both lists.
void rkDSMixerFinalize();
