#pragma once
// A D-Bus message bus of the test's own (dbus-daemon), for services that the code under test
// looks for on the system bus: point DBUS_SYSTEM_BUS_ADDRESS at Address(). Any user may connect,
// own a name and call anyone. The daemon ends with the object.

#include <sys/types.h>

#include <string>

#include "support/temp_folder.h"

class PrivateSystemBus {
  public:
    // Throws std::runtime_error when dbus-daemon does not start.
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    const std::string& Address() const { return address_; }

  private:
    void Stop();

    TempFolder folder_;
    pid_t daemon_ = -1;
    std::string address_;
};
