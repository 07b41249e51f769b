#pragma once
// An output stream that a SoundDevice plays through: SDL2's on a real system, a hand-driven
// one in tests (ManualStreamBackend). The stream's thread calls SoftwareMixer::Render.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mixer/PcmFormat.h"

namespace platform {

class SoftwareMixer;

// The ways to a sound server that the default device can play through.
enum class OutputPath {
    Chosen,      // the program's own choice (the default device's only)
    Sdl,         // SDL's stream on SDL's driver
    PulseAudio,  // our own PulseAudio stream (PulseStreamBackend)
    PipeWire,    // our own PipeWire stream (PipeWireStreamBackend)
};
const char* OutputPathName(OutputPath path);

// How the output streams are tuned. The program keeps the defaults; benchmarks set another
// buffer size or path to compare them on the same program.
struct OutputTuning {
    std::uint32_t bufferFrames = 0;        // 0: each back end's own size; else 32 to 8192
    std::uint32_t blockFrames = 0;         // 0: the back end's own render block; else 16 to 1024
    OutputPath path = OutputPath::Chosen;  // the default device's
};
void SetOutputTuning(const OutputTuning& tuning);
const OutputTuning& CurrentOutputTuning();

// `defaultFrames`, or the tuned buffer size when one was set.
std::uint32_t OutputBufferFrames(std::uint32_t defaultFrames);
// `defaultFrames`, or the tuned render block when one was set.
std::uint32_t OutputBlockFrames(std::uint32_t defaultFrames);

// Times an output stream of this process ran dry since it started: the server played silence
// because rendered frames came too late. Counted by the streams that can tell (our own
// PulseAudio stream, told by the server; our own PipeWire stream, which sees a graph cycle
// pass without it); read by the benchmarks and the soak run.
std::uint64_t OutputUnderflows() noexcept;
// `bufferFrames`: the stream's buffer then; `callPauseNs`: the longest the stream went without
// a call from its server just before (RecentPauses.h: the stream or the server stood still).
void CountOutputUnderflow(std::uint32_t bufferFrames, std::int64_t callPauseNs) noexcept;

// The largest server buffer, in frames, that an output stream of this process asked for since
// it started (our own PulseAudio stream grows it while the stream runs dry; our own PipeWire
// stream, its graph cycle); read by the benchmarks. 0 before such a stream opened.
std::uint32_t OutputBufferFramesReached() noexcept;
void RecordOutputBufferFrames(std::uint32_t frames) noexcept;
// The buffer the output stream plays through now, in microseconds: most of what a key press
// waits for before it sounds; 0 before a stream opened. Shown to the user.
std::uint32_t OutputBufferUs() noexcept;
// The output stream plays through a buffer (or a graph cycle) of `frames` at `rate` from now on.
void NoteOutputBuffer(std::uint32_t frames, std::uint32_t rate) noexcept;

// What the two calls above noted, each with its moment on the steady clock, so that a
// benchmark can lay the gaps it hears beside the underflows and the buffer changes that came
// before them. The first kOutputEventsKept are kept; noting one allocates nothing.
enum class OutputEventKind : std::uint8_t { Underflow, BufferAsked };
struct OutputEvent {
    std::int64_t ns = 0;
    OutputEventKind kind = OutputEventKind::Underflow;
    std::uint32_t frames = 0;      // the buffer asked for, or the stream's at the underflow
    std::int64_t callPauseNs = 0;  // an underflow's
};
constexpr std::size_t kOutputEventsKept = 1024;
std::vector<OutputEvent> OutputEvents();

class StreamBackend {
  public:
    virtual ~StreamBackend() = default;
    // Opens the stream, closing one that is open, asking for `wanted`; it renders through
    // `mixer` once started. On success `granted` is the format the stream really runs in;
    // false when no output device can be had.
    virtual bool Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Start() = 0;
    // After Close the stream's thread no longer renders.
    virtual void Close() = 0;
    // True once an open stream was started and the system took the device away.
    virtual bool Lost() const = 0;
};

}  // namespace platform
