/*
 * Remembers just the latest release and compares a press with it, so a release has to reach
 * Released before the press that follows it is passed to IsRepeat.
 */
#include "platform/gui/KeyRepeats.h"

#include <QKeyEvent>

namespace platform {

bool KeyRepeats::IsRepeat(const QKeyEvent& press) const {
    if (press.isAutoRepeat()) return true;
    return releasedAt_ != 0 && press.timestamp() == releasedAt_ && KeyOf(press) == releasedKey_;
}

void KeyRepeats::Released(const QKeyEvent& release) {
    releasedKey_ = KeyOf(release);
    releasedAt_ = release.timestamp();
}

quint32 KeyRepeats::KeyOf(const QKeyEvent& event) {
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key());
}

}  // namespace platform
