#pragma once
// A replaceable service: the program calls Service<Interface>::Get(), which is the real
// implementation unless a test holds a Service<Interface>::Replacement.
//
//     platform::Service<platform::Clock>::Get().TickCount();   // the clock in force
//     platform::Service<platform::Clock>::Replacement virtualTime(clock);  // until scope ends
//
// Each interface's header declares Real() for its interface and its source defines it, so the
// real implementation is made on first use only. Get() is one atomic load: the clock and the
// sound system are read from other threads, and the audio thread must never wait on a lock.

#include <atomic>

namespace platform {

template <class Interface>
class Service {
  public:
    // The service in force: the innermost replacement alive, else the real one.
    static Interface& Get() {
        Interface* replacement = replacement_.load(std::memory_order_acquire);
        return replacement != nullptr ? *replacement : Real();
    }

    // Puts `standIn` (not owned) in force while it lives, then restores the service it
    // replaced. Replacements end in the reverse order of their start, as scopes do.
    class Replacement {
      public:
        explicit Replacement(Interface& standIn)
            : replaced_(replacement_.exchange(&standIn, std::memory_order_acq_rel)) {}
        ~Replacement() { replacement_.store(replaced_, std::memory_order_release); }
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

      private:
        Interface* replaced_;
    };

  private:
    // The program's own implementation; specialised beside each interface.
    static Interface& Real();

    static inline std::atomic<Interface*> replacement_{nullptr};
};

}  // namespace platform
