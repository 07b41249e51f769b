/*
 * Runs parec as a child process on the null sink's monitor and turns its raw output into a
 * Recording tied to the monotonic clock. A reader thread appends each piece to bytes_ and tightens
 * start_, while the constructor waits on the atomics live_ and ended_. bytes_ and start_ have no
 * lock, so stop() reads them only after finish() has joined the reader.
 */
#include "support/SinkRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace e2e {
namespace {

constexpr std::chrono::milliseconds kStartTimeout{10'000};
constexpr std::chrono::milliseconds kStopTimeout{5'000};
constexpr std::size_t kBytesPerFrame = 2;

ChildProcess::Options captureOptions(const E2eEnvironment& environment, int rate) {
    ChildProcess::Options options;
    // A short latency: with the default the capture buffers seconds and loses the tail when
    // stopped.
    options.command = {
        "parec",          "--latency-msec=10", "--device=null.monitor",         "--raw",
        "--format=s16le", "--channels=1",      "--rate=" + std::to_string(rate)};
    options.environment = environment.forChild();
    options.pipeStdout = true;
    return options;
}

}  // namespace

SinkRecorder::SinkRecorder(const E2eEnvironment& environment, int rate)
    : rate_(rate), capture_(captureOptions(environment, rate)) {
    reader_ = std::thread([this] { readCapture(); });
    try {
        waitUntilLive();
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread would terminate the process.
        finish();
        throw;
    }
}

SinkRecorder::~SinkRecorder() {
    finish();
}

void SinkRecorder::waitUntilLive() const {
    const auto deadline = Clock::now() + kStartTimeout;
    // live_ is tested before ended_, so a capture that delivered audio and then ended still counts
    // as started.
    while (!live_) {
        if (ended_ || Clock::now() >= deadline) {
            throw std::runtime_error("the sink's monitor delivered no audio (parec " +
                                     std::string(ended_ ? "ended" : "timed out") + ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SinkRecorder::readCapture() {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = read(capture_.stdoutFd(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const auto moment = Clock::now();
        bytes_.insert(bytes_.end(), buffer, buffer + got);
        noteArrival(moment);
        live_ = true;
    }
    ended_ = true;
}

// Every captured frame was played before it arrived here, so the recording cannot have
// started later than (arrival - frames so far / rate); the earliest such bound is the closest.
void SinkRecorder::noteArrival(Clock::time_point moment) {
    // At 48000 Hz, 9600 bytes are 4800 frames or 100 ms, so an arrival at 1100 ms bounds the start
    // at 1000 ms. If 19200 bytes are in by 1190 ms, the bound moves to 990 ms.
    const auto frames = static_cast<double>(bytes_.size() / kBytesPerFrame);
    const auto recorded = std::chrono::duration<double>(frames / rate_);
    start_ = std::min(start_, moment - std::chrono::duration_cast<Clock::duration>(recorded));
}

void SinkRecorder::finish() {
    capture_.signal(SIGINT);
    // The reader leaves its loop at end of file, which needs the child's end of the pipe closed,
    // so the child is ended before the join.
    if (!capture_.wait(kStopTimeout)) capture_.signal(SIGKILL);
    if (reader_.joinable()) reader_.join();
}

Recording SinkRecorder::stop() {
    finish();
    std::vector<float> samples(bytes_.size() / kBytesPerFrame);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t value;
        std::memcpy(&value, &bytes_[i * kBytesPerFrame], sizeof value);
        samples[i] = static_cast<float>(value) / 32768.0F;
    }
    return Recording(Sound(std::move(samples), rate_), start_);
}

}  // namespace e2e
