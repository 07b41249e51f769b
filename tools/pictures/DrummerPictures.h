#pragma once
// The cartoon drummer at his kit, 113 x 106, in 13 frames shown 120 ms each. Frame 0 is the
// rest pose the animation stops on; the others play a lively loop in which the right stick
// strikes the snare and the left one the cymbal.

#include <QImage>
#include <QList>

namespace pictures {

inline constexpr int kDrummerFrames = 13;

QList<QImage> DrummerFrames();

}  // namespace pictures
