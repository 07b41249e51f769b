#include "latency/CpuLoad.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return CPU_COUNT(&cores);
}

// The child of a benchmark that may hold real-time scheduling: back to the normal policy,
// nice 0, and gone when the benchmark goes.
[[noreturn]] void Spin() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sched_param normal{};
    sched_setscheduler(0, SCHED_OTHER, &normal);
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1UL;
}

}  // namespace

CpuLoad::CpuLoad() {
    const int cores = UsableCores();
    for (int i = 0; i < cores; ++i) {
        const pid_t child = fork();
        if (child == 0) Spin();
        if (child < 0) {
            Stop();
            throw std::runtime_error("cannot start a busy process");
        }
        spinners_.push_back(child);
    }
}

CpuLoad::~CpuLoad() {
    Stop();
}

void CpuLoad::Stop() {
    for (const pid_t child : spinners_) kill(child, SIGKILL);
    for (const pid_t child : spinners_) waitpid(child, nullptr, 0);
    spinners_.clear();
}
