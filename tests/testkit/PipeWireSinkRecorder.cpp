/*
 * Captures a sink's monitor into memory sized up front and turns it into a SinkRecording on
 * request. The constructor connects the stream and waits for the first frames; from then on
 * OnProcess hands each buffer to Append, which copies the samples and stamps where the buffer
 * begins and when it played. The stream's callback is the single writer and publishes its progress
 * through atomic counts, so Take can copy what lies below those counts while recording goes on.
 */
#include "testkit/PipeWireSinkRecorder.h"

#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace testkit {
namespace {

constexpr const char* kSink = "null";
// The longest cycle our own stream ever asks for: the recording never holds the graph shorter.
constexpr const char* kRecorderLatency = "2048/48000";
// The graph's shortest cycle: a stamp for each cycle the memory can hold.
constexpr std::uint64_t kShortestCycleFrames = 32;
constexpr auto kStartTimeout = std::chrono::seconds(10);

// The returned pod lies in the builder's own memory, so the caller's space must stay alive until
// the stream has been connected with it.
const spa_pod* MonoFormat(spa_pod_builder& builder, int rate) {
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_S16;
    info.rate = static_cast<std::uint32_t>(rate);
    info.channels = 1;
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    return spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info);
}

}  // namespace

const pw_stream_events& PipeWireSinkRecorder::StreamEvents() {
    static const pw_stream_events events = [] {
        pw_stream_events all{};
        all.version = PW_VERSION_STREAM_EVENTS;
        all.state_changed = &PipeWireSinkRecorder::OnStateChanged;
        all.process = &PipeWireSinkRecorder::OnProcess;
        return all;
    }();
    return events;
}

// Both vectors get their full size here and never grow, so Append does not allocate. At 48000 Hz
// for 10 seconds that is 480000 samples and 480000 / 32 + 1 = 15001 stamps.
PipeWireSinkRecorder::PipeWireSinkRecorder(int rate, int seconds)
    : rate_(rate),
      // Zero-filled here, so the real-time thread never takes a page fault for a first write.
      samples_(static_cast<std::size_t>(rate) * static_cast<std::size_t>(seconds)),
      stamps_(samples_.size() / kShortestCycleFrames + 1) {
    if (!connection_.Ready()) throw std::runtime_error("recording: no PipeWire server answered");
    if (!Connect()) {
        // A constructor that throws gets no destructor call, so the stream has to be taken down by
        // hand here and in the handler below.
        Disconnect();
        throw std::runtime_error("recording: the sink's monitor could not be recorded");
    }
    try {
        WaitUntilLive();
    } catch (...) {
        Disconnect();
        throw;
    }
}

PipeWireSinkRecorder::~PipeWireSinkRecorder() {
    Disconnect();
}

bool PipeWireSinkRecorder::Connect() {
    platform::PipeWireLock lock(connection_);
    stream_ = pw_stream_new(
        connection_.Core(), "sink recorder",
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                          PW_KEY_TARGET_OBJECT, kSink, PW_KEY_STREAM_CAPTURE_SINK, "true",
                          PW_KEY_NODE_LATENCY, kRecorderLatency, nullptr));
    if (stream_ == nullptr) return false;
    pw_stream_add_listener(stream_, &streamListener_, &StreamEvents(), this);
    std::uint8_t podSpace[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podSpace, sizeof podSpace);
    const spa_pod* params[] = {MonoFormat(builder, rate_)};
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    return pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) >= 0;
}

// Does nothing without a stream and clears the pointer afterwards, so it can follow a failed
// Connect or a second call alike. Removing the hook before the destroy keeps callbacks from
// reaching this object during it.
void PipeWireSinkRecorder::Disconnect() {
    if (stream_ == nullptr) return;
    platform::PipeWireLock lock(connection_);
    spa_hook_remove(&streamListener_);
    pw_stream_destroy(stream_);
    stream_ = nullptr;
}

// Frames count as the sign of life, not the stream's state: a connected stream may not have
// delivered anything yet. An error state reported by OnStateChanged ends the wait early.
void PipeWireSinkRecorder::WaitUntilLive() const {
    const auto deadline = Clock::now() + kStartTimeout;
    while (frames_.load(std::memory_order_acquire) == 0) {
        if (failed_.load(std::memory_order_acquire) || Clock::now() >= deadline) {
            throw std::runtime_error(std::string("the sink's monitor delivered no audio (") +
                                     (failed_ ? "the stream failed" : "timed out") + ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PipeWireSinkRecorder::OnStateChanged(void* self, pw_stream_state, pw_stream_state state,
                                          const char*) noexcept {
    if (state == PW_STREAM_STATE_ERROR) {
        static_cast<PipeWireSinkRecorder*>(self)->failed_.store(true, std::memory_order_release);
    }
}

void PipeWireSinkRecorder::OnProcess(void* self) noexcept {
    auto* recorder = static_cast<PipeWireSinkRecorder*>(self);
    pw_buffer* buffer = pw_stream_dequeue_buffer(recorder->stream_);
    if (buffer == nullptr) return;
    const spa_data& data = buffer->buffer->datas[0];
    if (data.data != nullptr && data.chunk != nullptr) {
        // Offset and size are both held within the mapped memory. With a maxsize of 4096, an
        // offset of 1024 and a size of 4096, 3072 bytes remain, which are 1536 samples.
        const std::uint32_t offset = std::min(data.chunk->offset, data.maxsize);
        const std::uint32_t bytes = std::min(data.chunk->size, data.maxsize - offset);
        pw_time time{};
        // The cycle's start on the monotonic clock, when the sink took these frames.
        pw_stream_get_time_n(recorder->stream_, &time, sizeof time);
        recorder->Append(reinterpret_cast<const std::int16_t*>(
                             static_cast<const std::uint8_t*>(data.data) + offset),
                         bytes / sizeof(std::int16_t), time.now);
    }
    // The buffer goes back even when it held no data, since the stream has only a limited number
    // to fill.
    pw_stream_queue_buffer(recorder->stream_, buffer);
}

// Keeps what still fits and counts the rest: with room for 100 frames, a buffer of 256 adds 100 to
// the recording and 156 to beyondCapacity_. Once the memory is full it adds no more stamps. The
// relaxed loads suffice because no other thread writes these counts.
void PipeWireSinkRecorder::Append(const std::int16_t* samples, std::uint64_t frames,
                                  std::int64_t playedNs) noexcept {
    const std::uint64_t at = frames_.load(std::memory_order_relaxed);
    const std::uint64_t room = samples_.size() - at;
    const std::uint64_t kept = std::min(frames, room);
    beyondCapacity_.fetch_add(frames - kept, std::memory_order_relaxed);
    if (kept == 0) return;
    std::memcpy(samples_.data() + at, samples, kept * sizeof(std::int16_t));
    const std::uint64_t stamp = stampCount_.load(std::memory_order_relaxed);
    if (stamp < stamps_.size()) {
        stamps_[stamp] = {at, playedNs};
        stampCount_.store(stamp + 1, std::memory_order_release);
    }
    // Published last, after the samples and their stamp, so that a reader who sees the new frame
    // count also sees everything it covers.
    frames_.store(at + kept, std::memory_order_release);
}

SinkRecording PipeWireSinkRecorder::Take() const {
    // The frame count is read before the stamp count, the reverse of Append's order, so the stamps
    // seen reach at least as far as the frames taken.
    const std::uint64_t end = frames_.load(std::memory_order_acquire);
    const std::uint64_t stampCount = stampCount_.load(std::memory_order_acquire);
    if (end <= clearedAt_ || stampCount == 0) throw std::runtime_error("nothing recorded");
    std::vector<std::int16_t> samples(samples_.begin() + static_cast<std::ptrdiff_t>(clearedAt_),
                                      samples_.begin() + static_cast<std::ptrdiff_t>(end));
    // Each fragment's reckoning of when the recording's first frame played, from the stamp of
    // the cycle it lies in.
    const auto fragmentFrames = static_cast<std::uint64_t>(
        rate_ * std::chrono::duration<double>(kRecordingFragment).count());
    std::vector<Clock::time_point> fragmentStarts;
    std::uint64_t stamp = 0;
    // Frames only rise here, so the stamp index moves forward and never restarts; the first pass
    // also skips the stamps from before the last Clear.
    for (std::uint64_t frame = clearedAt_; frame < end; frame += fragmentFrames) {
        while (stamp + 1 < stampCount && stamps_[stamp + 1].firstFrame <= frame) ++stamp;
        // Negative when the buffer began before the last Clear. At 48000 Hz and cleared at frame
        // 1000, a stamp at frame 1024 puts the start 0.5 ms before its time, and one at frame 976
        // puts it 0.5 ms after.
        const double framesBefore =
            static_cast<double>(stamps_[stamp].firstFrame) - static_cast<double>(clearedAt_);
        fragmentStarts.push_back(
            Clock::time_point(std::chrono::nanoseconds(stamps_[stamp].playedNs)) -
            std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(framesBefore / rate_)));
    }
    return {rate_, std::move(samples),
            RecordingClock(std::move(fragmentStarts), kRecordingFragment)};
}

// Moves only the mark where Take begins. The earlier samples keep their place in memory, so
// clearing does not win back capacity, nor does it reset the count of frames beyond it.
void PipeWireSinkRecorder::Clear() {
    clearedAt_ = frames_.load(std::memory_order_acquire);
}

std::uint64_t PipeWireSinkRecorder::FramesBeyondCapacity() const {
    return beyondCapacity_.load(std::memory_order_relaxed);
}

}  // namespace testkit
