#pragma once

#include "Sound.h"

// The metal of the kit, each rendered in stereo and mastered.
namespace kitgen {

Sound hiHatClosed();
Sound hiHatOpen();
Sound crash();
Sound ride();

}  // namespace kitgen
