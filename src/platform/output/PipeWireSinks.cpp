/*
 * Lists the server's audio sinks over a connection made for the one call. ListPipeWireSinks
 * listens to the registry, whose announcements reach OnGlobal on the loop thread, and OnGlobal
 * appends the matching ones to the local vector until Sync reports that the server has answered.
 */
#include "platform/output/PipeWireSinks.h"

#include <cstring>

#include "platform/output/PipeWireConnection.h"

namespace platform {

namespace {

const char* Property(const spa_dict* props, const char* key) {
    return props != nullptr ? spa_dict_lookup(props, key) : nullptr;
}

void OnGlobal(void* sinks, std::uint32_t, std::uint32_t, const char* type, std::uint32_t,
              const spa_dict* props) noexcept {
    const char* mediaClass = Property(props, PW_KEY_MEDIA_CLASS);
    const char* name = Property(props, PW_KEY_NODE_NAME);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || mediaClass == nullptr ||
        std::strcmp(mediaClass, "Audio/Sink") != 0 || name == nullptr) {
        return;
    }
    const char* description = Property(props, PW_KEY_NODE_DESCRIPTION);
    try {
        static_cast<std::vector<PipeWireSink>*>(sinks)->push_back(
            {name, description != nullptr ? description : name});
    } catch (...) {
        // Out of memory: the sink is left out of the list.
    }
}

const pw_registry_events& RegistryEvents() {
    static const pw_registry_events events = [] {
        pw_registry_events all{};
        all.version = PW_VERSION_REGISTRY_EVENTS;
        all.global = &OnGlobal;
        return all;
    }();
    return events;
}

}  // namespace

std::vector<PipeWireSink> ListPipeWireSinks() {
    std::vector<PipeWireSink> sinks;
    PipeWireConnection connection("batukey-sinks");
    if (!connection.Ready()) return sinks;
    // Guards sinks as well: OnGlobal appends only while Sync has let the lock go to wait. Declared
    // after connection, it is released before the connection's destructor joins the loop thread.
    PipeWireLock lock(connection);
    pw_registry* registry = pw_core_get_registry(connection.Core(), PW_VERSION_REGISTRY, 0);
    if (registry == nullptr) return sinks;
    spa_hook listener{};
    pw_registry_add_listener(registry, &listener, &RegistryEvents(), &sinks);
    // The registry announces every global before it answers a sync made after asking for it.
    if (!connection.Sync()) sinks.clear();
    // The registry holds pointers to two locals, listener and sinks, so the hook must go before
    // they do.
    spa_hook_remove(&listener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    return sinks;
}

}  // namespace platform
