/*
 * Chooses how sound leaves the program and builds devices on that choice. The constructor begins
 * server connections early, and a PipeWire stream on a thread of its own, so that the first device
 * need not wait for all of that work. Enumerate settles the path and remembers it under
 * pathMutex_; Create reuses it, checks the identifier against that path's device list and joins a
 * stream backend to a format in a SoundDevice.
 */
#include "platform/dsound/SdlSoundSystem.h"

#include <SDL.h>

#include <algorithm>
#include <future>
#include <memory>

#include "platform/dsound/SoundDevice.h"
#include "platform/output/PipeWireSinks.h"
#include "platform/output/PipeWireStreamBackend.h"
#include "platform/output/PulseStreamBackend.h"
#include "platform/output/SdlStreamBackend.h"
#include "platform/output/StreamBackend.h"

namespace platform {

namespace {

// When SDL cannot tell a device's own format.
constexpr PcmFormat kFallbackFormat{44100, 2, 16};

// Reduces a device's own format to what is played: the rate is clamped to the supported range, one
// channel stays mono and any other count becomes stereo, always in 16 bits. A 6-channel device
// thus gets 2 channels.
PcmFormat PlayableFormat(const SDL_AudioSpec& audioSpec) {
    if (audioSpec.freq <= 0) return kFallbackFormat;
    const auto rate =
        std::clamp(static_cast<std::uint32_t>(audioSpec.freq), kMinSampleRate, kMaxSampleRate);
    return {rate, static_cast<std::uint16_t>(audioSpec.channels == 1 ? 1 : 2), 16};
}

// SDL's driver plays through a sound server, not into nothing or a file.
bool SdlOnAServer(const std::string& driver) {
    return driver == "pipewire" || driver == "pulseaudio";
}

}  // namespace

SdlSoundSystem::SdlSoundSystem() {
    const OutputPath tuned = CurrentOutputTuning().path;
    // A tuned path prepares only its own server. With Chosen, a "pulseaudio" driver prepares both
    // connections, because DefaultPath may still settle on either one.
    if (tuned == OutputPath::PulseAudio ||
        (tuned == OutputPath::Chosen && session_.Driver() == "pulseaudio")) {
        pulseAhead_ = std::make_shared<PulseConnectionAhead>();
    }
    if (tuned == OutputPath::PipeWire ||
        (tuned == OutputPath::Chosen && SdlOnAServer(session_.Driver()))) {
        pipeWireAhead_ = std::make_shared<PipeWireConnectionAhead>();
        // Must follow the creation of pipeWireAhead_, which the preparing thread copies.
        PrepareDefaultPipeWireStream();
    }
}

void SdlSoundSystem::PrepareDefaultPipeWireStream() {
    // SDL is asked on the calling thread; the new thread gets only the finished format.
    const PcmFormat format = OwnFormat("");
    // The lambda captures copies and not `this`, and its shared pointer keeps the connection
    // object alive while the thread runs.
    prepared_ = std::async(std::launch::async, [format, ahead = pipeWireAhead_] {
        std::shared_ptr<PipeWireStreamBackend> stream;
        if (ListPipeWireSinks().empty()) return stream;
        stream = std::make_shared<PipeWireStreamBackend>("", ahead);
        if (!stream->Prepare(format)) stream.reset();
        return stream;
    });
}

std::shared_ptr<PipeWireStreamBackend> SdlSoundSystem::TakePrepared() const {
    const std::lock_guard lock(preparedMutex_);
    // get() waits for the preparing thread to finish and leaves the future invalid, so a second
    // call returns null. The lock makes the test and the get one step, since two callers must not
    // both reach get().
    return prepared_.valid() ? prepared_.get() : nullptr;
}

// A tuned path wins outright. Otherwise PipeWire with at least one sink comes before PulseAudio,
// which also needs an answer on the connection made ahead, and SDL takes what remains.
OutputPath SdlSoundSystem::DefaultPath() const {
    const OutputPath tuned = CurrentOutputTuning().path;
    if (tuned != OutputPath::Chosen) return tuned;
    const std::string driver = session_.Driver();
    if (!SdlOnAServer(driver)) return OutputPath::Sdl;
    if (!ListPipeWireSinks().empty()) return OutputPath::PipeWire;
    if (driver == "pulseaudio" && pulseAhead_ && pulseAhead_->ServerAnswered()) {
        return OutputPath::PulseAudio;
    }
    return OutputPath::Sdl;
}

HRESULT SdlSoundSystem::Enumerate(const LPDSENUMCALLBACK& callback) {
    // The default device is reported even when SDL audio is not ready. A callback that returns
    // false ends the list, which still counts as success.
    if (!callback("", kDefaultDeviceDescription) || !session_.Ready()) return DS_OK;
    const OutputPath path = DefaultPath();
    {
        // Held for the assignment alone: DefaultPath can be slow, and a callback that calls Create
        // would need this same mutex through ListedPath.
        const std::lock_guard lock(pathMutex_);
        listedPath_ = path;
    }
    if (path == OutputPath::PipeWire) {
        for (const PipeWireSink& sink : ListPipeWireSinks()) {
            if (!callback(sink.name, sink.description)) break;
        }
        return DS_OK;
    }
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr && !callback(name, name)) break;
    }
    return DS_OK;
}

HRESULT SdlSoundSystem::Create(const std::string& guid, LPDIRECTSOUND* device) {
    if (!session_.Ready()) return DSERR_NODRIVER;
    const OutputPath path = ListedPath();
    // A device that has vanished since the list was made is refused here, before any stream is
    // built for it.
    if (!Listed(path, guid)) return DSERR_NODRIVER;
    // The graph runs every PipeWire sink at the rate of the default one.
    const PcmFormat format = OwnFormat(path == OutputPath::PipeWire ? "" : guid);
    *device = std::make_shared<SoundDevice>(Backend(path, guid), format);
    return DS_OK;
}

std::shared_ptr<StreamBackend> SdlSoundSystem::Backend(OutputPath path,
                                                       const std::string& guid) const {
    if (path == OutputPath::PipeWire) {
        if (guid.empty()) {
            // Null once the prepared stream is taken or when none could be made; a new stream on
            // the same connection object then serves.
            if (auto prepared = TakePrepared()) return prepared;
        }
        return std::make_shared<PipeWireStreamBackend>(guid, pipeWireAhead_);
    }
    // Only the default device uses the PulseAudio stream; a named device on that path falls
    // through to SDL.
    if (path == OutputPath::PulseAudio && guid.empty()) {
        return std::make_shared<PulseStreamBackend>(pulseAhead_);
    }
    return std::make_shared<SdlStreamBackend>(guid);
}

OutputPath SdlSoundSystem::ListedPath() {
    const std::lock_guard lock(pathMutex_);
    // A Create without an earlier Enumerate settles the path here, and it stays until the next
    // Enumerate that gets as far as choosing one.
    if (!listedPath_) listedPath_ = DefaultPath();
    return *listedPath_;
}

bool SdlSoundSystem::Listed(OutputPath path, const std::string& guid) const {
    if (guid.empty()) return true;
    // Identifiers depend on the path: PipeWire node names there, SDL device names elsewhere, so
    // each is looked up in its own list.
    if (path != OutputPath::PipeWire) return IndexOf(guid) >= 0;
    const std::vector<PipeWireSink> sinks = ListPipeWireSinks();
    return std::any_of(sinks.begin(), sinks.end(),
                       [&](const PipeWireSink& sink) { return sink.name == guid; });
}

int SdlSoundSystem::IndexOf(const std::string& name) const {
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* listed = SDL_GetAudioDeviceName(i, 0);
        // SDL may return null for a name. Of two devices with the same name, the first index wins.
        if (listed != nullptr && name == listed) return i;
    }
    return -1;
}

PcmFormat SdlSoundSystem::OwnFormat(const std::string& name) const {
    SDL_AudioSpec audioSpec{};
    if (name.empty()) {
        // The null first argument tells SDL that the default device's name is not wanted; 0 means
        // success.
        return SDL_GetDefaultAudioInfo(nullptr, &audioSpec, 0) == 0 ? PlayableFormat(audioSpec)
                                                                    : kFallbackFormat;
    }
    const int index = IndexOf(name);
    return index >= 0 && SDL_GetAudioDeviceSpec(index, 0, &audioSpec) == 0
               ? PlayableFormat(audioSpec)
               : kFallbackFormat;
}

}  // namespace platform
