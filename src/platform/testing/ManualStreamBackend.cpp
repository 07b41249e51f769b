/*
 * Hands mixed sound to a test on demand, with one mutex guarding the stream's state. Open attaches
 * a mixer, Start enables it, and the render calls then pull frames from it. Rendering holds the
 * mutex, so Close waits for a running render, and later ones leave the mixer alone until the next
 * Open. Removal and loss are separate: removal blocks Open until Reconnect, while loss silences
 * the attached stream.
 */
#include "platform/testing/ManualStreamBackend.h"

#include <algorithm>

#include "platform/mixer/SampleMath.h"
#include "platform/mixer/SoftwareMixer.h"

namespace platform {

ManualStreamBackend::ManualStreamBackend(std::optional<PcmFormat> grantOnly)
    : grantOnly_(grantOnly) {}

bool ManualStreamBackend::Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) {
    std::lock_guard lock(mutex_);
    // Detaching comes before the removal check, so a failed Open leaves the stream closed even if
    // it was open before.
    mixer_ = nullptr;
    started_ = false;
    if (removed_) return false;
    format_ = grantOnly_.value_or(wanted);
    *granted = format_;
    mixer_ = &mixer;
    lost_ = false;
    ++opens_;
    return true;
}

bool ManualStreamBackend::IsOpen() const {
    std::lock_guard lock(mutex_);
    return mixer_ != nullptr;
}

void ManualStreamBackend::Start() {
    std::lock_guard lock(mutex_);
    // On a closed stream this leaves started_ false, and Open clears it too, so each Open needs
    // its own Start afterwards.
    started_ = mixer_ != nullptr;
}

void ManualStreamBackend::Close() {
    std::lock_guard lock(mutex_);
    mixer_ = nullptr;
    started_ = false;
    lost_ = false;
}

bool ManualStreamBackend::Lost() const {
    std::lock_guard lock(mutex_);
    return lost_;
}

bool ManualStreamBackend::IsStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

PcmFormat ManualStreamBackend::Format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

int ManualStreamBackend::OpenCount() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

std::vector<std::uint8_t> ManualStreamBackend::Render(std::uint32_t frames,
                                                      std::int64_t firstFrameTriggerNs) {
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t> out(std::size_t{frames} * format_.FrameBytes());
    RenderLocked(out.data(), frames, firstFrameTriggerNs);
    return out;
}

void ManualStreamBackend::RenderInto(std::uint8_t* out, std::uint32_t frames,
                                     std::int64_t firstFrameTriggerNs) {
    std::lock_guard lock(mutex_);
    RenderLocked(out, frames, firstFrameTriggerNs);
}

void ManualStreamBackend::RenderLocked(std::uint8_t* out, std::uint32_t frames,
                                       std::int64_t firstFrameTriggerNs) {
    // Silence is 128 in unsigned 8-bit samples and 0 otherwise. Filling first gives the caller
    // defined bytes even when the mixer is not asked.
    std::fill_n(out, std::size_t{frames} * format_.FrameBytes(), format_.bits == 8 ? 128 : 0);
    if (mixer_ != nullptr && started_ && !lost_) mixer_->Render(out, frames, firstFrameTriggerNs);
}

std::vector<float> ManualStreamBackend::RenderFloat(std::uint32_t frames,
                                                    std::int64_t firstFrameTriggerNs) {
    const std::uint16_t bits = Format().bits;
    const std::vector<std::uint8_t> bytes = Render(frames, firstFrameTriggerNs);
    // Counts samples of all channels, not frames: 2048 bytes at 16 bits give 2048 * 8 / 16 = 1024
    // samples, or 512 stereo frames.
    std::vector<float> samples(bytes.size() * 8 / bits);
    DecodeSamples(bytes.data(), bits, samples.size(), samples.data());
    return samples;
}

std::vector<std::int16_t> ManualStreamBackend::RenderInt16(std::uint32_t frames,
                                                           std::int64_t firstFrameTriggerNs) {
    const std::vector<float> samples = RenderFloat(frames, firstFrameTriggerNs);
    std::vector<std::int16_t> out(samples.size());
    // Undoes the decoder's scaling: an 8-bit 192 decodes to 0.5 and becomes 16384. The largest
    // 16-bit sample decodes to just under 1, so the cast stays in range.
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](float s) { return static_cast<std::int16_t>(s * 32768.0f); });
    return out;
}

void ManualStreamBackend::SimulateRemoval() {
    std::lock_guard lock(mutex_);
    removed_ = true;
    // mixer_ stays set, so IsOpen still answers true for a lost stream until Close or another
    // Open.
    lost_ = mixer_ != nullptr;
}

void ManualStreamBackend::Reconnect() {
    std::lock_guard lock(mutex_);
    // Only lets Open succeed again; a stream already lost stays lost until it is closed or
    // reopened.
    removed_ = false;
}

}  // namespace platform
