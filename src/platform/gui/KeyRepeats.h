#pragma once
// Tells the keyboard's repeats of a held key from real presses. Qt flags most repeats, but
// under X11 it misses those whose release it handled before the press that follows had
// arrived; the X server stamps a repeat's release and its press with the same time, so a
// press of the key just released, at the very time of that release, is a repeat too.

#include <QtGlobal>

class QKeyEvent;

namespace platform {

class KeyRepeats {
  public:
    // True for a press that only repeats a key held down.
    bool IsRepeat(const QKeyEvent& press) const;
    // Notes a release; the next press of the same key at the same time repeats it.
    void Released(const QKeyEvent& release);

  private:
    // A key by its native scan code, or by its Qt key where the platform gives none.
    static quint32 KeyOf(const QKeyEvent& event);

    quint32 releasedKey_ = 0;
    // 0 when unknown: events made by a program, not by the window system, carry no time.
    quint64 releasedAt_ = 0;
};

}  // namespace platform
