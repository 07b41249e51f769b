/*
 * Plays one sound from a ring of PCM bytes that the program fills through Lock and Unlock. Create
 * checks the description, builds the ring and its voice, and registers the voice with the device's
 * mixer, which must hold it no longer than this object lives. Play, position and gain calls check
 * their arguments and then act on the voice under mutex_. Positions are bytes towards the caller
 * and frames towards the voice.
 */
#include "platform/dsound/SecondarySoundBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/dsound/SoundDevice.h"
#include "platform/dsound/WaveFormat.h"
#include "platform/mixer/SoundGain.h"
#include "platform/system/Clock.h"

namespace platform {

namespace {

constexpr std::uint32_t kMinBufferBytes = 4;
constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;

HRESULT CheckDescription(const DSBUFFERDESC& desc) {
    if (desc.lpwfxFormat == nullptr || desc.dwBufferBytes < kMinBufferBytes ||
        desc.dwBufferBytes > kMaxBufferBytes) {
        return DSERR_INVALIDPARAM;
    }
    // Safe to dereference only after the null test above.
    const HRESULT format = CheckPcmFormat(*desc.lpwfxFormat);
    if (format != DS_OK) return format;
    // The ring must hold at least one whole block of the format, or there would be nothing to
    // play.
    if (desc.dwBufferBytes < desc.lpwfxFormat->nBlockAlign) return DSERR_INVALIDPARAM;
    return DS_OK;
}

std::unique_ptr<std::uint8_t[]> SilentRing(std::uint32_t bytes, const PcmFormat& format) {
    auto ring = std::make_unique<std::uint8_t[]>(bytes);
    // 8-bit PCM is unsigned with its midpoint at 128, so zero bytes would be full deflection
    // rather than silence.
    std::fill_n(ring.get(), bytes, format.bits == 8 ? std::uint8_t{128} : std::uint8_t{0});
    return ring;
}

}  // namespace

HRESULT SecondarySoundBuffer::Create(std::shared_ptr<SoundDevice> device, const DSBUFFERDESC& desc,
                                     LPDIRECTSOUNDBUFFER* buffer) {
    const HRESULT valid = CheckDescription(desc);
    if (valid != DS_OK) return valid;
    std::shared_ptr<SecondarySoundBuffer> created;
    try {
        // Ring and voice are allocated here; a failed allocation becomes a result code instead of
        // an exception reaching the caller.
        created.reset(new SecondarySoundBuffer(std::move(device), desc));
        created->registered_ = created->device_->Mixer().Add(created->voice_);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // When the mixer refuses the voice, `created` is destroyed on return, and its destructor skips
    // Remove because registered_ is false.
    if (!created->registered_) return DSERR_ALLOCATED;
    *buffer = std::move(created);
    return DS_OK;
}

// Members initialise in declaration order, so device_, format_, bytes_, frames_ and ring_ must be
// declared ahead of voice_, which is built from them. The division drops a partial frame: 1002
// bytes of 4-byte frames give 250 frames, and the last 2 bytes are not part of the voice's length.
SecondarySoundBuffer::SecondarySoundBuffer(std::shared_ptr<SoundDevice> device,
                                           const DSBUFFERDESC& desc)
    : device_(std::move(device)),
      format_(FromWaveFormat(*desc.lpwfxFormat)),
      caps_(desc.dwFlags),
      bytes_(desc.dwBufferBytes),
      frames_(desc.dwBufferBytes / format_.FrameBytes()),
      ring_(SilentRing(bytes_, format_)),
      voice_(format_, ring_.get(), frames_, device_->Format().rate) {}

SecondarySoundBuffer::~SecondarySoundBuffer() {
    // The voice leaves the mixer before voice_ and the ring it reads are destroyed.
    if (registered_) device_->Mixer().Remove(voice_);
}

bool SecondarySoundBuffer::Lost() const {
    // Either cause is enough: the voice has been retired, or the whole device is lost.
    return voice_.Retired() || device_->Lost();
}

HRESULT SecondarySoundBuffer::GetFormat(WAVEFORMATEX* format, std::uint32_t sizeAllocated,
                                        std::uint32_t* sizeWritten) {
    return CopyWaveFormat(format_, format, sizeAllocated, sizeWritten);
}

HRESULT SecondarySoundBuffer::SetFormat(const WAVEFORMATEX*) {
    return DSERR_INVALIDCALL;
}

HRESULT SecondarySoundBuffer::Play(std::uint32_t reserved1, std::uint32_t priority,
                                   std::uint32_t flags) {
    if (reserved1 != 0 || priority != 0) return DSERR_INVALIDPARAM;
    // The default cue has gain 1 and no trigger moment, which makes this a plain start.
    return PlayHit(flags, HitCue{});
}

HRESULT SecondarySoundBuffer::PlayHit(std::uint32_t flags, const HitCue& cue) {
    // Any bit other than DSBPLAY_LOOPING is refused; 0 plays the ring once.
    if ((flags & ~DSBPLAY_LOOPING) != 0) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    if (Lost()) return DSERR_BUFFERLOST;
    // The stream must run before the voice is started; if it cannot, the voice is left as it was.
    const HRESULT started = device_->Start();
    if (started != DS_OK) return started;
    // Without a moment in the cue, the clock is read here, after the device start has returned.
    const std::int64_t trigger = cue.triggerNs.value_or(Service<Clock>::Get().NowNs());
    voice_.Play((flags & DSBPLAY_LOOPING) != 0, trigger, cue.gain);
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Stop() {
    std::lock_guard lock(mutex_);
    voice_.Stop();
    // The wait happens with mutex_ still held, so no Play or position change on this buffer can
    // slip in between the stop and the end of the wait.
    device_->Mixer().WaitForGrace();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::GetCurrentPosition(std::uint32_t* playCursor,
                                                 std::uint32_t* writeCursor) {
    if (playCursor == nullptr && writeCursor == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    // Frame 250 of 4-byte frames is reported as byte 1000, and both cursors get this same value.
    const std::uint32_t position = voice_.Position() * format_.FrameBytes();
    if (playCursor != nullptr) *playCursor = position;
    if (writeCursor != nullptr) *writeCursor = position;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetCurrentPosition(std::uint32_t position) {
    // The limit counts whole frames, not bytes_: with 1002 bytes of 4-byte frames, 999 is accepted
    // and 1000 refused.
    if (position >= frames_ * format_.FrameBytes()) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    // Rounds down to a frame start: byte 10 of 4-byte frames becomes frame 2, at byte 8.
    voice_.SetPosition(position / format_.FrameBytes());
    device_->Mixer().WaitForGrace();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** region1,
                                   std::uint32_t* bytes1, void** region2, std::uint32_t* bytes2,
                                   std::uint32_t flags) {
    if (region1 == nullptr || bytes1 == nullptr || flags != 0 || offset >= bytes_ || bytes == 0 ||
        bytes > bytes_) {
        return DSERR_INVALIDPARAM;
    }
    // Covers this call only; the mutex is not held until Unlock.
    std::lock_guard lock(mutex_);
    if (Lost()) return DSERR_BUFFERLOST;
    // A stretch past the end of the ring goes on at its start, in the second region.
    const std::uint32_t first = std::min(bytes, bytes_ - offset);
    // In a ring of 1000 bytes, offset 900 with 300 bytes gives 100 bytes up to the end and 200
    // from the start.
    const std::uint32_t second = bytes - first;
    *region1 = ring_.get() + offset;
    *bytes1 = first;
    // The second region is optional for the caller, and is null when the stretch does not wrap.
    if (region2 != nullptr) *region2 = second > 0 ? ring_.get() : nullptr;
    if (bytes2 != nullptr) *bytes2 = second;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Unlock(void* region1, std::uint32_t bytes1, void* region2,
                                     std::uint32_t bytes2) {
    // A null second region must come with 0 bytes, which is just what Lock hands out for a stretch
    // that does not wrap.
    const bool secondValid = region2 == nullptr ? bytes2 == 0 : InRing(region2, bytes2);
    if (!InRing(region1, bytes1) || !secondValid) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    voice_.PublishRing();
    return DS_OK;
}

bool SecondarySoundBuffer::InRing(const void* region, std::uint32_t bytes) const {
    const auto* start = static_cast<const std::uint8_t*>(region);
    const std::uint8_t* ring = ring_.get();
    // The length is compared with the room left rather than added to the pointer, so a huge count
    // cannot wrap round. From offset 900 of 1000, at most 100 bytes pass.
    return start >= ring && start < ring + bytes_ &&
           bytes <= static_cast<std::uint32_t>(ring + bytes_ - start);
}

HRESULT SecondarySoundBuffer::SetVolume(std::int32_t volume) {
    // The control must have been requested at creation; this is tested before the range.
    if ((caps_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    volume_ = volume;
    ApplyGains();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetPan(std::int32_t pan) {
    if ((caps_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    pan_ = pan;
    ApplyGains();
    return DS_OK;
}

// Recomputed from both stored values, so a new volume keeps the pan and the reverse. Callers hold
// mutex_, which guards the pair.
void SecondarySoundBuffer::ApplyGains() {
    voice_.SetGains(VolumePanGains(volume_, pan_));
}

}  // namespace platform
