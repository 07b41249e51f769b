#pragma once

#include "Sound.h"

// The skin and hand sounds of the kit, each rendered and mastered.
namespace kitgen {

Sound kick();
Sound snare();
Sound rim();
Sound clap();
Sound tomHigh();
Sound tomMid();
Sound tomLow();

}  // namespace kitgen
