/*
 * Plays the mixer's sound through a PipeWire stream. Prepare takes a connection, resets the
 * playback state and connects a stream that plays silence; Open hands it a mixer, making a stream
 * first if none fits, and Start lets OnProcess render that mixer. OnProcess fills a buffer per
 * graph cycle and reads the graph's clock to find cycles that were missed or finished late. Such a
 * miss goes to watermark_, whose answer may change latencyFrames_, and the loop thread then passes
 * the new length to the graph. Disconnect must end the stream before connection_ goes.
 */
#include "platform/output/PipeWireStreamBackend.h"

#include <spa/node/io.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/mixer/SoftwareMixer.h"
#include "platform/system/Clock.h"

namespace platform {

namespace {

constexpr std::uint32_t kReferenceRate = 48000;
// Waiting for the server to take the stream gives up after this long.
constexpr auto kPatience = std::chrono::seconds(3);
// At a rate of 44100, 64 frames become 58 (58.8 cut off). The product is 64-bit so that it cannot
// wrap, and the floor of 1 keeps blockFrames_ from being 0, with which the loop in Render would
// not advance.
std::uint32_t Scaled(std::uint32_t frames, std::uint32_t rate) {
    return std::max(1u, static_cast<std::uint32_t>(std::uint64_t{frames} * rate / kReferenceRate));
}


// The one format the stream offers; the graph converts it to the sink's.
const spa_pod* FormatParam(spa_pod_builder& builder, const PcmFormat& format) {
    spa_audio_info_raw info{};
    info.format = format.bits == 8 ? SPA_AUDIO_FORMAT_U8 : SPA_AUDIO_FORMAT_S16;
    info.rate = format.rate;
    info.channels = format.channels;
    if (format.channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    return spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info);
}

}  // namespace

const pw_stream_events& PipeWireStreamBackend::StreamEvents() {
    static const pw_stream_events events = [] {
        pw_stream_events all{};
        all.version = PW_VERSION_STREAM_EVENTS;
        all.state_changed = &PipeWireStreamBackend::OnStateChanged;
        all.io_changed = &PipeWireStreamBackend::OnIoChanged;
        all.process = &PipeWireStreamBackend::OnProcess;
        return all;
    }();
    return events;
}

PipeWireStreamBackend::PipeWireStreamBackend(std::string sink,
                                             std::shared_ptr<PipeWireConnectionAhead> ahead)
    : sink_(std::move(sink)), ahead_(std::move(ahead)) {}

PipeWireStreamBackend::~PipeWireStreamBackend() {
    Disconnect();
}

bool PipeWireStreamBackend::Open(const PcmFormat& wanted, SoftwareMixer& mixer,
                                 PcmFormat* granted) {
    // Prepare starts by disconnecting, so an Open while another mixer plays ends that stream
    // first. mixer_ may be set on a running stream because OnProcess passes no mixer on before
    // started_ is set.
    if (!Prepared(wanted) && !Prepare(wanted)) return false;
    mixer_ = &mixer;
    *granted = format_;
    return true;
}

bool PipeWireStreamBackend::Prepare(const PcmFormat& wanted) {
    // From here until Connect no stream callback runs, so the real-time thread's members can be
    // reset without a lock.
    Disconnect();
    if (ahead_) connection_ = ahead_->Take();
    // Take gives null when the connection made ahead failed or went down, so one is made on the
    // spot. Either must exist before Played, which reads the graph's rate from it.
    if (!connection_) connection_ = std::make_unique<PipeWireConnection>(kPipeWireLoopThreadName);
    format_ = Played(wanted);
    blockFrames_ = Scaled(OutputBlockFrames(kPipeWireBlockFrames), format_.rate);
    const std::uint32_t tuned = CurrentOutputTuning().bufferFrames;
    // Doubling on each underflow: the graph rounds a cycle to a power of two.
    watermark_.Reset(tuned != 0 ? OutputWatermarkRules(tuned, tuned, 2, 1)
                                : OutputWatermarkRules(kPipeWireLatencyFrames,
                                                       kPipeWireLongestLatencyFrames, 2, 1));
    latencyFrames_ = watermark_.Frames();
    RecordOutputBufferFrames(LatencyFrames());
    timeline_.Restart(format_.rate);
    seenDuration_ = 0;
    seenPosition_ = nullptr;
    nextCyclePosition_ = 0;
    cycles_.Clear();
    position_ = nullptr;
    connected_ = false;
    lost_.store(false, std::memory_order_release);
    if (!connection_->Ready() || !Connect()) {
        Disconnect();
        return false;
    }
    return true;
}

bool PipeWireStreamBackend::Prepared(const PcmFormat& wanted) const {
    return stream_ != nullptr && mixer_ == nullptr && !Lost() && format_ == Played(wanted);
}

PcmFormat PipeWireStreamBackend::Played(const PcmFormat& wanted) const {
    PcmFormat played = wanted;
    const std::uint32_t graphRate = connection_ ? connection_->GraphRate() : 0;
    // With a graph at 48000, a wanted 44100 becomes 48000; an unknown rate (0) or one out of range
    // leaves the wanted rate. Bits and channels stay as asked.
    if (graphRate >= kMinSampleRate && graphRate <= kMaxSampleRate) played.rate = graphRate;
    return played;
}

pw_properties* PipeWireStreamBackend::StreamProperties() const {
    pw_properties* properties = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
        PW_KEY_APP_NAME, "Batukey", PW_KEY_NODE_NAME, "batukey", nullptr);
    // 128/48000 asks for a cycle of 2.67 ms. The denominator stays 48000 whatever the stream's
    // rate, since LatencyFrames() counts at that rate.
    pw_properties_setf(properties, PW_KEY_NODE_LATENCY, "%u/%u", LatencyFrames(), kReferenceRate);
    if (!sink_.empty()) {
        pw_properties_set(properties, PW_KEY_TARGET_OBJECT, sink_.c_str());
        // A sink that vanishes loses the stream, as a device that vanishes does elsewhere;
        // the next key press then opens the default sink.
        pw_properties_set(properties, PW_KEY_NODE_DONT_RECONNECT, "true");
    }
    return properties;
}

bool PipeWireStreamBackend::Connect() {
    PipeWireLock lock(*connection_);
    stream_ = pw_stream_new(connection_->Core(), "drums", StreamProperties());
    if (stream_ == nullptr) return false;
    pw_stream_add_listener(stream_, &streamListener_, &StreamEvents(), this);
    // Made before the stream connects, so that it exists by the time the real-time thread may
    // signal it.
    latencyChanged_ = pw_loop_add_event(pw_thread_loop_get_loop(connection_->Loop()),
                                        &PipeWireStreamBackend::OnLatencyChanged, this);
    // The format pod is built inside podSpace, so the array has to last until pw_stream_connect
    // returns.
    std::uint8_t podSpace[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podSpace, sizeof podSpace);
    const spa_pod* params[] = {FormatParam(builder, format_)};
    // Active at once, playing silence until Start: the session manager links a new stream and
    // the graph takes it up 10 to 20 ms after it connects (measured here), which the first key's
    // sound would otherwise wait for.
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (latencyChanged_ == nullptr ||
        pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // OnStateChanged sets connected_ on the loop thread, which can dispatch only while Wait has
    // released the lock; that is why a plain bool does.
    while (!connected_) {
        if (lost_.load(std::memory_order_acquire) || connection_->Broken() ||
            std::chrono::steady_clock::now() > until) {
            return false;
        }
        lock.Wait();
    }
    return true;
}

void PipeWireStreamBackend::Start() {
    // The release pairs with the acquire in OnProcess: a real-time thread that sees started_ also
    // sees the mixer_ that Open stored before.
    if (stream_ != nullptr && mixer_ != nullptr) started_.store(true, std::memory_order_release);
}

void PipeWireStreamBackend::Close() {
    if (mixer_ != nullptr) Disconnect();
}

void PipeWireStreamBackend::Disconnect() {
    if (stream_ != nullptr || latencyChanged_ != nullptr) {
        PipeWireLock lock(*connection_);
        if (stream_ != nullptr) {
            // Removed first, or the unconnected state that the disconnect brings would be taken
            // for a lost stream.
            spa_hook_remove(&streamListener_);
            // Returns once the real-time thread no longer processes the stream.
            pw_stream_disconnect(stream_);
            pw_stream_destroy(stream_);
            stream_ = nullptr;
        }
        if (latencyChanged_ != nullptr) {
            pw_loop_destroy_source(pw_thread_loop_get_loop(connection_->Loop()), latencyChanged_);
            latencyChanged_ = nullptr;
        }
    }
    // Outside the lock's scope, because the connection's destructor joins the loop thread, which
    // needs that lock to finish. The stream and the event source belong to this connection, so
    // both are gone by now.
    connection_.reset();
    started_.store(false, std::memory_order_relaxed);
    mixer_ = nullptr;
}

bool PipeWireStreamBackend::Lost() const {
    return lost_.load(std::memory_order_acquire) || (connection_ && connection_->Broken());
}

void PipeWireStreamBackend::AskLatency() {
    char latency[32];
    std::snprintf(latency, sizeof latency, "%u/%u", LatencyFrames(), kReferenceRate);
    const spa_dict_item item = SPA_DICT_ITEM_INIT(PW_KEY_NODE_LATENCY, latency);
    const spa_dict dict = SPA_DICT_INIT(&item, 1);
    pw_stream_update_properties(stream_, &dict);
}

void PipeWireStreamBackend::OnStateChanged(void* self, pw_stream_state, pw_stream_state state,
                                           const char*) noexcept {
    auto* backend = static_cast<PipeWireStreamBackend*>(self);
    if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) {
        backend->connected_ = true;
    } else if (state == PW_STREAM_STATE_ERROR ||
               (state == PW_STREAM_STATE_UNCONNECTED && backend->connected_)) {
        // Unconnected counts only after the stream was once connected, as a stream is also
        // unconnected before it starts to connect.
        backend->lost_.store(true, std::memory_order_release);
    }
    pw_thread_loop_signal(backend->connection_->Loop(), false);
}

void PipeWireStreamBackend::OnIoChanged(void* self, std::uint32_t id, void* area,
                                        std::uint32_t) noexcept {
    if (id != SPA_IO_Position) return;
    static_cast<PipeWireStreamBackend*>(self)->position_.store(static_cast<spa_io_position*>(area),
                                                               std::memory_order_release);
}

void PipeWireStreamBackend::OnLatencyChanged(void* self, std::uint64_t) noexcept {
    auto* backend = static_cast<PipeWireStreamBackend*>(self);
    if (backend->stream_ != nullptr) backend->AskLatency();
}

void PipeWireStreamBackend::OnProcess(void* self) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(OnProcess(self)));
    auto* backend = static_cast<PipeWireStreamBackend*>(self);
    pw_buffer* buffer = pw_stream_dequeue_buffer(backend->stream_);
    // A call without a buffer does not reach MissedCycle, so during play the next cycle's position
    // lies past the expected one and this cycle counts as missed.
    if (buffer == nullptr) return;
    const std::int64_t now = SteadyNowNs();
    backend->cycles_.Called(now);
    const spa_io_position* position = backend->position_.load(std::memory_order_acquire);
    // Before Start the stream plays silence: a cycle it missed then lost no sound.
    const bool started = backend->started_.load(std::memory_order_acquire);
    if (position != nullptr) backend->FollowCycle(*position, started, now);
    backend->Render(buffer, started ? backend->mixer_ : nullptr);
    pw_stream_queue_buffer(backend->stream_, buffer);
    if (started && position != nullptr) {
        // Measured after queueing. With a cycle from 0 to 2.67 ms and the buffer queued at 3 ms,
        // the stream was late and the pause is 3 ms, counted from the cycle's start.
        const std::int64_t done = SteadyNowNs();
        if (backend->FinishedLate(position->clock, done)) {
            backend->Underflowed(position->clock, done,
                                 done - static_cast<std::int64_t>(position->clock.nsec));
        }
    }
}

void PipeWireStreamBackend::FollowCycle(const spa_io_position& position, bool started,
                                        std::int64_t nowNs) noexcept {
    const spa_io_clock& clock = position.clock;
    if (clock.duration != seenDuration_) {
        // Blocks now fall at another place in the cycle: the timeline starts over.
        seenDuration_ = clock.duration;
        timeline_.Restart(format_.rate);
        NoteOutputBuffer(static_cast<std::uint32_t>(clock.duration), clock.rate.denom);
    }
    // Leaving here before Start keeps nextCyclePosition_ at 0, so the first cycle after Start
    // cannot count as missed.
    if (!started) return;
    if (MissedCycle(position)) {
        Underflowed(clock, nowNs, cycles_.LongestNs(nowNs));
    } else if (watermark_.Played(nowNs)) {
        AskForWatermark();
    }
}

bool PipeWireStreamBackend::MissedCycle(const spa_io_position& position) noexcept {
    const spa_io_clock& clock = position.clock;
    // Positions on another driver's clock say nothing of the cycles missed on this one.
    if (&position != seenPosition_ || clock.id != seenClockId_) {
        seenPosition_ = &position;
        seenClockId_ = clock.id;
        nextCyclePosition_ = 0;
    }
    // With position 1024 and duration 128 the next cycle is expected at 1152. One at 1152 is on
    // time, one at 1280 shows a miss, and one further back does not count. Expected is 0 for a
    // clock just switched to, which gives no miss.
    const std::uint64_t expected = nextCyclePosition_;
    nextCyclePosition_ = clock.position + clock.duration;
    return expected != 0 && clock.position > expected;
}

bool PipeWireStreamBackend::FinishedLate(const spa_io_clock& clock,
                                         std::int64_t nowNs) const noexcept {
    return clock.next_nsec != 0 && nowNs > static_cast<std::int64_t>(clock.next_nsec);
}

void PipeWireStreamBackend::Underflowed(const spa_io_clock& clock, std::int64_t nowNs,
                                        std::int64_t pauseNs) noexcept {
    CountOutputUnderflow(LatencyFrames(), pauseNs);
    // The frames no longer play where the timeline placed them: it starts over, so starts keep
    // their fixed delay from the next block on.
    timeline_.Restart(format_.rate);
    // A cycle missed before the graph took up the last one asked for asks for no more.
    const std::uint64_t cycle =
        clock.rate.denom != 0 ? clock.duration * kReferenceRate / clock.rate.denom : 0;
    // In 48 kHz frames, a cycle of 256 at 96000 is 128. If 256 was already asked for, 128 is below
    // it and the watermark is told that the graph has not followed yet; a rate denominator of 0
    // gives the same answer.
    if (watermark_.Underflowed(nowNs, pauseNs, cycle >= LatencyFrames())) AskForWatermark();
}

void PipeWireStreamBackend::AskForWatermark() noexcept {
    latencyFrames_.store(watermark_.Frames(), std::memory_order_relaxed);
    RecordOutputBufferFrames(watermark_.Frames());
    // The graph is told from the loop thread: a property update allocates.
    pw_loop_signal_event(pw_thread_loop_get_loop(connection_->Loop()), latencyChanged_);
}

void PipeWireStreamBackend::Render(pw_buffer* buffer, SoftwareMixer* mixer) noexcept {
    spa_data& data = buffer->buffer->datas[0];
    const std::uint32_t frameBytes = format_.FrameBytes();
    std::uint32_t frames = 0;
    if (data.data != nullptr) {
        // With no request one block is rendered; maxsize caps either amount. Without mapped data
        // frames stays 0, and an empty chunk is still queued.
        const std::uint64_t wanted = buffer->requested != 0 ? buffer->requested : blockFrames_;
        frames =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, data.maxsize / frameBytes));
    }
    auto* out = static_cast<std::uint8_t*>(data.data);
    for (std::uint32_t done = 0; done < frames;) {
        // A request for 150 frames with blocks of 64 renders 64, 64 and 22.
        const std::uint32_t block = std::min(blockFrames_, frames - done);
        std::uint8_t* blockOut = out + std::size_t{done} * frameBytes;
        // NextBlock is called for silent blocks too, so the timeline is already running when Start
        // brings the mixer in.
        const std::int64_t trigger = timeline_.NextBlock(SteadyNowNs(), block);
        if (mixer != nullptr) {
            mixer->Render(blockOut, block, trigger);
        } else {
            // Unsigned 8-bit samples rest at the middle of their range, 0x80; signed 16-bit ones
            // rest at 0.
            std::memset(blockOut, format_.bits == 8 ? 0x80 : 0, std::size_t{block} * frameBytes);
        }
        done += block;
    }
    data.chunk->offset = 0;
    data.chunk->stride = static_cast<std::int32_t>(frameBytes);
    data.chunk->size = frames * frameBytes;
}

}  // namespace platform
