#pragma once
// bench_latency run again in a process of its own, as root or as an ordinary user, so each
// condition starts the program afresh (its first press is a real first press) and an ordinary
// user's run has only that user's rights.
//
// The user's run keeps the benchmark's environment (DISPLAY, PULSE_SERVER, SOUND_SERVER and the
// BATUKEY_OUTPUT_* switches) with a home of its own, and needs:
//   - to execute the benchmark: every folder on the way to it searchable by others;
//   - the X display: Xvfb of scripts/e2e-env.sh takes any local client;
//   - the sound servers' sockets: e2e-env.sh's servers take anonymous clients, but run as root;
//     the run lets others search the folders on the way to each socket (PulseAudio's, and
//     PipeWire's own on its desktop) and write the socket while it lasts, and restores their
//     modes afterwards.
// Its RLIMIT_RTPRIO is 0, as an ordinary user's is: only rtkit on the system bus, where the
// machine has it, can raise its render thread.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MeasuringRunResult {
    int exitCode = -1;   // -1 when it did not end normally
    std::string report;  // what it wrote to --report-fd
};

// Runs this executable with `arguments` and --report-fd, as `user` when one is named (needs
// root), its output going to ours; `started`, when given, is told the run's process id as soon
// as it runs. Throws std::runtime_error when the user is unknown or the run cannot start.
MeasuringRunResult RunMeasurement(const std::optional<std::string>& user,
                                  const std::vector<std::string>& arguments,
                                  const std::function<void(pid_t)>& started = {});
