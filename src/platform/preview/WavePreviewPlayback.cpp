#include "platform/preview/WavePreviewPlayback.h"

#include <chrono>
#include <utility>

#include "platform/preview/WavePreviewDevice.h"
#include "platform/preview/WavePreviewRing.h"
#include "platform/preview/WavePreviewSource.h"

namespace platform {

namespace {

// The ring holds this many decoded stretches; the thread tops it up after each one played.
constexpr std::size_t kRingStretches = 8;

}  // namespace

WavePreviewPlayback::WavePreviewPlayback(std::string path)
    : thread_([this, path = std::move(path)](std::stop_token stop) { Run(path, stop); }) {}

WavePreviewPlayback::~WavePreviewPlayback() {
    thread_.request_stop();
    thread_.join();
}

void WavePreviewPlayback::Run(const std::string& path, std::stop_token stop) {
    // Whatever goes wrong, a preview reports nothing: it just does not play.
    try {
        if (auto source = WavePreviewSource::Open(path)) Play(*source, stop);
    } catch (...) {
    }
    done_.store(true, std::memory_order_release);
}

void WavePreviewPlayback::Play(WavePreviewSource& source, std::stop_token stop) {
    WavePreviewRing ring(kRingStretches * source.StretchBytes());
    source.Fill(ring);
    WavePreviewDevice device(source.Format(), ring);
    if (!device.IsOpen()) return;
    device.Start();
    const auto stretchMs = static_cast<std::uint32_t>(
        WavePreviewSource::kStretchFrames * 1000 / static_cast<std::size_t>(source.Format().rate));
    while (!device.Finished() && Pause(stretchMs, stop)) source.Fill(ring);
}

bool WavePreviewPlayback::Pause(std::uint32_t ms, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
    return !stop.stop_requested();
}

}  // namespace platform
