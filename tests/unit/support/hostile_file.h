#pragma once
// Files that no text reader of the program may read: a FIFO, devices, a folder, a link loop,
// a file over the size limit. Each is made under a given name and removed with its folder.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class HostileKind { Fifo, ZeroDevice, RandomDevice, Folder, LinkLoop, OverSize };

struct HostileCase {
    const char* label;
    HostileKind kind;
    const char* reason;            // what the refusal's message says, in the platform's English
    const char* portugueseReason;  // the same once the program's default texts are read
};

// Every kind, with its reason.
const std::vector<HostileCase>& HostileCases();

// Makes the file at `path`. A reader that opens a FIFO with a blocking open would wait for a
// writer for ever: after a few seconds one comes and goes, so such a reader fails its test
// instead of hanging it.
class HostileFile {
  public:
    HostileFile(const std::string& path, HostileKind kind);
    ~HostileFile();
    HostileFile(const HostileFile&) = delete;
    HostileFile& operator=(const HostileFile&) = delete;

  private:
    void UnblockReaderLater();

    std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread unblocker_;
};
