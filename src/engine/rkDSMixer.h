#pragma once
// The module rkDSMixer: the streaming sample mixer over DirectSound. The mixer device, its
// channels with their refill threads and position tables, the device list with the module's
// start and stop, and the DirectSound error.

#include "engine/DeviceList.h"
#include "engine/DirectXError.h"
#include "engine/TPositionTimes.h"
#include "engine/TrkDSMixer.h"
#include "engine/TrkDSMixerChannel.h"
#include "engine/TrkUpdateChannelThread.h"
