#include "platform/gui/DialogLook.h"

#include "platform/gui/SkinnedFrame.h"

namespace platform {

namespace {
constexpr int kDialogFontPixelSize = 11;
}  // namespace

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(kDialogFontPixelSize);
    return font;
}

void CopyDialogTitleBar(SkinnedFrame& dialogFrame, const SkinnedFrame& mainFrame) {
    dialogFrame.CopyTitleBarFrom(mainFrame);
    dialogFrame.SetButtonVisible(SkinnedFrame::Button::Minimize, false);
    dialogFrame.SetButtonVisible(SkinnedFrame::Button::ControlBox, false);
    dialogFrame.SetControlBoxMenu(nullptr);
}

}  // namespace platform
