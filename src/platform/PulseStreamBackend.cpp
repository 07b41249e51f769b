/*
 * Plays the mixer's sound through a blocking PulseAudio connection. Open connects and sizes one
 * block, Start launches a thread that renders and writes that block over and over, and Close stops
 * and joins it. The thread uses the stream, mixer and block without a lock, so the other methods
 * change them only while it is not running. Atomic flags carry the stop request and the loss of
 * the stream.
 */
#include "PulseStreamBackend.h"

#include <pthread.h>

#include <algorithm>

#include "Clock.h"
#include "SoftwareMixer.h"

namespace platform {

namespace {

constexpr std::uint32_t kReferenceRate = 48000;

pa_simple* Connect(const PcmFormat& format, std::uint32_t targetFrames, std::uint32_t blockFrames) {
    const pa_sample_spec sampleSpec{format.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE, format.rate,
                                    static_cast<std::uint8_t>(format.channels)};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // In bytes: 768 frames of 16-bit stereo make 3072, and a block of 96 makes 384.
    attr.tlength = targetFrames * format.FrameBytes();
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = blockFrames * format.FrameBytes();
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return pa_simple_new(nullptr, "Batukey", PA_STREAM_PLAYBACK, nullptr, "drums", &sampleSpec,
                         nullptr, &attr, &error);
}

std::uint32_t Scaled(std::uint32_t frames, std::uint32_t rate) {
    // The 64-bit product cannot overflow; 96 frames become 88 at 44100, and at a rate of 100 the
    // result 0 is raised to 1.
    return std::max(1u, static_cast<std::uint32_t>(std::uint64_t{frames} * rate / kReferenceRate));
}

// The playing thread asks for real-time scheduling; without the right to it, it plays at the
// normal priority.
void RaisePriority() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

PulseStreamBackend::~PulseStreamBackend() {
    Close();
}

bool PulseStreamBackend::ServerAvailable() {
    pa_simple* probe = Connect({kReferenceRate, 2, 16}, kPulseTargetFrames, kPulseBlockFrames);
    if (probe == nullptr) return false;
    pa_simple_free(probe);
    return true;
}

HRESULT PulseStreamBackend::Open(const PcmFormat& wanted, SoftwareMixer& mixer,
                                 PcmFormat* granted) {
    Close();
    blockFrames_ = Scaled(kPulseBlockFrames, wanted.rate);
    stream_ =
        Connect(wanted, Scaled(OutputBufferFrames(kPulseTargetFrames), wanted.rate), blockFrames_);
    if (stream_ == nullptr) return DSERR_NODRIVER;
    format_ = wanted;
    *granted = wanted;
    mixer_ = &mixer;
    block_.assign(std::size_t{blockFrames_} * wanted.FrameBytes(), 0);
    timeline_.Restart(wanted.rate);
    lost_.store(false, std::memory_order_release);
    return DS_OK;
}

void PulseStreamBackend::Start() {
    // A thread that ended on a failed write is still joinable, so playing again takes Close and
    // Open first.
    if (stream_ == nullptr || thread_.joinable()) return;
    stopping_.store(false, std::memory_order_release);
    thread_ = std::thread([this] { Play(); });
}

void PulseStreamBackend::Close() {
    stopping_.store(true, std::memory_order_release);
    // Joined before the stream is freed, since Play may still be inside a write; the wait lasts
    // until that write returns.
    if (thread_.joinable()) thread_.join();
    if (stream_ != nullptr) pa_simple_free(stream_);
    stream_ = nullptr;
    mixer_ = nullptr;
}

void PulseStreamBackend::Play() {
    RaisePriority();
    while (!stopping_.load(std::memory_order_acquire)) {
        mixer_->Render(block_.data(), blockFrames_,
                       timeline_.NextBlock(SystemClock().NowNs(), blockFrames_));
        int error = 0;
        // Returns once the server has room for the block: the pace of the stream.
        if (pa_simple_write(stream_, block_.data(), block_.size(), &error) < 0) {
            lost_.store(true, std::memory_order_release);
            return;
        }
    }
}

}  // namespace platform
