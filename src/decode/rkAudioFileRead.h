#pragma once
// The module rkAudioFileRead: the audio file reader, its error and result check, and the
// module's start-up and shut-down, which the program's start and stop sequence call.

#include "decode/EAudioReadError.h"
#include "decode/TrkAudioFileReader.h"

// Before any window exists. The media layer needs no per-thread set-up on Linux (Windows
// initialised COM for the main thread here), so there is nothing to do.
void rkAudioFileReadInitialize();

// At program end; the counterpart of rkAudioFileReadInitialize, with nothing to release.
void rkAudioFileReadFinalize();
