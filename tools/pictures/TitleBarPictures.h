#pragma once
// The blue-glass title bar: a left part (162 pixels wide, where the caption sits), a middle
// slice that the frame stretches and a right part (101 pixels, under the buttons), plus the
// control-box, minimise and close buttons in their normal, hover and pressed looks.

#include <QImage>
#include <QString>

namespace pictures {

inline constexpr int kTitleBarHeight = 28;

QImage TitleLeft();
QImage TitleMiddle();
QImage TitleRight();

enum class ButtonKind { ControlBox, Minimize, Close };
enum class ButtonState { Normal, Hover, Pressed };

QImage TitleButton(ButtonKind kind, ButtonState state);
QString ButtonKindName(ButtonKind kind);
QString ButtonStateName(ButtonState state);

}  // namespace pictures
