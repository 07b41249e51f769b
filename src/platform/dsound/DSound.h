#pragma once
// Our own DirectSound vocabulary: the result codes, records and interfaces that the engine
// calls, served on Linux by the software mixer of SoundOutput. Interfaces are reference
// counted by std::shared_ptr: dropping the last reference releases the object.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/mixer/SoundGain.h"
#include "platform/system/WinTypes.h"

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x887800A0u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);
constexpr HRESULT DSERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x887800B4u);
constexpr HRESULT DSERR_DS8_REQUIRED = static_cast<HRESULT>(0x887800BEu);
constexpr HRESULT DSERR_SENDLOOP = static_cast<HRESULT>(0x887800C8u);
constexpr HRESULT DSERR_BADSENDBUFFERGUID = static_cast<HRESULT>(0x887800D2u);
constexpr HRESULT DSERR_FXUNAVAILABLE = static_cast<HRESULT>(0x887800DCu);
constexpr HRESULT DSERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x88781161u);

constexpr std::uint32_t DSSCL_NORMAL = 1;
constexpr std::uint32_t DSSCL_PRIORITY = 2;
constexpr std::uint32_t DSSCL_EXCLUSIVE = 3;

constexpr std::uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x00000040;
constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr std::uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr std::uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;

constexpr std::uint32_t DSBPLAY_LOOPING = 0x00000001;

constexpr std::int32_t DSBVOLUME_MIN = platform::kSilentAttenuation;
constexpr std::int32_t DSBVOLUME_MAX = 0;
constexpr std::int32_t DSBPAN_LEFT = -10000;
constexpr std::int32_t DSBPAN_RIGHT = 10000;

constexpr std::uint32_t DSSPEAKER_STEREO = 4;

// Buffer description; dwSize is 36 as the engine fills it (the Windows record's size).
struct DSBUFFERDESC {
    std::uint32_t dwSize = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwBufferBytes = 0;
    std::uint32_t dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
};

// What a strike asks of the start it causes beyond DirectSound's Play: a gain of its own (a pad
// struck softly) and the moment it happened, when that was before the call (a note received a
// little earlier); without a moment the start counts from the call.
namespace platform {
struct HitCue {
    float gain = 1.0f;
    std::optional<std::int64_t> triggerNs;  // on the clock service's NowNs timeline
};
}  // namespace platform

// A primary or secondary sound buffer.
class IDirectSoundBuffer {
public:
    virtual ~IDirectSoundBuffer() = default;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, std::uint32_t sizeAllocated,
                              std::uint32_t* sizeWritten) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT Play(std::uint32_t reserved1, std::uint32_t priority, std::uint32_t flags) = 0;
    // Play with the strike's cue; a buffer that cannot carry one plays as Play does.
    virtual HRESULT PlayHit(std::uint32_t flags, const platform::HitCue&) {
        return Play(0, 0, flags);
    }
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) = 0;
    virtual HRESULT SetCurrentPosition(std::uint32_t position) = 0;
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t bytes, void** region1,
                         std::uint32_t* bytes1, void** region2, std::uint32_t* bytes2,
                         std::uint32_t flags) = 0;
    virtual HRESULT Unlock(void* region1, std::uint32_t bytes1, void* region2,
                           std::uint32_t bytes2) = 0;
    virtual HRESULT SetVolume(std::int32_t volume) = 0;
    virtual HRESULT SetPan(std::int32_t pan) = 0;
};
using LPDIRECTSOUNDBUFFER = std::shared_ptr<IDirectSoundBuffer>;

// An opened output device.
class IDirectSound {
public:
    virtual ~IDirectSound() = default;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer,
                                      void* outer) = 0;
    virtual HRESULT SetCooperativeLevel(void* window, std::uint32_t level) = 0;
    virtual HRESULT SetSpeakerConfig(std::uint32_t config) = 0;
};
using LPDIRECTSOUND = std::shared_ptr<IDirectSound>;

// Called once per output device: identifier (empty for the system default) and description.
// Returning false stops the enumeration.
using LPDSENUMCALLBACK = std::function<bool(const std::string& guid, const std::string& description)>;
