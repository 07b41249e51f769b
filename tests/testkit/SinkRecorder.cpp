/*
 * Records a monitor through libpulse's blocking simple API on a thread of its own, and converts
 * between moments and frame positions. Run reads one fragment at a time and Append stores it with
 * a reckoning of when the recording's first frame played, both under mutex_. Take copies samples
 * and reckonings together into a SinkRecording, whose FrameAt and MomentOf ask RecordingClock for
 * the start that holds near the moment in question.
 */
#include "testkit/SinkRecorder.h"

#include <pulse/error.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace testkit {
namespace {

constexpr auto kCalibrationSpan = std::chrono::milliseconds(500);
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr const char* kMonitor = "null.monitor";

Clock::duration FramesToDuration(double frames, int rate) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(frames / rate));
}

}  // namespace

RecordingClock::RecordingClock(Clock::time_point start)
    : RecordingClock(std::vector<Clock::time_point>{start}, kRecordingFragment) {}

RecordingClock::RecordingClock(std::vector<Clock::time_point> fragmentStarts,
                               Clock::duration fragment)
    : fragmentStarts_(std::move(fragmentStarts)), fragment_(fragment) {
    if (fragmentStarts_.empty()) throw std::invalid_argument("a recording clock needs a start");
}

// Turns the moment into a fragment index, counted from the first reckoning, and takes the median
// around it. With 2 ms fragments the span is 250, so a moment 3 s in uses fragments 1250 to 1750.
// Moments outside the recording are clamped to its first or last fragment, and the window is cut
// off at the ends.
Clock::time_point RecordingClock::StartNear(Clock::time_point moment) const {
    const auto count = static_cast<std::ptrdiff_t>(fragmentStarts_.size());
    const std::ptrdiff_t centre =
        std::clamp<std::ptrdiff_t>((moment - fragmentStarts_.front()) / fragment_, 0, count - 1);
    const std::ptrdiff_t span = kCalibrationSpan / fragment_;
    // A copy, because nth_element reorders what it works on and fragmentStarts_ must stay in
    // recording order.
    std::vector<Clock::time_point> near(
        fragmentStarts_.begin() + std::max<std::ptrdiff_t>(0, centre - span),
        fragmentStarts_.begin() + std::min(count, centre + span + 1));
    std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
    return near[near.size() / 2];
}

double SinkRecording::FrameAt(Clock::time_point moment) const {
    return std::chrono::duration<double>(moment - clock.StartNear(moment)).count() * rate;
}

// The first reckoning serves only to find roughly which fragments apply; the result rests on their
// median. At 48000 Hz, frame 24000 lies 0.5 s after that start.
Clock::time_point SinkRecording::MomentOf(double frame) const {
    const auto offset =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame / rate));
    return clock.StartNear(clock.First() + offset) + offset;
}

SinkRecorder::SinkRecorder(const std::string& server, int rate)
    : rate_(rate),
      fragmentFrames_(
          static_cast<int>(rate * std::chrono::duration<double>(kRecordingFragment).count())) {
    const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // Asks the server for deliveries of one fragment: at 48000 Hz, 96 samples or 192 bytes.
    attr.fragsize = static_cast<std::uint32_t>(fragmentFrames_ * sizeof(std::int16_t));
    int error = 0;
    stream_ =
        pa_simple_new(server.empty() ? nullptr : server.c_str(), "sink recorder", PA_STREAM_RECORD,
                      kMonitor, "monitor", &sampleSpec, nullptr, &attr, &error);
    if (!stream_) throw std::runtime_error(std::string("recording: ") + pa_strerror(error));
    // Started only once stream_ is set, since Run reads from it straight away.
    thread_ = std::thread([this] { Run(); });
    try {
        WaitUntilLive();
    } catch (...) {
        // The thread must be joined before the exception leaves, as destroying a joinable
        // std::thread ends the program.
        Finish();
        throw;
    }
}

SinkRecorder::~SinkRecorder() {
    Finish();
}

// The join comes before the free because Run may still be inside a read on the stream; it sees
// stop_ only after that read returns.
void SinkRecorder::Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_) pa_simple_free(stream_);
    stream_ = nullptr;
}

void SinkRecorder::WaitUntilLive() const {
    const auto deadline = Clock::now() + kStartTimeout;
    while (!live_) {
        if (ended_ || Clock::now() >= deadline) {
            throw std::runtime_error(std::string("the sink's monitor delivered no audio (") +
                                     (ended_ ? "the recording ended" : "timed out") + ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SinkRecording SinkRecorder::Take() const {
    std::lock_guard lock(mutex_);
    if (fragmentStarts_.empty()) throw std::runtime_error("nothing recorded");
    return {rate_, samples_, RecordingClock(fragmentStarts_, kRecordingFragment)};
}

void SinkRecorder::Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    fragmentStarts_.clear();
}

void SinkRecorder::Run() {
    std::vector<std::int16_t> fragment(static_cast<std::size_t>(fragmentFrames_));
    while (!stop_) {
        int error = 0;
        if (pa_simple_read(stream_, fragment.data(), fragment.size() * sizeof(std::int16_t),
                           &error) < 0) {
            std::fprintf(stderr, "recording stopped: %s\n", pa_strerror(error));
            break;
        }
        // Stored before live_ is raised, so the constructor returns with at least one fragment in
        // place.
        Append(fragment, Clock::now());
        live_ = true;
    }
    ended_ = true;
}

// The sample count includes the new fragment, so the subtraction leads back to the first frame
// kept. With 48000 samples at 48000 Hz the start is the arrival less the latency less 1 s. After a
// Clear the count begins again, and so the reckonings refer to the first frame after it.
void SinkRecorder::Append(const std::vector<std::int16_t>& fragment, Clock::time_point arrival) {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), fragment.begin(), fragment.end());
    // When the sink played the fragment's last sample, less the samples before it.
    fragmentStarts_.push_back(arrival - std::chrono::microseconds(latency) -
                              FramesToDuration(static_cast<double>(samples_.size()), rate_));
}

}  // namespace testkit
