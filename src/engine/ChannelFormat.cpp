#include "engine/ChannelFormat.h"

#include "decode/TrkAudioFileReader.h"
#include "platform/system/SysUtils.h"

void CheckChannelFormat(const TrkAudioFileReader& reader) {
    // Media times are 100-ns units: a file shorter than a millisecond has nothing to play.
    if (reader.Duration() / 10000 == 0) throw Exception("Audio file is empty.");
    const WAVEFORMATEX& format = reader.Format();
    if (format.nChannels != 1 && format.nChannels != 2) {
        throw Exception("Invalid number of channels.");
    }
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) {
        throw Exception("Invalid number of bits per sample.");
    }
}
