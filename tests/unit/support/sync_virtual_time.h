#pragma once
// Puts a VirtualClock in force for the life of the object; threads started meanwhile wait on it.

#include "platform/testing/VirtualClock.h"

class VirtualTime {
  public:
    VirtualTime() = default;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    platform::VirtualClock& clock() { return clock_; }

  private:
    platform::VirtualClock clock_;
    platform::Service<platform::Clock>::Replacement replacement_{clock_};
};
