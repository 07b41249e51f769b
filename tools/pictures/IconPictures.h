#pragma once
// The 32 x 32 icons of the define-key dialog: a folder to open a sound file and a speaker
// with a play badge to hear it.

#include <QImage>

namespace pictures {

QImage OpenFileIcon();
QImage PlaySoundIcon();

}  // namespace pictures
