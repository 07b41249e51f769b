/*
 * Keeps one input file per process, overwritten by each call, and aborts when a write or a check
 * fails. The folder is made on first use and removed by a static's destructor at exit. Abort skips
 * that destructor, so the failing input stays on disk.
 */
#include "FuzzFile.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() {
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's files.
        path_ = base / ("batukey-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path_);
        input_ = (path_ / "input.wav").string();
    }
    ~Folder() {
        // With an error code a failed removal is not thrown, which in a destructor would end the
        // process.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Input() const { return input_; }

  private:
    fs::path path_;
    std::string input_;
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

}  // namespace

const std::string& WriteInputFile(std::string_view bytes) {
    const std::string& name = TheFolder().Input();
    // Mode wb empties the file first, so a short input keeps no tail of a longer one.
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::perror(name.c_str());
        std::abort();
    }
    std::fclose(file);
    return name;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    // Through the sanitizers' report stream, which stays open when run.sh closes stderr.
    __sanitizer_report_error_summary(("property broken: " + std::string(what)).c_str());
    std::abort();
}

}  // namespace fuzz
