/*
 * Finds the program's own path through Linux's /proc link, unless an override is set, and derives
 * the folder from it.
 */
#include "platform/system/ExeName.h"

#include <filesystem>
#include <system_error>

#include "platform/system/SysUtils.h"

namespace platform {
namespace {

// A local static is made on first use, so it is ready even for callers during static
// initialization.
std::string& OverriddenName() {
    static std::string name;
    return name;
}

}  // namespace

std::string ExeName() {
    if (!OverriddenName().empty()) return OverriddenName();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Exception("Cannot find the program's own file: " + error.message());
    return exe.string();
}

std::string ExeFolder() {
    std::string folder = std::filesystem::path(ExeName()).parent_path().string();
    // "/opt/app" gains a slash, while the root "/" already ends with one.
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

void OverrideExeName(std::string fileName) {
    OverriddenName() = std::move(fileName);
}

}  // namespace platform
