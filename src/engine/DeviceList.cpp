/*
 * Fills two parallel lists from one device enumeration and empties them again; the mixer picks its
 * device by their shared index.
 */
#include "engine/DeviceList.h"

#include "engine/DirectXError.h"
#include "platform/dsound/SoundSystem.h"

std::vector<std::string> DeviceDescriptions;
std::vector<std::string> DeviceGuids;

void rkDSMixerInitialize() {
    DeviceDescriptions.clear();
    DeviceGuids.clear();
    if (!platform::Service<platform::SoundSystem>::Get().Assigned()) return;
    CheckDirectXResult(
        DirectSoundEnumerate([](const std::string& guid, const std::string& description) {
            // Both entries are added in the same callback, which keeps the indexes aligned;
            // returning true continues the enumeration.
            DeviceDescriptions.push_back(description);
            DeviceGuids.push_back(guid);
            return true;
        }));
}

void rkDSMixerFinalize() {
    DeviceGuids = {};
    DeviceDescriptions = {};
}
