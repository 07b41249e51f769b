#pragma once
// The product name drawn as a logo: 242 x 48 for the main window, 137 x 27 for the About box;
// its drum and sticks alone are the program's icon.

#include <QImage>

namespace pictures {

QImage TitleLogo();
QImage SmallLogo();

// The program's icon, `size` pixels square: the logo's drum under its crossed sticks, which
// stays recognisable down to 16 pixels, where the name would not.
QImage ProgramIcon(int size);

}  // namespace pictures
