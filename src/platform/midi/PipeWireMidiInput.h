#pragma once
// Batukey's MIDI input in the PipeWire graph: a filter node ("batukey-midi") with one MIDI
// input port, linked to the MIDI sources the user chose. Its real-time thread reads the note-ons
// of each cycle into a lock-free queue, each with the moment of its frame within the cycle, and
// makes a descriptor readable for the thread that plays them. The sources are followed as the
// graph announces them: one that goes away is forgotten, and linked again when it comes back.
//
// It keeps a connection of its own: the output's connections end with each device change, the
// input lives as long as the program.

#include <pipewire/pipewire.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiHitQueue.h"
#include "platform/midi/MidiSourceChoice.h"
#include "platform/output/PipeWireConnection.h"

struct spa_io_position;

namespace platform {

// The name of the input's node in the graph.
inline constexpr char kMidiInputNodeName[] = "batukey-midi";

class PipeWireMidiInput {
  public:
    // Connects to the session's PipeWire server and waits (at most a few seconds) until the
    // input's node is in the graph; Ready() tells whether it is.
    explicit PipeWireMidiInput(MidiSourceChoice choice);
    ~PipeWireMidiInput();
    PipeWireMidiInput(const PipeWireMidiInput&) = delete;
    PipeWireMidiInput& operator=(const PipeWireMidiInput&) = delete;

    bool Ready() const { return filter_ != nullptr && nodeId_ != SPA_ID_INVALID; }
    // True once the server went away: the input has to be made again.
    bool Broken() const { return connection_->Broken(); }

    // The notes struck, for one reading thread.
    MidiHitQueue& Hits() { return hits_; }
    // Readable while notes wait in Hits(); ClearWake() before reading them.
    int WakeFd() const { return wakeFd_; }
    void ClearWake();

    // Links the sources `choice` takes and unlinks the others.
    void Choose(MidiSourceChoice choice);
    // The descriptions of the MIDI sources in the graph now, each once.
    std::vector<std::string> Sources() const;

  private:
    struct Source;  // a MIDI output port of another node, and our link from it

    static const pw_filter_events& FilterEvents();
    static const pw_registry_events& RegistryEvents();
    // Loop thread events.
    static void OnStateChanged(void* self, pw_filter_state old, pw_filter_state state,
                               const char* error) noexcept;
    static void OnGlobal(void* self, std::uint32_t id, std::uint32_t permissions, const char* type,
                         std::uint32_t version, const spa_dict* props) noexcept;
    static void OnGlobalRemove(void* self, std::uint32_t id) noexcept;
    // The real-time thread's, once per graph cycle.
    static void OnProcess(void* self, spa_io_position* position) noexcept;

    bool Connect();
    void Disconnect();
    void NoteNode(std::uint32_t id, const spa_dict& props);
    void NotePort(std::uint32_t id, const spa_dict& props);
    // Under the loop lock: links what the choice takes, unlinks the rest.
    void Relink();
    void Link(Source& source);
    void Unlink(Source& source);
    // Reads the cycle's MIDI events into the queue; true when a note-on was queued.
    bool ReadCycle(const spa_io_position& position) noexcept;

    std::unique_ptr<PipeWireConnection> connection_;
    pw_filter* filter_ = nullptr;
    spa_hook filterListener_{};
    void* port_ = nullptr;
    pw_registry* registry_ = nullptr;
    spa_hook registryListener_{};
    int wakeFd_ = -1;
    MidiHitQueue hits_;
    // The loop thread's, or the caller's under the loop lock:
    MidiSourceChoice choice_;
    bool connected_ = false;
    std::uint32_t nodeId_ = SPA_ID_INVALID;
    std::uint32_t ownPortId_ = SPA_ID_INVALID;
    std::map<std::uint32_t, std::string> nodes_;  // node → its description
    std::map<std::uint32_t, std::unique_ptr<Source>> sources_;
};

}  // namespace platform
