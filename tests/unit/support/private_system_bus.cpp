/*
 * Runs dbus-daemon as a child process on a configuration written to a temporary folder, and learns
 * its address through a pipe. The constructor waits for that address, so a constructed object has
 * one to give. Stop ends and reaps the child, both for the destructor and for a constructor that
 * fails.
 */
#include "support/private_system_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// An abstract socket (unix:tmpdir on Linux), which users other than the daemon's may reach.
constexpr char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// The first line the daemon prints on `fd`: its address.
std::string ReadLine(int fd) {
    // End of file or a read error ends the line as a newline does, so the result may be cut short
    // or empty.
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace

PrivateSystemBus::PrivateSystemBus() {
    folder_.Write("bus.conf", kConfig);
    const std::string config = "--config-file=" + folder_.File("bus.conf");
    int address[2];
    if (::pipe(address) != 0) throw std::runtime_error("pipe");
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::close(address[0]);
        // The pipe's write end has no close-on-exec flag, so it stays open across execl under this
        // same number.
        const std::string print = "--print-address=" + std::to_string(address[1]);
        ::execl("/usr/bin/dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--nopidfile",
                print.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(address[1]);
    // The parent's copy of the write end is closed by now, so a child that exits without printing
    // gives end of file here instead of a wait without end.
    address_ = daemon_ > 0 ? ReadLine(address[0]) : "";
    ::close(address[0]);
    if (address_.empty()) {
        // The destructor does not run for a constructor that throws, so the child is reaped here.
        Stop();
        throw std::runtime_error("dbus-daemon did not start");
    }
}

PrivateSystemBus::~PrivateSystemBus() {
    Stop();
}

void PrivateSystemBus::Stop() {
    // A kill with -1 would signal every process the user may signal, and with 0 the whole process
    // group, so nothing passes here without a child.
    if (daemon_ <= 0) return;
    ::kill(daemon_, SIGTERM);
    ::waitpid(daemon_, nullptr, 0);
    daemon_ = -1;
}
