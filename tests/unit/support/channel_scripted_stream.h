#pragma once
// A media stream whose data and failures a test scripts: 16-bit stereo at 44100 Hz with a
// known sample at every frame, and a read that fails or waits when the test asks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "decode/TrkAudioFileReader.h"
#include "platform/media/MediaStream.h"
#include "platform/system/Sync.h"

// What the test and the stream share; the stream lives inside a channel's reader.
struct StreamScript {
    // The next Read fails with E_ABORT.
    std::atomic<bool> failNextRead = false;
    // The next Read waits for `release` (a clock wait: a virtual clock sees the thread as
    // blocked) and notes in `blockedReadDone` when it has written its data.
    std::atomic<bool> blockNextRead = false;
    platform::AutoResetEvent release;
    std::atomic<bool> blockedReadDone = false;
    // The first frame and the frame count of every Read that delivered data, in order (the
    // reader's lock keeps them apart; look after the reading threads have ended).
    struct Delivery {
        std::uint64_t first;
        std::uint64_t frames;
    };
    std::vector<Delivery> deliveries;
    // Called at the start of every Read, on the reading thread; set it before playing.
    std::function<void()> onRead;
    // Called by every PrepareRestart, on the preparing thread; set it before playing.
    std::function<void()> onPrepareRestart;
};

// The sample the stream holds for `channel` of `frame`: noise without a period.
std::int16_t ScriptedSample(std::uint64_t frame, int channel);

// The samples of `frames` frames from `first`, interleaved.
std::vector<std::int16_t> ScriptedSamples(std::uint64_t first, std::size_t frames);

// A reader over a scripted stream of `seconds`.
std::unique_ptr<TrkAudioFileReader> ScriptedReader(std::shared_ptr<StreamScript> script,
                                                   double seconds);
