/*
 * Hands notes from a test thread to PipeWire's process callback, which writes them as MIDI control
 * events into the filter's output buffer. Send stores the notes under a mutex and raises pending_;
 * the next cycle that gets both a buffer and the mutex writes them, records its start in sentNs_
 * and lowers pending_. The callback reports back through atomics, which the waiting side polls, so
 * it never blocks on a lock.
 */
#include "testkit/PipeWireMidiSender.h"

#include <pipewire/filter.h>
#include <spa/control/control.h>
#include <spa/node/io.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace testkit {

namespace {

// A MIDI status byte: the high nibble 9 is note-on, and the low nibble counts channels from zero,
// so 9 there is channel 10.
constexpr std::uint8_t kNoteOnChannel10 = 0x99;

}  // namespace

// The table is static because the listener keeps a pointer to it, so it has to outlive every
// filter it is attached to.
const pw_filter_events& PipeWireMidiSender::FilterEvents() {
    static const pw_filter_events events = [] {
        pw_filter_events all{};
        all.version = PW_VERSION_FILTER_EVENTS;
        all.process = &PipeWireMidiSender::OnProcess;
        return all;
    }();
    return events;
}

PipeWireMidiSender::PipeWireMidiSender(const char* nodeName) {
    if (!connection_.Ready()) throw std::runtime_error("no PipeWire server answers");
    platform::PipeWireLock lock(connection_);
    filter_ = pw_filter_new(
        connection_.Core(), nodeName,
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Midi", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "DSP", PW_KEY_NODE_DESCRIPTION, nodeName,
                          PW_KEY_NODE_WANT_DRIVER, "true", nullptr));
    if (filter_ == nullptr) throw std::runtime_error("the MIDI sender cannot be made");
    pw_filter_add_listener(filter_, &filterListener_, &FilterEvents(), this);
    port_ = pw_filter_add_port(
        filter_, PW_DIRECTION_OUTPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, 0,
        pw_properties_new(PW_KEY_FORMAT_DSP, "8 bit raw midi", PW_KEY_PORT_NAME, "output", nullptr),
        nullptr, 0);
    if (port_ == nullptr || pw_filter_connect(filter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) < 0 ||
        !connection_.Sync()) {
        throw std::runtime_error("the server did not take the MIDI sender");
    }
}

PipeWireMidiSender::~PipeWireMidiSender() {
    if (filter_ == nullptr) return;
    platform::PipeWireLock lock(connection_);
    // The hook goes first, so that disconnecting and destroying the filter calls nothing back into
    // an object that is being torn down.
    spa_hook_remove(&filterListener_);
    pw_filter_disconnect(filter_);
    pw_filter_destroy(filter_);
}

bool PipeWireMidiSender::WaitUntilRunning(std::chrono::milliseconds patience) const {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!running_.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PipeWireMidiSender::Send(std::vector<SentNote> notes) {
    const std::lock_guard lock(mutex_);
    waiting_ = std::move(notes);
    // The old time is cleared before pending_ is raised with release order, so a finished send
    // never shows its predecessor's time. An empty vector still counts as a send and gets a time.
    sentNs_.store(0, std::memory_order_relaxed);
    pending_.store(true, std::memory_order_release);
}

std::optional<std::int64_t> PipeWireMidiSender::SentNs() const {
    if (pending_.load(std::memory_order_acquire)) return std::nullopt;
    // Zero stands for no send yet, so the result is empty before the first Send as well as during
    // a wait.
    const std::int64_t sent = sentNs_.load(std::memory_order_acquire);
    return sent != 0 ? std::optional<std::int64_t>(sent) : std::nullopt;
}

void PipeWireMidiSender::OnProcess(void* self, spa_io_position* position) noexcept {
    auto* sender = static_cast<PipeWireMidiSender*>(self);
    sender->running_.store(true, std::memory_order_release);
    if (position != nullptr) sender->WriteCycle(*position);
}

void PipeWireMidiSender::WriteCycle(const spa_io_position& position) noexcept {
    pw_buffer* buffer = pw_filter_dequeue_buffer(port_);
    if (buffer == nullptr) return;
    spa_data& data = buffer->buffer->datas[0];
    if (data.data == nullptr) {
        pw_filter_queue_buffer(port_, buffer);
        return;
    }
    rate_.store(position.clock.rate.denom, std::memory_order_release);
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, data.data, data.maxsize);
    spa_pod_frame frame{};
    spa_pod_builder_push_sequence(&builder, &frame, 0);
    // If Send holds the mutex right now, this cycle goes out as an empty sequence and pending_
    // stays set for a later one.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock() && pending_.load(std::memory_order_acquire)) {
        // The cycle's last frame, to which later offsets are pulled back: with a duration of 256,
        // an offset of 300 becomes 255. The max keeps a duration of 0 from wrapping below zero.
        const auto last =
            static_cast<std::uint32_t>(std::max<std::uint64_t>(position.clock.duration, 1) - 1);
        for (const SentNote& note : waiting_) {
            const std::uint8_t bytes[] = {kNoteOnChannel10, note.note, note.velocity};
            spa_pod_builder_control(&builder, std::min(note.offsetFrames, last), SPA_CONTROL_Midi);
            spa_pod_builder_bytes(&builder, bytes, sizeof bytes);
        }
        // The time is stored before pending_ drops, because SentNs reads them in the opposite
        // order and must find the time once the flag is down.
        sentNs_.store(static_cast<std::int64_t>(position.clock.nsec), std::memory_order_release);
        pending_.store(false, std::memory_order_release);
    }
    spa_pod_builder_pop(&builder, &frame);
    data.chunk->offset = 0;
    data.chunk->stride = 1;
    data.chunk->size = builder.state.offset;
    pw_filter_queue_buffer(port_, buffer);
}

}  // namespace testkit
