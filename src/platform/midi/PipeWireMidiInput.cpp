/*
 * Receives notes from the graph's MIDI sources through a PipeWire filter with one input port. The
 * registry callbacks run on the connection's loop thread and keep a table of output ports, which
 * Relink compares with the choice to make or drop links. Calls from other threads take the loop
 * lock before they touch that table. The real-time thread shares none of it: it reads each cycle's
 * notes, queues them in hits_ and raises the wake descriptor for the thread that plays them.
 */
#include "platform/midi/PipeWireMidiInput.h"

#include <pipewire/filter.h>
#include <spa/control/control.h>
#include <spa/node/io.h>
#include <spa/pod/iter.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/midi/MidiNote.h"

namespace platform {

namespace {

constexpr char kMidiFormat[] = "8 bit raw midi";
constexpr char kInputThreadName[] = "batukey-midi";
// Waiting for the server to take the node gives up after this long.
constexpr auto kPatience = std::chrono::seconds(3);

const char* Property(const spa_dict* props, const char* key) {
    return props != nullptr ? spa_dict_lookup(props, key) : nullptr;
}

// A missing property equals nothing, so callers need no null test of their own.
bool Is(const char* value, const char* expected) {
    return value != nullptr && std::strcmp(value, expected) == 0;
}

// A missing id becomes SPA_ID_INVALID rather than 0, which could be a real object.
std::uint32_t IdProperty(const spa_dict* props, const char* key) {
    const char* value = Property(props, key);
    return value != nullptr ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10))
                            : SPA_ID_INVALID;
}

// What the user knows a node by.
std::string NodeDescription(const spa_dict& props) {
    // The first key with a text that is not empty wins, so an empty description falls through to
    // the nick, then to the name.
    for (const char* key : {PW_KEY_NODE_DESCRIPTION, PW_KEY_NODE_NICK, PW_KEY_NODE_NAME}) {
        if (const char* value = Property(&props, key); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// A port of its own name (an ALSA device behind the MIDI bridge) is known by it; any other by
// its node's description, else by its own name.
std::string SourceDescription(const spa_dict& port, const std::string& nodeDescription) {
    if (const char* alias = Property(&port, PW_KEY_PORT_ALIAS)) return alias;
    if (!nodeDescription.empty()) return nodeDescription;
    const char* name = Property(&port, PW_KEY_PORT_NAME);
    return name != nullptr ? name : "MIDI";
}

}  // namespace

// One MIDI output port, held in sources_ under its port id. A null link means it is not connected
// to our input, and Relink goes by that.
struct PipeWireMidiInput::Source {
    std::uint32_t nodeId = SPA_ID_INVALID;
    std::string description;
    pw_proxy* link = nullptr;
};

// The listener keeps a pointer to this table, so it must outlive the filter, hence the static.
// Callbacks left null are not called.
const pw_filter_events& PipeWireMidiInput::FilterEvents() {
    static const pw_filter_events events = [] {
        pw_filter_events all{};
        all.version = PW_VERSION_FILTER_EVENTS;
        all.state_changed = &PipeWireMidiInput::OnStateChanged;
        all.process = &PipeWireMidiInput::OnProcess;
        return all;
    }();
    return events;
}

const pw_registry_events& PipeWireMidiInput::RegistryEvents() {
    static const pw_registry_events events = [] {
        pw_registry_events all{};
        all.version = PW_VERSION_REGISTRY_EVENTS;
        all.global = &PipeWireMidiInput::OnGlobal;
        all.global_remove = &PipeWireMidiInput::OnGlobalRemove;
        return all;
    }();
    return events;
}

PipeWireMidiInput::PipeWireMidiInput(MidiSourceChoice choice)
    : connection_(std::make_unique<PipeWireConnection>(kInputThreadName)),
      choice_(std::move(choice)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A failure at any step leaves an object with no filter and no sources instead of throwing;
    // Disconnect clears whatever Connect had built so far.
    if (wakeFd_ < 0 || !connection_->Ready() || !Connect()) Disconnect();
}

PipeWireMidiInput::~PipeWireMidiInput() {
    Disconnect();
    // Ends the loop thread before the sources it reads go.
    connection_.reset();
    // Closed last: OnProcess writes to this descriptor until Disconnect has stopped the filter.
    if (wakeFd_ >= 0) close(wakeFd_);
}

// Runs under the loop lock, in an order that matters: the filter must be connected to have a node
// id, and the registry callbacks need that id to tell our own port from the others. A false return
// may leave objects half built, which the caller clears with Disconnect.
bool PipeWireMidiInput::Connect() {
    PipeWireLock lock(*connection_);
    pw_properties* properties = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Midi", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "DSP",
        PW_KEY_APP_NAME, "Batukey", PW_KEY_NODE_NAME, kMidiInputNodeName, PW_KEY_NODE_DESCRIPTION,
        "Batukey", PW_KEY_NODE_WANT_DRIVER, "true",
        // The cycle the output asks for: a note waits at most one short cycle to be read.
        PW_KEY_NODE_LATENCY, "128/48000", nullptr);
    filter_ = pw_filter_new(connection_->Core(), kMidiInputNodeName, properties);
    if (filter_ == nullptr) return false;
    // Listening starts before the filter connects, so that no state change Connect waits for is
    // missed.
    pw_filter_add_listener(filter_, &filterListener_, &FilterEvents(), this);
    port_ = pw_filter_add_port(
        filter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, 0,
        pw_properties_new(PW_KEY_FORMAT_DSP, kMidiFormat, PW_KEY_PORT_NAME, "input", nullptr),
        nullptr, 0);
    // The RT flag has OnProcess called on the real-time data thread instead of the loop thread.
    if (port_ == nullptr || pw_filter_connect(filter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) < 0) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // Checked in a loop because a wake does not mean success: OnStateChanged signals on every
    // state, and only paused or streaming sets connected_.
    while (!connected_) {
        if (connection_->Broken() || std::chrono::steady_clock::now() > until) return false;
        lock.Wait();
    }
    // Must be set before the registry listener is added, since NotePort compares each port's node
    // with it.
    nodeId_ = pw_filter_get_node_id(filter_);
    registry_ = pw_core_get_registry(connection_->Core(), PW_VERSION_REGISTRY, 0);
    if (registry_ == nullptr) return false;
    pw_registry_add_listener(registry_, &registryListener_, &RegistryEvents(), this);
    // Every global present is announced, and the links to them asked for, before the answer.
    return connection_->Sync();
}

// May run twice, after a failed Connect and again on destruction; the nulled pointers and the
// emptied table leave the second run nothing to release.
void PipeWireMidiInput::Disconnect() {
    if (!connection_->Ready()) return;
    PipeWireLock lock(*connection_);
    // The link proxies belong to the sources, so they are destroyed before the table drops the
    // last pointers to them.
    for (auto& [id, source] : sources_) Unlink(*source);
    sources_.clear();
    if (registry_ != nullptr) {
        spa_hook_remove(&registryListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
        registry_ = nullptr;
    }
    if (filter_ != nullptr) {
        spa_hook_remove(&filterListener_);
        // Returns once the real-time thread no longer processes the filter.
        pw_filter_disconnect(filter_);
        pw_filter_destroy(filter_);
        filter_ = nullptr;
        port_ = nullptr;
    }
}

// One read takes the whole count and sets it to zero, however many cycles raised it, and returns
// at once when it is zero already. Clear before emptying the queue: a hit pushed afterwards raises
// the descriptor again, while clearing last could swallow the wake of a hit still queued.
void PipeWireMidiInput::ClearWake() {
    eventfd_t count = 0;
    static_cast<void>(eventfd_read(wakeFd_, &count));
}

// Takes effect at once: Relink drops the links the new choice refuses and makes those it lacks,
// leaving the rest untouched. Without a connection the choice is not stored.
void PipeWireMidiInput::Choose(MidiSourceChoice choice) {
    if (!connection_->Ready()) return;
    PipeWireLock lock(*connection_);
    choice_ = std::move(choice);
    Relink();
}

std::vector<std::string> PipeWireMidiInput::Sources() const {
    std::vector<std::string> descriptions;
    if (!connection_->Ready()) return descriptions;
    PipeWireLock lock(*connection_);
    for (const auto& [id, source] : sources_) {
        // Ports can share a description and are listed once. Choosing that description then links
        // all of them, as Takes compares nothing else.
        if (std::find(descriptions.begin(), descriptions.end(), source->description) ==
            descriptions.end()) {
            descriptions.push_back(source->description);
        }
    }
    return descriptions;
}

void PipeWireMidiInput::OnStateChanged(void* self, pw_filter_state, pw_filter_state state,
                                       const char*) noexcept {
    auto* input = static_cast<PipeWireMidiInput*>(self);
    if (state == PW_FILTER_STATE_PAUSED || state == PW_FILTER_STATE_STREAMING) {
        input->connected_ = true;
    }
    // Signalled for every state, errors too, so that Connect wakes and looks at its conditions
    // again.
    pw_thread_loop_signal(input->connection_->Loop(), false);
}

void PipeWireMidiInput::OnGlobal(void* self, std::uint32_t id, std::uint32_t, const char* type,
                                 std::uint32_t, const spa_dict* props) noexcept {
    if (props == nullptr) return;
    auto* input = static_cast<PipeWireMidiInput*>(self);
    // The caller is C code and this function is noexcept, so an exception that got out would end
    // the program.
    try {
        if (Is(type, PW_TYPE_INTERFACE_Node)) input->NoteNode(id, *props);
        if (Is(type, PW_TYPE_INTERFACE_Port)) input->NotePort(id, *props);
    } catch (...) {
        // Out of memory: the source is left out.
    }
}

void PipeWireMidiInput::NoteNode(std::uint32_t id, const spa_dict& props) {
    // Kept for every node, MIDI or not, because its ports are announced separately and carry only
    // the node's id.
    nodes_[id] = NodeDescription(props);
}

void PipeWireMidiInput::NotePort(std::uint32_t id, const spa_dict& props) {
    if (!Is(Property(&props, PW_KEY_FORMAT_DSP), kMidiFormat)) return;
    const std::uint32_t nodeId = IdProperty(&props, PW_KEY_NODE_ID);
    // Tested before the direction, since our own port is an input and would be turned away below.
    if (nodeId == nodeId_) {
        // Our own input: the sources can be linked to it now.
        ownPortId_ = id;
        Relink();
        return;
    }
    if (!Is(Property(&props, PW_KEY_PORT_DIRECTION), "out")) return;
    auto source = std::make_unique<Source>();
    source->nodeId = nodeId;
    // A node that has not been announced counts as having no description, and the port's own name
    // is used.
    const auto node = nodes_.find(nodeId);
    source->description =
        SourceDescription(props, node != nodes_.end() ? node->second : std::string());
    sources_[id] = std::move(source);
    Relink();
}

// The id may belong to a node, our own port or a source. Registry ids are shared by all kinds of
// object, so each place is tried and those without it stay as they are.
void PipeWireMidiInput::OnGlobalRemove(void* self, std::uint32_t id) noexcept {
    auto* input = static_cast<PipeWireMidiInput*>(self);
    input->nodes_.erase(id);
    // Stops Relink from making links until our port is announced again.
    if (id == input->ownPortId_) input->ownPortId_ = SPA_ID_INVALID;
    const auto source = input->sources_.find(id);
    if (source == input->sources_.end()) return;
    // Its links went with it; only our proxy is left to free.
    input->Unlink(*source->second);
    input->sources_.erase(source);
}

// Brings the links in line with the choice and can be repeated freely, as it acts only where the
// two differ. Sources announced before our own port wait unlinked until NotePort learns its id and
// calls this again. It must run on the loop thread or under its lock.
void PipeWireMidiInput::Relink() {
    if (ownPortId_ == SPA_ID_INVALID) return;
    for (auto& [id, source] : sources_) {
        const bool wanted = choice_.Takes(source->description);
        if (wanted && source->link == nullptr) Link(*source);
        if (!wanted && source->link != nullptr) Unlink(*source);
    }
}

void PipeWireMidiInput::Link(Source& source) {
    // A source does not hold its own port id, so it is found by address. The source must therefore
    // be an element of the table, because the entry is used without a test.
    const auto entry = std::find_if(sources_.begin(), sources_.end(),
                                    [&](const auto& each) { return each.second.get() == &source; });
    pw_properties* properties = pw_properties_new(PW_KEY_OBJECT_LINGER, "false", nullptr);
    pw_properties_setf(properties, PW_KEY_LINK_OUTPUT_NODE, "%u", source.nodeId);
    pw_properties_setf(properties, PW_KEY_LINK_OUTPUT_PORT, "%u", entry->first);
    pw_properties_setf(properties, PW_KEY_LINK_INPUT_NODE, "%u", nodeId_);
    pw_properties_setf(properties, PW_KEY_LINK_INPUT_PORT, "%u", ownPortId_);
    // A null result leaves the source counted as unlinked, so the next Relink tries again.
    source.link = static_cast<pw_proxy*>(
        pw_core_create_object(connection_->Core(), "link-factory", PW_TYPE_INTERFACE_Link,
                              PW_VERSION_LINK, &properties->dict, 0));
    // The call only reads the dictionary, so the properties are ours to free, unlike those given
    // to pw_filter_new, which takes them over.
    pw_properties_free(properties);
}

void PipeWireMidiInput::Unlink(Source& source) {
    // A link made without lingering ends with its proxy.
    if (source.link != nullptr) pw_proxy_destroy(source.link);
    // Marks the source as unlinked, so that Relink can link it again and no later call destroys
    // the proxy twice.
    source.link = nullptr;
}

void PipeWireMidiInput::OnProcess(void* self, spa_io_position* position) noexcept {
    // Runs on the graph's real-time thread: it must never throw.
    static_assert(noexcept(OnProcess(self, position)));
    auto* input = static_cast<PipeWireMidiInput*>(self);
    // The notes are queued before the descriptor is raised, so the woken thread finds them. A
    // cycle that queued nothing wakes nobody.
    if (position != nullptr && input->ReadCycle(*position)) {
        static_cast<void>(eventfd_write(input->wakeFd_, 1));
    }
}

// Reads the control sequence of one cycle and queues its note-ons; returns whether at least one
// went into the ring. It neither locks nor allocates, as the graph waits for it.
bool PipeWireMidiInput::ReadCycle(const spa_io_position& position) noexcept {
    const spa_io_clock& clock = position.clock;
    auto* pod = static_cast<spa_pod*>(
        pw_filter_get_dsp_buffer(port_, static_cast<std::uint32_t>(clock.duration)));
    if (pod == nullptr || !spa_pod_is_sequence(pod)) return false;
    // Guards the division below against a clock that gives no rate.
    const std::uint64_t rate = clock.rate.denom != 0 ? clock.rate.denom : 48000;
    bool queued = false;
    const spa_pod_control* control = nullptr;
    SPA_POD_SEQUENCE_FOREACH(reinterpret_cast<spa_pod_sequence*>(pod), control) {
        if (control->type != SPA_CONTROL_Midi) continue;
        const auto note =
            ReadNoteOn(static_cast<const std::uint8_t*>(SPA_POD_BODY_CONST(&control->value)),
                       SPA_POD_BODY_SIZE(&control->value));
        if (!note) continue;
        // Offsets count samples from the start of the cycle: 96 at a rate of 48000 is 2,000,000
        // ns. The product needs 64 bits, as 32 would overflow from an offset of 5.
        const auto offsetNs =
            static_cast<std::int64_t>(std::uint64_t{control->offset} * 1'000'000'000 / rate);
        // With |= each note is pushed even after one has succeeded, where || would stop. All notes
        // of a cycle carry the same clock position, by which MidiHitTimeline recognises a cycle
        // split over two reads.
        queued |= hits_.Push({note->note, note->velocity,
                              static_cast<std::int64_t>(clock.nsec) + offsetNs, clock.position});
    }
    return queued;
}

}  // namespace platform
