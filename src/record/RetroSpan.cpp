#include "record/RetroSpan.h"

#include <algorithm>
#include <cstring>

#include "record/TakeFile.h"

namespace record {

namespace {

// Silence as the stream's samples encode it.
std::uint8_t SilentByte(const platform::PcmFormat& format) {
    return format.bits == 8 ? 128 : 0;
}

}  // namespace

RetroSpan::RetroSpan(std::uint32_t minutes) : minutes_(minutes) {}

void RetroSpan::Append(const std::uint8_t* samples, std::uint32_t frames,
                       const platform::PcmFormat& format) {
    if (minutes_ == 0) return;
    if (!(format == format_)) Reserve(format);
    const std::size_t frameBytes = format.FrameBytes();
    // Only the newest capacity's worth of a block longer than the span matters.
    const std::uint64_t skip = frames > capacityFrames_ ? frames - capacityFrames_ : 0;
    for (std::uint64_t done = skip; done < frames;) {
        const std::uint64_t slot = (framesSeen_ + done) % capacityFrames_;
        const std::uint64_t run = std::min<std::uint64_t>(frames - done, capacityFrames_ - slot);
        std::memcpy(storage_.get() + slot * frameBytes, samples + done * frameBytes,
                    run * frameBytes);
        done += run;
    }
    framesSeen_ += frames;
}

bool RetroSpan::HasSound() const {
    return framesSeen_ > 0 && FirstSoundFrame() < framesSeen_;
}

void RetroSpan::SaveTo(TakeFile& file) const {
    const std::uint64_t leadIn = std::uint64_t{format_.rate} * kLeadInMs / 1000;
    const std::uint64_t oldest = framesSeen_ - std::min(framesSeen_, capacityFrames_);
    const std::uint64_t first = FirstSoundFrame();
    for (std::uint64_t frame = std::max(oldest, first - std::min(first, leadIn));
         frame < framesSeen_;) {
        const std::uint64_t slot = frame % capacityFrames_;
        const auto run = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(framesSeen_ - frame, capacityFrames_ - slot));
        file.Write(FrameAt(frame), run);
        frame += run;
    }
}

void RetroSpan::Reserve(const platform::PcmFormat& format) {
    const std::uint64_t frames = std::uint64_t{minutes_} * 60 * format.rate;
    if (frames * format.FrameBytes() != MemoryBytes()) {
        storage_.reset();
        // Left untouched: the system provides its pages as the span fills, a few a second,
        // instead of clearing tens of megabytes beside the first sound that plays.
        storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(frames * format.FrameBytes());
    }
    format_ = format;
    capacityFrames_ = frames;
    framesSeen_ = 0;
}

// The first kept frame with a sample that is not silence; framesSeen_ when there is none.
std::uint64_t RetroSpan::FirstSoundFrame() const {
    const std::uint64_t oldest = framesSeen_ - std::min(framesSeen_, capacityFrames_);
    const std::size_t frameBytes = format_.FrameBytes();
    const std::uint8_t silent = SilentByte(format_);
    for (std::uint64_t frame = oldest; frame < framesSeen_; ++frame) {
        const std::uint8_t* bytes = FrameAt(frame);
        if (std::any_of(bytes, bytes + frameBytes, [=](std::uint8_t b) { return b != silent; })) {
            return frame;
        }
    }
    return framesSeen_;
}

const std::uint8_t* RetroSpan::FrameAt(std::uint64_t frame) const {
    return storage_.get() + (frame % capacityFrames_) * format_.FrameBytes();
}

}  // namespace record
