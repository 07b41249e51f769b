#pragma once
// Colours shared by the pictures, matching the window's own: the accent blue and the grey of
// the panels and menus.

#include <QColor>

namespace pictures {

inline const QColor kAccent(45, 48, 196);
inline const QColor kPanelGrey(106, 106, 106);
inline const QColor kOutline(34, 30, 46);
inline const QColor kGlassTop(122, 154, 238);
inline const QColor kGlassMiddle(58, 88, 214);
inline const QColor kGlassBottom(32, 44, 168);
inline const QColor kGlassEdge(18, 22, 96);

}  // namespace pictures
