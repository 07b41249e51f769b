#pragma once
// The module rkDSMixer: the streaming sample mixer over DirectSound. The mixer device, its
// channels with their refill threads and position tables, the device list with the module's
// start and stop, and the DirectSound error.

#include "DeviceList.h"
#include "DirectXError.h"
#include "TPositionTimes.h"
#include "TrkDSMixer.h"
#include "TrkDSMixerChannel.h"
#include "TrkUpdateChannelThread.h"
