/*
 * Serves sound devices from a fixed list of names, each with its own stream that a test drives.
 * Create works under the mutex and records what it made, so the accessors describe the latest
 * successful Create.
 */
#include "platform/testing/ManualSoundOutput.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform {

ManualSoundSystem::ManualSoundSystem(std::vector<std::string> deviceNames)
    : deviceNames_(std::move(deviceNames)) {}

HRESULT ManualSoundSystem::Enumerate(const LPDSENUMCALLBACK& callback) {
    // The default device goes first, under the empty identifier that Create accepts without
    // searching the list. A callback that returns false ends the listing, which still counts as
    // success.
    if (!callback("", kDefaultDeviceDescription)) return DS_OK;
    for (const std::string& name : deviceNames_) {
        if (!callback(name, name)) break;
    }
    return DS_OK;
}

HRESULT ManualSoundSystem::Create(const std::string& guid, LPDIRECTSOUND* device) {
    std::lock_guard lock(mutex_);
    const bool listed = guid.empty() || std::find(deviceNames_.begin(), deviceNames_.end(), guid) !=
                                            deviceNames_.end();
    // A refused identifier leaves the count, the records and `*device` as they were.
    if (!listed) return DSERR_NODRIVER;
    auto stream = std::make_shared<ManualStreamBackend>(grantOnly_);
    auto created = std::make_shared<SoundDevice>(stream, ownFormat_);
    ++creates_;
    lastGuid_ = guid;
    // Held weakly, so this record does not keep a released device alive; the stream is held
    // strongly and outlives it.
    lastDevice_ = created;
    lastStream_ = std::move(stream);
    *device = std::move(created);
    return DS_OK;
}

void ManualSoundSystem::SetOwnFormat(const PcmFormat& format) {
    std::lock_guard lock(mutex_);
    ownFormat_ = format;
}

void ManualSoundSystem::GrantOnly(const PcmFormat& format) {
    std::lock_guard lock(mutex_);
    grantOnly_ = format;
}

int ManualSoundSystem::CreateCount() const {
    std::lock_guard lock(mutex_);
    return creates_;
}

std::string ManualSoundSystem::LastGuid() const {
    std::lock_guard lock(mutex_);
    return lastGuid_;
}

std::shared_ptr<SoundDevice> ManualSoundSystem::LastDevice() const {
    std::lock_guard lock(mutex_);
    return lastDevice_.lock();
}

ManualStreamBackend& ManualSoundSystem::Stream() const {
    std::lock_guard lock(mutex_);
    if (!lastStream_) throw std::logic_error("ManualSoundSystem: no device was created");
    return *lastStream_;
}

}  // namespace platform
