// The define-key dialog's controls: their places, texts, hints and settings. Controls on the
// framed group are placed from its top-left corner, the others from the window's.

#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "app/TImage.h"
#include "dialogs/SetKey.h"
#include "dialogs/SetKeyEdit.h"
#include "platform/gui/DialogLook.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"

namespace {

constexpr QSize kWindowSize(319, 330);
// The group's corner links the two sets of coordinates: an edit at (24, 80) in the window lies at
// (13, 37) on the group. Moving the group carries its labels and pictures along, but not the
// edits, the key panel or the buttons.
constexpr QRect kGroupGeometry(11, 43, 294, 238);
constexpr QRect kPanelGeometry(25, 191, 168, 50);
// The key fields' labels start here on the group, unless their texts need more room before
// the edits; the key panel then gives up width on its right, down to a minimum.
constexpr int kKeyLabelsLeft = 188;
constexpr int kLabelToEditGap = 2;
constexpr int kPanelToLabelsGap = 4;
constexpr int kPanelMinWidth = 100;
constexpr int kEditHeight = 21;
constexpr QRect kKeySoundGeometry(3, 34, 162, 14);  // inside the key panel's bevel
constexpr QSize kPictureSize(32, 32);
constexpr QSize kButtonSize(73, 25);
constexpr int kTimerIntervalMs = 500;
// Word-wrapped labels end inside the group's right edge.
constexpr int kGroupTextRight = 294 - 16;

const QString kFindSoundHint = QStringLiteral("Clique aqui para indicar o caminho do arquivo");

}  // namespace

// Builds from the outside in, because each step uses what earlier ones made: the frame is the
// parent of the group, the group holds the labels and pictures, and SetTabOrder links edits and
// buttons that must already exist. Each control belongs to its Qt parent, which deletes it.
void TFrmSetKey::CreateComponents(const platform::SkinnedFrame& mainFrame) {
    setFixedSize(kWindowSize);
    setFont(platform::DialogFont());
    CreateFrame(mainFrame);
    CreateGroup();
    CreateFileControls();
    CreateKeyControls();
    CreateButtons();
    SetTabOrder();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the interval is set; the timer stays idle until something starts it.
    Timer1->setInterval(kTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TFrmSetKey::Timer1Timer);
    OpenDialog1.SetFilter(QStringLiteral("Wave Audio (*.wav)|*.wav|Todos (*.*)|*.*"));
}

void TFrmSetKey::CreateFrame(const platform::SkinnedFrame& mainFrame) {
    suiFrmSetKey = new platform::SkinnedFrame(this);
    suiFrmSetKey->setObjectName(QStringLiteral("suiFrmSetKey"));
    platform::CopyDialogTitleBar(*suiFrmSetKey, mainFrame);
    suiFrmSetKey->SetCaption(QStringLiteral("Definir Teclas"));
    // The frame only asks to close; going through QDialog::close delivers the closeEvent that this
    // class overrides.
    connect(suiFrmSetKey, &platform::SkinnedFrame::CloseRequested, this, &QDialog::close);
}

void TFrmSetKey::CreateGroup() {
    // Qt stacks later siblings on top, so the group is made before the edits and the key panel,
    // which share its parent and lie over its area. Made after them, it would cover them and take
    // their clicks.
    FlatPanel1 = new platform::FlatPanel(suiFrmSetKey);
    FlatPanel1->setObjectName(QStringLiteral("FlatPanel1"));
    FlatPanel1->setGeometry(kGroupGeometry);
    FlatPanel1->SetColor(Qt::white);
    FlatPanel1->SetEdge(platform::FlatPanel::Edge::Frame);
}

void TFrmSetKey::CreateFileControls() {
    LBL_Localiza1 =
        AddLabel(FlatPanel1, "LBL_Localiza1", QStringLiteral("Primeiro localize o som:"), {16, 16});
    LBL_Localiza2 = AddLabel(FlatPanel1, "LBL_Localiza2", QStringLiteral("Localizar"), {192, 40});
    LBL_Localiza2->setCursor(Qt::PointingHandCursor);
    platform::SetHint(LBL_Localiza2, kFindSoundHint);
    connect(LBL_Localiza2, &platform::PlainLabel::Clicked, this, &TFrmSetKey::ImgAbreArqClick);

    ImgAbreArq = AddPicture("ImgAbreArq", platform::pictures::kOpenFileIcon, {245, 32});
    platform::SetHint(ImgAbreArq, kFindSoundHint);
    connect(ImgAbreArq, &TImage::Clicked, this, &TFrmSetKey::ImgAbreArqClick);

    Edit_KeyFile = AddEdit("Edit_KeyFile", {24, 80, 169, kEditHeight});
    // textChanged also fires when the program sets the text, so a path filled in by code counts
    // like a typed one. The slot works on PanelTecla, which CreateKeyControls makes later: the
    // path must not change before then.
    connect(Edit_KeyFile, &QLineEdit::textChanged, this, &TFrmSetKey::Edit_KeyFileChange);

    ImgTocaSom = AddPicture("ImgTocaSom", platform::pictures::kPlaySoundIcon, {16, 68});
    platform::SetHint(ImgTocaSom, QStringLiteral("Clique aqui para tocar o som selecionado acima"));
    connect(ImgTocaSom, &TImage::Clicked, this, &TFrmSetKey::ImgTocaSomClick);

    LBL_TocaSom = AddLabel(FlatPanel1, "LBL_TocaSom", QString(), {58, 70});
    // The 58 repeats the label's own left edge: lines wrap at 278 - 58 = 220 pixels, so they end
    // 16 pixels before the group's right edge. Change both together.
    LBL_TocaSom->SetWrapWidth(kGroupTextRight - 58);
    LBL_TocaSom->SetCaption(
        QStringLiteral("Utilize o botão ao lado para ouvir o som selecionado."));
}

void TFrmSetKey::CreateKeyControls() {
    LBL_DefineTecla = AddLabel(FlatPanel1, "LBL_DefineTecla", QString(), {16, 110});
    LBL_DefineTecla->SetWrapWidth(kGroupTextRight - 16);
    LBL_DefineTecla->SetCaption(
        QStringLiteral("Em seguida, defina a tecla que ao ser pressionada tocará o som "
                       "selecionado acima:"));

    PanelTecla = new platform::FlatPanel(suiFrmSetKey);
    PanelTecla->setObjectName(QStringLiteral("PanelTecla"));
    PanelTecla->setGeometry(kPanelGeometry);
    PanelTecla->SetEdge(platform::FlatPanel::Edge::LoweredInnerBevel);
    PanelTecla->SetCaption(QStringLiteral("Clique para Definir a Tecla"));
    // Matches the empty path at the start. An edit that is created empty sends no textChanged, so
    // the slot would not set this first state.
    PanelTecla->setEnabled(false);
    connect(PanelTecla, &platform::FlatPanel::Clicked, this, &TFrmSetKey::PanelTeclaClick);
    // Along the panel's bottom, under its one-line caption; a click on it is the panel's.
    LBL_KeySound = new QLabel(PanelTecla);
    LBL_KeySound->setObjectName(QStringLiteral("LBL_KeySound"));
    LBL_KeySound->setGeometry(kKeySoundGeometry);
    LBL_KeySound->setAlignment(Qt::AlignCenter);
    // A file name is shown as it is; with QLabel's automatic format, one that looks like markup
    // would be rendered as rich text.
    LBL_KeySound->setTextFormat(Qt::PlainText);
    LBL_KeySound->setAttribute(Qt::WA_TransparentForMouseEvents);

    LBL_Code = AddLabel(FlatPanel1, "LBL_Code", QStringLiteral("Code:"), {kKeyLabelsLeft, 154});
    Edit_KeyCode = AddEdit("Edit_KeyCode", {232, 194, 57, kEditHeight});
    // Read-only stops typing and pasting, while setText from the program still works.
    Edit_KeyCode->setReadOnly(true);
    Edit_KeyCode->SetUpperCase(true);
    LBL_Key = AddLabel(FlatPanel1, "LBL_Key", QStringLiteral("Tecla:"), {kKeyLabelsLeft, 181});
    Edit_KeyChar = AddEdit("Edit_KeyChar", {232, 221, 57, kEditHeight});
    Edit_KeyChar->setReadOnly(true);
    Edit_KeyChar->SetUpperCase(true);
    // Both labels share one left edge, set by the wider of the two, so a new caption on either one
    // places both again.
    for (platform::PlainLabel* label : {LBL_Code, LBL_Key}) {
        connect(label, &platform::PlainLabel::CaptionChanged, this, &TFrmSetKey::FitKeyLabels);
    }
    // The first captions were passed at construction, before the signal was connected, so the
    // first fit is called directly. It reads or moves the group, the key panel, both labels and
    // Edit_KeyCode, and so has to come after all of them.
    FitKeyLabels();

    // Wrapped inside the group, so no font runs it past the group's edge.
    LBL_Click = AddLabel(FlatPanel1, "LBL_Click", QString(), {16, 209});
    LBL_Click->SetWrapWidth(kGroupTextRight - 16);
    LBL_Click->SetCaption(QStringLiteral("Clique em Criar para unir o som a tecla selecionada."));
}

// Each text is shown whole, however long a language makes it: the labels end before their
// edits, and the key panel leaves them room.
void TFrmSetKey::FitKeyLabels() {
    const int editsLeft = Edit_KeyCode->x() - FlatPanel1->x();
    const int widest = std::max(LBL_Code->width(), LBL_Key->width());
    // Worked on the group: the edits start at 232 - 11 = 221, so labels up to 31 pixels wide keep
    // their left edge at 188. A label 60 pixels wide moves both to 221 - 2 - 60 = 159.
    const int left = std::min(kKeyLabelsLeft, editsLeft - kLabelToEditGap - widest);
    LBL_Code->move(left, LBL_Code->y());
    LBL_Key->move(left, LBL_Key->y());
    // Back in window coordinates, where the panel lives. Labels at 188 give 11 + 188 - 4 - 25 =
    // 170, cut to the designed 168; labels at 159 give 141. Starting from the designed left edge,
    // not the current width, lets the panel grow back when the captions get shorter.
    const int panelWidth = FlatPanel1->x() + left - kPanelToLabelsGap - kPanelGeometry.x();
    PanelTecla->resize(std::clamp(panelWidth, kPanelMinWidth, kPanelGeometry.width()),
                       kPanelGeometry.height());
}

void TFrmSetKey::CreateButtons() {
    // The buttons end flush with the group: 232 + 73 = 305 = 11 + 294.
    BtnCriar = AddButton("BtnCriar", QStringLiteral("Criar"), {152, 292});
    connect(BtnCriar, &QAbstractButton::clicked, this, &TFrmSetKey::BtnCriarClick);
    BtnFechar = AddButton("BtnFechar", QStringLiteral("Fechar"), {232, 292});
    connect(BtnFechar, &QAbstractButton::clicked, this, &TFrmSetKey::BtnFecharClick);
}

// The path's edit comes first.
void TFrmSetKey::SetTabOrder() {
    // Each call places its second widget right after its first, so the calls run from the front of
    // the chain to its end.
    setTabOrder(Edit_KeyFile, Edit_KeyCode);
    setTabOrder(Edit_KeyCode, Edit_KeyChar);
    setTabOrder(Edit_KeyChar, BtnCriar);
    setTabOrder(BtnCriar, BtnFechar);
}

platform::PlainLabel* TFrmSetKey::AddLabel(QWidget* parent, const char* name,
                                           const QString& caption, QPoint place) {
    auto* label = new platform::PlainLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->move(place);
    return label;
}

TImage* TFrmSetKey::AddPicture(const char* name, const char* picture, QPoint place) {
    auto* image = new TImage(FlatPanel1);
    image->setObjectName(QLatin1String(name));
    image->setGeometry({place, kPictureSize});
    image->setPixmap(platform::pictures::Load(QLatin1String(picture)));
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

TSetKeyEdit* TFrmSetKey::AddEdit(const char* name, const QRect& geometry) {
    auto* edit = new TSetKeyEdit(suiFrmSetKey);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

platform::FlatButton* TFrmSetKey::AddButton(const char* name, const QString& caption,
                                            QPoint place) {
    auto* button = new platform::FlatButton(caption, suiFrmSetKey);
    button->setObjectName(QLatin1String(name));
    button->setGeometry({place, kButtonSize});
    return button;
}
