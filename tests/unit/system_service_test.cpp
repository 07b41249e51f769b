// The replaceable service: the real one by default, a replacement in force while it lives, and
// nested replacements undone in reverse order, each restoring the one it replaced.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

#include "platform/system/Service.h"

namespace {

class Greeter {
  public:
    explicit Greeter(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
};

using Greeters = platform::Service<Greeter>;

}  // namespace

template <>
Greeter& platform::Service<Greeter>::Real() {
    static Greeter real("real");
    return real;
}

namespace {

TEST(ServiceTest, RealUntilReplacedAndAgainAfter) {
    EXPECT_EQ(Greeters::Get().Name(), "real");
    Greeter outer("outer");
    Greeter inner("inner");
    {
        Greeters::Replacement first(outer);
        EXPECT_EQ(Greeters::Get().Name(), "outer");
        {
            Greeters::Replacement second(inner);
            EXPECT_EQ(Greeters::Get().Name(), "inner");
        }
        EXPECT_EQ(Greeters::Get().Name(), "outer");
    }
    EXPECT_EQ(Greeters::Get().Name(), "real");
}

TEST(ServiceTest, AnotherThreadSeesTheReplacement) {
    Greeter standIn("stand-in");
    Greeters::Replacement replacement(standIn);
    std::string seen;
    std::thread([&] { seen = Greeters::Get().Name(); }).join();
    EXPECT_EQ(seen, "stand-in");
}

}  // namespace
