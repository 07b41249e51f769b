#pragma once
// A machine kept busy: one process per core spinning at normal priority, as a user's other work
// would (two busy loops on a two-core machine). Started by the constructor, ended with the
// object; each also ends with the benchmark should that die first.

#include <sys/types.h>

#include <vector>

class CpuLoad {
  public:
    // One busy process per core this process may run on.
    CpuLoad();
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

    int Processes() const { return static_cast<int>(spinners_.size()); }

  private:
    void Stop();

    std::vector<pid_t> spinners_;
};
