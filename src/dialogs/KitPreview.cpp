/*
 * Shows a kit's sounds in a table and lets the user audition, re-key and drop them before binding.
 * The rows in rows_ are the model and the table mirrors them index for index, so both change
 * together. A click on a key cell sets capturingRow_; the event filter then hands the next key
 * press to EndKeyCapture, which updates rows_ and redraws the rows concerned. Whatever changes
 * rows_ ends in UpdateButtons, which allows a choice only while Bindings has something to return.
 * Choose records the mode and accepts; other ways out leave the mode empty.
 */
#include "dialogs/KitPreview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QTableWidget>
#include <set>

#include "app/DialogInputs.h"
#include "platform/gui/DialogLook.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/gui/VirtualKeys.h"
#include "platform/preview/WavePreview.h"

namespace {

constexpr QSize kWindowSize(560, 372);
constexpr QRect kTableGeometry(8, 40, 543, 250);
constexpr QPoint kDescPlace(8, 298);
constexpr int kButtonTop = 336;
constexpr QSize kButtonSize(81, 25);
constexpr int kKeyColumnWidth = 70;
constexpr int kSoundColumnWidth = 150;
constexpr int kRowHeight = 20;  // a kit of a dozen sounds fits without scrolling
constexpr QColor kNotPlayingColor(128, 128, 128);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Digits and letters by their character, Space by its name, any other key by its code.
QString KeyText(std::uint16_t key) {
    // The virtual key codes of digits and capital letters equal their character codes, so 65 shows
    // as A; a key such as F1, code 112, falls through to the number.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
    if (key == ' ') return QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText);
    return QString::number(key);
}

// A sound that does not play says why: `missing` when its file is not there.
QString FileText(const kits::KitRow& row, const std::string& missing) {
    const QString file = Text(row.sound.file);
    switch (row.state) {
        case kits::SoundState::Missing:
            return file + " (" + Text(missing) + ")";
        case kits::SoundState::Refused:
            return file + " (" + Text(row.reason) + ")";
        case kits::SoundState::Plays:
            break;
    }
    return file;
}

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The tooltip holds the whole text, which the cell may cut short when the column is too
    // narrow.
    item->setToolTip(text);
    return item;
}

}  // namespace

TFrmKitPreview::TFrmKitPreview(const platform::SkinnedFrame& mainFrame, const std::string& kitName,
                               std::vector<kits::KitRow> rows, const TDialogInputs& inputs,
                               QWidget* parent)
    : QDialog(parent), inputs_(inputs), rows_(std::move(rows)) {
    // The order matters: FillTable needs the table and UpdateButtons needs the buttons, and both
    // are made in CreateComponents. The inputs are kept by reference, so they must outlive the
    // dialog.
    CreateComponents(mainFrame, kitName);
    FillTable();
    UpdateButtons();
}

void TFrmKitPreview::CreateComponents(const platform::SkinnedFrame& mainFrame,
                                      const std::string& kitName) {
    setFixedSize(kWindowSize);
    setFont(platform::DialogFont());
    suiFrmKit = new platform::SkinnedFrame(this);
    suiFrmKit->setObjectName(QStringLiteral("suiFrmKit"));
    platform::CopyDialogTitleBar(*suiFrmKit, mainFrame);
    suiFrmKit->SetCaption(Text(inputs_.KitTexts.title + ": " + kitName));
    connect(suiFrmKit, &platform::SkinnedFrame::CloseRequested, this, &QDialog::reject);
    CreateTable();
    LBL_Desc = new platform::PlainLabel(Text(inputs_.KitTexts.description), suiFrmKit);
    LBL_Desc->setObjectName(QStringLiteral("LBL_Desc"));
    LBL_Desc->move(kDescPlace);
    LBL_Desc->SetWrapWidth(kTableGeometry.width());
    CreateButtons();
}

void TFrmKitPreview::CreateTable() {
    Table = new QTableWidget(0, 3, suiFrmKit);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setGeometry(kTableGeometry);
    Table->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid rgb(106, 106, 106); }"));
    // The labels must stand in the order of the Column enum, whose values serve as column indexes
    // everywhere else.
    Table->setHorizontalHeaderLabels({Text(inputs_.KitTexts.keyColumn),
                                      Text(inputs_.KitTexts.soundColumn),
                                      Text(inputs_.KitTexts.fileColumn)});
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    Table->setColumnWidth(kKeyColumn, kKeyColumnWidth);
    Table->setColumnWidth(kSoundColumn, kSoundColumnWidth);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setTextElideMode(Qt::ElideLeft);  // a long path keeps its file name in sight
    Table->setWordWrap(false);
    connect(Table, &QTableWidget::cellClicked, this, &TFrmKitPreview::TableCellClicked);
}

void TFrmKitPreview::CreateButtons() {
    BtnRemover = AddButton("BtnRemover", inputs_.KitTexts.drop, kTableGeometry.left());
    // QRect::right() is left + width - 1, here 550, so the 1 gives the true edge, 551. Counting
    // back from it in steps of 81 plus a gap of 8, Cancelar starts at 470, Acrescentar at 381 and
    // Substituir at 292.
    const int right = kTableGeometry.right() + 1;
    BtnCancelar = AddButton("BtnCancelar", inputs_.KitTexts.cancel, right - kButtonSize.width());
    BtnAcrescentar =
        AddButton("BtnAcrescentar", inputs_.KitTexts.append, right - 2 * kButtonSize.width() - 8);
    BtnSubstituir =
        AddButton("BtnSubstituir", inputs_.KitTexts.replace, right - 3 * kButtonSize.width() - 16);
    connect(BtnRemover, &platform::FlatButton::clicked, this, &TFrmKitPreview::BtnRemoverClick);
    connect(BtnSubstituir, &platform::FlatButton::clicked, this,
            &TFrmKitPreview::BtnSubstituirClick);
    connect(BtnAcrescentar, &platform::FlatButton::clicked, this,
            &TFrmKitPreview::BtnAcrescentarClick);
    connect(BtnCancelar, &platform::FlatButton::clicked, this, &QDialog::reject);
}

platform::FlatButton* TFrmKitPreview::AddButton(const char* name, const std::string& caption,
                                                int left) {
    auto* button = new platform::FlatButton(Text(caption), suiFrmKit);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(QRect(QPoint(left, kButtonTop), kButtonSize));
    return button;
}

void TFrmKitPreview::FillTable() {
    Table->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < Table->rowCount(); ++row) {
        const kits::KitRow& kitRow = rows_[static_cast<std::size_t>(row)];
        // The key cell starts empty because ShowKey, called at the end of the loop body, only
        // changes an existing item.
        Table->setItem(row, kKeyColumn, ReadOnlyItem(QString()));
        Table->setItem(row, kSoundColumn, ReadOnlyItem(Text(kitRow.sound.name)));
        Table->setItem(row, kFileColumn, ReadOnlyItem(FileText(kitRow, inputs_.STR_FILE_NOTFOUND)));
        if (kitRow.state != kits::SoundState::Plays) {
            for (int column : {kKeyColumn, kSoundColumn, kFileColumn}) {
                Table->item(row, column)->setForeground(kNotPlayingColor);
            }
        }
        ShowKey(row);
    }
}

// Redraws one key cell from rows_. It serves the first fill, a finished capture and an abandoned
// one, so it also resets the background that BeginKeyCapture highlighted. Key 0 means the sound
// has no key yet.
void TFrmKitPreview::ShowKey(int row) {
    const kits::KitRow& kitRow = rows_[static_cast<std::size_t>(row)];
    QString text = Text(inputs_.KitTexts.notPlayable);
    if (kitRow.state == kits::SoundState::Plays) {
        text = kitRow.key != 0 ? KeyText(kitRow.key) : Text(inputs_.KitTexts.noKey);
    }
    Table->item(row, kKeyColumn)->setText(text);
    Table->item(row, kKeyColumn)->setBackground(QBrush());
}

std::vector<KitBinding> TFrmKitPreview::Bindings() const {
    std::vector<KitBinding> bindings;
    for (const kits::KitRow& row : rows_) {
        if (row.state == kits::SoundState::Plays && row.key != 0) {
            bindings.push_back({row.key, row.sound.file, row.sound.chokeGroup});
        }
    }
    return bindings;
}

// ---- playing and keys ----

void TFrmKitPreview::TableCellClicked(int row, int column) {
    // A click elsewhere abandons a pending capture. Nothing was written to rows_ yet, so ShowKey
    // brings the old key back. This comes before the check for sounds that do not play, so
    // clicking a grey row cancels too.
    if (capturingRow_ >= 0) ShowKey(capturingRow_);
    capturingRow_ = -1;
    const kits::KitRow& kitRow = rows_[static_cast<std::size_t>(row)];
    if (kitRow.state != kits::SoundState::Plays) return;
    if (column == kKeyColumn) {
        BeginKeyCapture(row);
    } else {
        // SND_ASYNC returns at once, so the dialog keeps responding while the sound plays.
        PlaySound(kitRow.sound.file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
    }
}

void TFrmKitPreview::BeginKeyCapture(int row) {
    capturingRow_ = row;
    QTableWidgetItem* item = Table->item(row, kKeyColumn);
    item->setText(Text(inputs_.KitTexts.pressKey));
    item->setBackground(QApplication::palette().color(QPalette::Highlight));
}

// The row's new key; the row that had it takes the old one, so no key plays two sounds.
void TFrmKitPreview::EndKeyCapture(std::uint16_t key) {
    const int row = capturingRow_;
    capturingRow_ = -1;
    // Read before the row is overwritten, since the other row needs it. If row 0 has 65 and row 2
    // has 66, pressing 66 for row 0 leaves row 0 with 66 and row 2 with 65. If row 0 had no key,
    // row 2 ends with 0 and is no longer bound.
    const std::uint16_t old = rows_[static_cast<std::size_t>(row)].key;
    for (std::size_t other = 0; other < rows_.size(); ++other) {
        if (static_cast<int>(other) != row && rows_[other].key == key && key != 0) {
            rows_[other].key = old;
            ShowKey(static_cast<int>(other));
        }
    }
    rows_[static_cast<std::size_t>(row)].key = key;
    ShowKey(row);
    UpdateButtons();
}

void TFrmKitPreview::showEvent(QShowEvent* event) {
    move(screen()->availableGeometry().center() - rect().center());
    // The filter sits on the application, so it sees key presses before the focused control does;
    // it is installed only while the dialog is shown.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TFrmKitPreview::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// While a key is awaited, the next key press of this window is the key, whatever control
// would have taken it (the table searches and moves with letters and arrows).
bool TFrmKitPreview::eventFilter(QObject* watched, QEvent* event) {
    // isWidgetType must come before the cast, because an application filter also sees objects that
    // are not widgets. The window check leaves keys for other windows alone.
    if (capturingRow_ >= 0 && event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // A key without a code is swallowed as well, and the capture goes on waiting. Esc
        // therefore does not close the dialog during a capture.
        if (const std::uint16_t code = platform::VirtualKeyCode(static_cast<QKeyEvent*>(event))) {
            EndKeyCapture(code);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the choice ----

void TFrmKitPreview::BtnRemoverClick() {
    // The set sorts the rows, and the loop below removes them from the highest down so the
    // remaining indexes stay valid. With rows 1 and 3 selected, removing 1 first would turn row 3
    // into row 2.
    std::set<int> selected;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
        selected.insert(index.row());
    }
    capturingRow_ = -1;
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        Table->removeRow(*row);
        rows_.erase(rows_.begin() + *row);
    }
    UpdateButtons();
}

void TFrmKitPreview::BtnSubstituirClick() {
    Choose(KitImportMode::Replace);
}

void TFrmKitPreview::BtnAcrescentarClick() {
    Choose(KitImportMode::Append);
}

void TFrmKitPreview::Choose(KitImportMode mode) {
    // Set before accept, which ends the modal run, so the caller finds the mode in place.
    mode_ = mode;
    accept();
}

// Binding nothing is no choice.
void TFrmKitPreview::UpdateButtons() {
    // Uses the same test as the result itself: a kit whose playing sounds all lack keys keeps both
    // buttons disabled until one is captured.
    const bool any = !Bindings().empty();
    BtnSubstituir->setEnabled(any);
    BtnAcrescentar->setEnabled(any);
}
