#pragma once
// The program's base error class and its assertion error: every failure is raised as an
// Exception carrying a message; internal consistency checks raise EAssertionFailed.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// Raises EAssertionFailed with `text` when `condition` is false.
inline void Assert(bool condition, const char* text) {
    if (!condition) throw EAssertionFailed(text);
}
