#pragma once
// The product name drawn as a logo: 242 x 48 for the main window, 137 x 27 for the About box.

#include <QImage>

namespace pictures {

QImage TitleLogo();
QImage SmallLogo();

}  // namespace pictures
