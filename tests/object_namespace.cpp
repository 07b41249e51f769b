// Linked into every unit and widget test: the process takes its system-wide names in a
// namespace of its own, so a running copy of the program, an object a killed run left behind or
// a test running beside it never changes its result. Forked children keep the namespace.

#include <unistd.h>

#include <string>

#include "platform/system/Sync.h"

namespace {

const bool kNamespaced = [] {
    platform::SetNamespaceOfObjects("batukey-test-" + std::to_string(::getpid()) + "-");
    return true;
}();

}  // namespace
