#include "dialogs/uListaTeclas.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include "app/KeyBindings.h"
#include "app/TApplication.h"
#include "dialogs/uListaTeclasItem.h"
#include "platform/gui/DialogLook.h"
#include "platform/gui/FlatListBox.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/SkinnedFrame.h"

namespace {

constexpr QSize kWindowSize(386, 227);
constexpr QRect kListGeometry(8, 40, 369, 157);
constexpr QPoint kDescPlace(24, 200);
// The margin the frame keeps around its controls, as the list keeps it on the left.
constexpr int kFrameMargin = kListGeometry.left();
// The description wraps, keeping the frame's margin on the right, rather than run past the
// window's edge.
constexpr int kDescWrapWidth = kWindowSize.width() - kDescPlace.x() - kFrameMargin;

// Each item keeps its line's path part, which "Copiar nome do arquivo" copies, and its whole
// text, which its hint shows.
constexpr int kPathRole = Qt::UserRole;
constexpr int kWholeTextRole = Qt::UserRole + 1;
// More than a row of any screen shows: a longer item text is cut before the list lays it out,
// and the list elides what is left to its width.
constexpr int kMaxItemChars = 2000;

}  // namespace

TFrmListaTeclas::TFrmListaTeclas(KeyBindings& bindings, const platform::SkinnedFrame& mainFrame,
                                 QWidget* parent)
    : QDialog(parent), bindings_(bindings) {
    CreateComponents(mainFrame);
}

void TFrmListaTeclas::CreateComponents(const platform::SkinnedFrame& mainFrame) {
    setFixedSize(kWindowSize);
    setFont(platform::DialogFont());
    CreateFrame(mainFrame);
    CreateList();
    LBL_Desc = new platform::PlainLabel(
        QStringLiteral("Acima estão listados o código de cada tecla e seus respectivos sons."),
        suiFrmListaTeclas);
    LBL_Desc->setObjectName(QStringLiteral("LBL_Desc"));
    LBL_Desc->move(kDescPlace);
    LBL_Desc->SetWrapWidth(kDescWrapWidth);
    CreatePopupMenu();
}

void TFrmListaTeclas::CreateFrame(const platform::SkinnedFrame& mainFrame) {
    suiFrmListaTeclas = new platform::SkinnedFrame(this);
    suiFrmListaTeclas->setObjectName(QStringLiteral("suiFrmListaTeclas"));
    platform::CopyDialogTitleBar(*suiFrmListaTeclas, mainFrame);
    suiFrmListaTeclas->SetCaption(QStringLiteral("Teclas Usadas"));
    connect(suiFrmListaTeclas, &platform::SkinnedFrame::CloseRequested, this, &QDialog::close);
}

void TFrmListaTeclas::CreateList() {
    FlatListBox1 = new platform::FlatListBox(suiFrmListaTeclas);
    FlatListBox1->setObjectName(QStringLiteral("FlatListBox1"));
    FlatListBox1->setGeometry(kListGeometry);
    // A long path keeps its start and its file name in sight. Rows are one line each, so a long
    // key map is laid out without measuring every row.
    FlatListBox1->setTextElideMode(Qt::ElideMiddle);
    FlatListBox1->setUniformItemSizes(true);
    connect(FlatListBox1, &platform::FlatListBox::Clicked, this,
            &TFrmListaTeclas::FlatListBox1Click);
    // A selection made from the keyboard counts as a click: without a mouse, the user still
    // reaches the menu's commands.
    connect(FlatListBox1, &platform::FlatListBox::Keyed, this, &TFrmListaTeclas::FlatListBox1Click);
}

void TFrmListaTeclas::CreatePopupMenu() {
    suiPopupMenu1 = new QMenu(this);
    suiPopupMenu1->setObjectName(QStringLiteral("suiPopupMenu1"));
    platform::MenuStyle::Apply(suiPopupMenu1);
    Deletarselecionado1 =
        suiPopupMenu1->addAction(platform::PlainMenuText(QStringLiteral("Deletar selecionados")));
    Deletarselecionado1->setObjectName(QStringLiteral("Deletarselecionado1"));
    Copiarnomedoarquivo1 =
        suiPopupMenu1->addAction(platform::PlainMenuText(QStringLiteral("Copiar nome do arquivo")));
    Copiarnomedoarquivo1->setObjectName(QStringLiteral("Copiarnomedoarquivo1"));
    SetMenuStates(false);
    FlatListBox1->SetPopupMenu(suiPopupMenu1);
    connect(Deletarselecionado1, &QAction::triggered, this,
            &TFrmListaTeclas::Deletarselecionado1Click);
    connect(Copiarnomedoarquivo1, &QAction::triggered, this,
            &TFrmListaTeclas::Copiarnomedoarquivo1Click);
}

void TFrmListaTeclas::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Item i shows line i of the key map; both change together while the dialog is open.
void TFrmListaTeclas::FormShow() {
    FlatListBox1->clear();
    const TStringList& lines = bindings_.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        const QString text = QString::fromStdString(KeyListItemText(line));
        auto* item = new QListWidgetItem(platform::CutMiddle(text, kMaxItemChars));
        item->setData(kWholeTextRole, text);
        item->setData(kPathRole, QString::fromStdString(std::string(KeyPathText(line))));
        item->setToolTip(KeyListItemHint(line));
        FlatListBox1->addItem(item);
    }
    SetMenuStates(false);
    FitHeightToDescription();
}

// The designed height, or more when the description (as the language file has it) needs more
// lines than the design gave it: it keeps the frame's margin below it.
void TFrmListaTeclas::FitHeightToDescription() {
    const int needed = LBL_Desc->geometry().bottom() + 1 + kFrameMargin;
    setFixedSize(kWindowSize.width(), std::max(kWindowSize.height(), needed));
}

void TFrmListaTeclas::FlatListBox1Click() {
    UpdateMenuStates();
    if (QListWidgetItem* current = FlatListBox1->item(FlatListBox1->ItemIndex())) {
        platform::SetHint(FlatListBox1, current->data(kWholeTextRole).toString());
    }
}

void TFrmListaTeclas::UpdateMenuStates() {
    SetMenuStates(AnyItemSelected());
}

void TFrmListaTeclas::SetMenuStates(bool enabled) {
    Deletarselecionado1->setEnabled(enabled);
    Copiarnomedoarquivo1->setEnabled(enabled);
}

bool TFrmListaTeclas::AnyItemSelected() const {
    for (int i = FlatListBox1->count() - 1; i >= 0; --i) {
        if (FlatListBox1->item(i)->isSelected()) return true;
    }
    return false;
}

// From the last position down, so the positions still to visit stay valid.
// A failed write stops the deletion; its error is reported here, since unwound through Qt's
// action and event delivery it would leak Qt's data.
void TFrmListaTeclas::Deletarselecionado1Click() {
    try {
        for (int i = FlatListBox1->count() - 1; i >= 0; --i) {
            if (FlatListBox1->item(i)->isSelected()) DeleteBinding(i);
        }
    } catch (const std::exception& error) {
        ShowException(error);
        return;
    }
    UpdateMenuStates();
}

// When Keys.txt cannot be written, the error stops the deletion with the item and its line
// kept, as the file keeps it.
void TFrmListaTeclas::DeleteBinding(int index) {
    bindings_.Delete(index);
    delete FlatListBox1->takeItem(index);
}

void TFrmListaTeclas::Copiarnomedoarquivo1Click() {
    if (QListWidgetItem* current = FlatListBox1->item(FlatListBox1->ItemIndex())) {
        QGuiApplication::clipboard()->setText(current->data(kPathRole).toString());
    }
}
