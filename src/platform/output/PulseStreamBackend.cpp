#include "platform/output/PulseStreamBackend.h"

#include <algorithm>

#include "platform/mixer/SoftwareMixer.h"
#include "platform/system/Clock.h"
#include "platform/system/RealtimePriority.h"

namespace platform {

namespace {

constexpr std::uint32_t kReferenceRate = 48000;
std::uint32_t Scaled(std::uint32_t frames, std::uint32_t rate) {
    return std::max(1u, static_cast<std::uint32_t>(std::uint64_t{frames} * rate / kReferenceRate));
}


}  // namespace

PulseStreamBackend::~PulseStreamBackend() {
    Close();
}

bool PulseStreamBackend::Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) {
    Close();
    if (ahead_) connection_ = ahead_->Take();
    if (!connection_) connection_ = std::make_unique<PulseConnection>(kPulseRenderThreadName);
    format_ = wanted;
    mixer_ = &mixer;
    blockFrames_ = Scaled(OutputBlockFrames(kPulseBlockFrames), wanted.rate);
    const std::uint32_t tuned = CurrentOutputTuning().bufferFrames;
    const std::uint32_t shortest = Scaled(tuned != 0 ? tuned : kPulseTargetFrames, wanted.rate);
    const std::uint32_t longest =
        tuned != 0 ? shortest : Scaled(kPulseLongestTargetFrames, wanted.rate);
    // Growing by half on each underflow.
    watermark_.Reset(OutputWatermarkRules(shortest, longest, 3, 2));
    targetFrames_ = watermark_.Frames();
    started_.store(false, std::memory_order_relaxed);
    bufferFitted_ = false;
    timeline_.Restart(wanted.rate);
    requests_.Clear();
    lost_.store(false, std::memory_order_release);
    if (!connection_->Ready()) {
        Close();
        return false;
    }
    // From here, before the stream's first callback, not from it: asking may start a thread,
    // which the thread that renders must never wait for.
    RaiseRenderThreadPriority(connection_->LoopThread());
    if (!Connect()) {
        Close();
        return false;
    }
    RecordOutputBufferFrames(TargetFrames());
    NoteOutputBuffer(TargetFrames(), format_.rate);
    *granted = wanted;
    return true;
}

pa_buffer_attr PulseStreamBackend::BufferAttributes() const noexcept {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = TargetFrames() * format_.FrameBytes();
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = blockFrames_ * format_.FrameBytes();
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

bool PulseStreamBackend::Connect() {
    const pa_sample_spec sampleSpec{format_.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE,
                                    format_.rate, static_cast<std::uint8_t>(format_.channels)};
    const pa_buffer_attr attr = BufferAttributes();
    PulseLock lock(*connection_);
    stream_ = pa_stream_new(connection_->Context(), "drums", &sampleSpec, nullptr);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &PulseStreamBackend::OnState, this);
    pa_stream_set_write_callback(stream_, &PulseStreamBackend::OnWritable, this);
    pa_stream_set_underflow_callback(stream_, &PulseStreamBackend::OnUnderflow, this);
    // Corked until Start: the mixer renders nothing before then.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (!PA_STREAM_IS_GOOD(state)) return false;
        if (state == PA_STREAM_READY) return true;
        lock.Wait();
    }
}

void PulseStreamBackend::Start() {
    // Every key press comes here: once the stream is started it need not wait for the loop
    // lock, which the loop thread holds while it renders.
    if (stream_ == nullptr || started_.load(std::memory_order_relaxed)) return;
    PulseLock lock(*connection_);
    started_.store(true, std::memory_order_relaxed);
    // The server's calls while the stream stood corked say nothing of the pauses it plays
    // through from now on.
    requests_.Clear();
    Fill(pa_stream_writable_size(stream_));
    pa_operation* uncork = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (uncork != nullptr) pa_operation_unref(uncork);
}

void PulseStreamBackend::Close() {
    if (stream_ != nullptr) {
        PulseLock lock(*connection_);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    connection_.reset();
    mixer_ = nullptr;
}

bool PulseStreamBackend::Lost() const {
    return lost_.load(std::memory_order_acquire) || (connection_ && connection_->Broken());
}

void PulseStreamBackend::OnState(pa_stream* stream, void* self) noexcept {
    auto* backend = static_cast<PulseStreamBackend*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        backend->lost_.store(true, std::memory_order_release);
    }
    pa_threaded_mainloop_signal(backend->connection_->Loop(), 0);
}

void PulseStreamBackend::OnWritable(pa_stream* stream, std::size_t bytes, void* self) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(OnWritable(stream, bytes, self)));
    auto* backend = static_cast<PulseStreamBackend*>(self);
    const std::int64_t now = SteadyNowNs();
    backend->requests_.Called(now);
    if (!backend->bufferFitted_) backend->FitBufferToPriority(stream);
    if (!backend->started_.load(std::memory_order_relaxed)) return;
    backend->Fill(bytes);
    if (backend->watermark_.Played(now)) {
        // The frames queued beyond the shorter buffer play out before the server asks again;
        // the blocks after them start the timeline over.
        backend->timeline_.Restart(backend->format_.rate);
        backend->AskForBuffer(stream);
    }
}

void PulseStreamBackend::FitBufferToPriority(pa_stream* stream) noexcept {
    const RenderPriorityKind kind = RenderPriority().kind;
    // rtkit has not answered yet, or the stream has not asked for its thread yet
    if (kind == RenderPriorityKind::kAsking || kind == RenderPriorityKind::kNotAsked) return;
    bufferFitted_ = true;
    if (kind == RenderPriorityKind::kNormal && CurrentOutputTuning().bufferFrames == 0 &&
        watermark_.RaiseShortest(Scaled(kPulseNormalPriorityFrames, format_.rate))) {
        AskForBuffer(stream);
    }
}

// The server's client library allocates for the request, on this thread as for every message
// it handles; the mixer's render is not under way meanwhile.
void PulseStreamBackend::AskForBuffer(pa_stream* stream) noexcept {
    targetFrames_ = watermark_.Frames();
    RecordOutputBufferFrames(TargetFrames());
    NoteOutputBuffer(TargetFrames(), format_.rate);
    const pa_buffer_attr attr = BufferAttributes();
    pa_operation* change = pa_stream_set_buffer_attr(stream, &attr, nullptr, nullptr);
    if (change != nullptr) pa_operation_unref(change);
}

void PulseStreamBackend::OnUnderflow(pa_stream* stream, void* self) noexcept {
    auto* backend = static_cast<PulseStreamBackend*>(self);
    const std::int64_t now = SteadyNowNs();
    const std::int64_t pause = backend->requests_.LongestNs(now);
    CountOutputUnderflow(backend->TargetFrames(), pause);
    // The frames no longer play where the timeline placed them: it starts over, so starts keep
    // their fixed delay from the next block on.
    backend->timeline_.Restart(backend->format_.rate);
    if (backend->watermark_.Underflowed(now, pause)) backend->AskForBuffer(stream);
}

void PulseStreamBackend::Fill(std::size_t bytes) noexcept {
    const std::size_t blockBytes = std::size_t{blockFrames_} * format_.FrameBytes();
    for (std::size_t blocks = bytes / blockBytes; blocks > 0;) {
        void* data = nullptr;
        std::size_t size = blocks * blockBytes;
        // The server's own shared memory, so the block is rendered where it is played from.
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr) return;
        const std::size_t fitting = std::min<std::size_t>(blocks, size / blockBytes);
        if (fitting == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        auto* out = static_cast<std::uint8_t*>(data);
        for (std::size_t i = 0; i < fitting; ++i) {
            mixer_->Render(out + i * blockBytes, blockFrames_,
                           timeline_.NextBlock(SteadyNowNs(), blockFrames_));
        }
        if (pa_stream_write(stream_, data, fitting * blockBytes, nullptr, 0, PA_SEEK_RELATIVE) <
            0) {
            return;
        }
        blocks -= fitting;
    }
}

}  // namespace platform
