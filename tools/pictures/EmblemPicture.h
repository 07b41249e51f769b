#pragma once
// The emblem of the sound set-up link, 85 x 85: a glossy blue badge with a speaker sending
// out sound, in a silver ring, and a small green arrow for "get it".

#include <QImage>

namespace pictures {

QImage SoundEmblem();

}  // namespace pictures
