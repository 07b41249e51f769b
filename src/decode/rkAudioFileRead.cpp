#include "rkAudioFileRead.h"

void rkAudioFileReadInitialize() {}

void rkAudioFileReadFinalize() {}
