/*
 * A line edit that draws its own flat border through a style sheet and, when asked, keeps its text
 * in upper case by rewriting it after each change.
 */
#include "dialogs/SetKeyEdit.h"

#include <QPalette>

namespace {

constexpr QColor kBorder(127, 157, 185);

}  // namespace

TSetKeyEdit::TSetKeyEdit(QWidget* parent) : QLineEdit(parent) {
    const QColor face = palette().color(QPalette::Button);
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; "
                                 "padding: 0px 2px; }")
                      .arg(face.name(), kBorder.name()));
    connect(this, &QLineEdit::textChanged, this, &TSetKeyEdit::KeepUpperCase);
}

// Turning it on converts the text already there; turning it off leaves that text as it is.
void TSetKeyEdit::SetUpperCase(bool upperCase) {
    upperCase_ = upperCase;
    KeepUpperCase(text());
}

void TSetKeyEdit::KeepUpperCase(const QString& text) {
    if (!upperCase_) return;
    const QString upper = text.toUpper();
    // Setting the upper-case text comes back here once, with nothing left to change.
    if (upper != text) setText(upper);
}
