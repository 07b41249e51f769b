/*
 * Supplies empty bodies for the module's start-up and shut-down hooks.
 */
#include "decode/rkAudioFileRead.h"

void rkAudioFileReadInitialize() {}

void rkAudioFileReadFinalize() {}
