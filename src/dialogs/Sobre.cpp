/*
 * Builds a fixed-size About window and answers its clicks. The skinned frame is made first, since
 * the logo, the labels and the button are its children; the small Add helpers then create and
 * dress the labels, and the Create methods connect their clicks. Names and addresses come from
 * shared constants, and both mail and web links leave through OpenLink. The nicknames' own hidden
 * flags are the only state that a click changes here.
 */
#include "dialogs/Sobre.h"

#include "app/Links.h"
#include "app/TImage.h"
#include "platform/gui/DialogLook.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"

namespace {

constexpr QSize kWindowSize(264, 261);
// Logo and button are centred in the window: (264 - 137) / 2 = 63.5 and (264 - 73) / 2 = 95.5,
// both rounded up. A new window width means new left edges for both.
constexpr QRect kLogoGeometry(64, 47, 137, 27);
constexpr QRect kButtonGeometry(96, 222, 73, 25);
constexpr QColor kVersionColor(128, 128, 128);
constexpr QColor kNicknameColor(0, 0, 128);

// Mail goes to the desktop's mail program with no window of ours as its owner.
QWidget* const kDesktop = nullptr;

// Works on a copy of the widget's palette, so its other colours stay; setting the role without a
// colour group covers the active, inactive and disabled states alike.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void OpenMail(const TDeveloper& developer) {
    OpenLink(kDesktop, QStringLiteral("open"), MailLink(developer));
}

}  // namespace

TFrmSobre::TFrmSobre(const platform::SkinnedFrame& mainFrame, QWidget* parent) : QDialog(parent) {
    CreateComponents(mainFrame);
}

void TFrmSobre::CreateComponents(const platform::SkinnedFrame& mainFrame) {
    setFixedSize(kWindowSize);
    setFont(platform::DialogFont());
    CreateFrame(mainFrame);
    CreateLogo();
    // QStringLiteral needs BATUKEY_VERSION to be a string literal, not a variable. The label
    // starts 7 pixels right of the logo, which ends at 64 + 137 = 201.
    Label1 = AddLabel("Label1", QStringLiteral(BATUKEY_VERSION), {208, 63});
    SetTextColor(Label1, kVersionColor);
    LBL_Desenvolv = AddLabel("LBL_Desenvolv", QStringLiteral("Desenvolvimento:"), {91, 85});
    CreateDeveloperLabels();
    CreateLinkLabels();
    CreateButton();
}

void TFrmSobre::CreateFrame(const platform::SkinnedFrame& mainFrame) {
    suiFrmSobre = new platform::SkinnedFrame(this);
    suiFrmSobre->setObjectName(QStringLiteral("suiFrmSobre"));
    platform::CopyDialogTitleBar(*suiFrmSobre, mainFrame);
    suiFrmSobre->SetCaption(QStringLiteral("Sobre"));
    connect(suiFrmSobre, &platform::SkinnedFrame::CloseRequested, this, &QDialog::close);
}

void TFrmSobre::CreateLogo() {
    namespace pictures = platform::pictures;
    Image1 = new TImage(suiFrmSobre);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kLogoGeometry);
    Image1->setPixmap(pictures::Load(pictures::kSmallLogo));
    connect(Image1, &TImage::Clicked, this, &TFrmSobre::Image1Click);
}

void TFrmSobre::CreateDeveloperLabels() {
    Label2 = AddLink("Label2", QString::fromUtf8(kAudioTeam.name), {87, 108});
    Label6 = AddNickname("Label6", kAudioTeam, {184, 108});
    Label3 = AddLink("Label3", QString::fromUtf8(kInterfaceTeam.name), {89, 134});
    Label7 = AddNickname("Label7", kInterfaceTeam, {184, 134});
    connect(Label2, &platform::PlainLabel::Clicked, this, &TFrmSobre::Label2Click);
    connect(Label3, &platform::PlainLabel::Clicked, this, &TFrmSobre::Label3Click);
}

void TFrmSobre::CreateLinkLabels() {
    Label4 = AddLink("Label4", QString::fromUtf8(kCommunityName), {35, 160});
    // Only the caption drops the scheme; Label5Click opens the full kProductPage.
    Label5 = AddLink("Label5", AddressWithoutScheme(kProductPage), {60, 192});
    connect(Label4, &platform::PlainLabel::Clicked, this, &TFrmSobre::Label4Click);
    connect(Label5, &platform::PlainLabel::Clicked, this, &TFrmSobre::Label5Click);
}

void TFrmSobre::CreateButton() {
    BtnOK = new platform::FlatButton(QStringLiteral("OK"), suiFrmSobre);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(kButtonGeometry);
    connect(BtnOK, &platform::FlatButton::clicked, this, &TFrmSobre::BtnOKClick);
}

platform::PlainLabel* TFrmSobre::AddLabel(const char* name, const QString& caption, QPoint place) {
    auto* label = new platform::PlainLabel(caption, suiFrmSobre);
    label->setObjectName(QLatin1String(name));
    label->move(place);
    return label;
}

// Gives a label the look of a link only; the caller must connect Clicked for it to do anything.
platform::PlainLabel* TFrmSobre::AddLink(const char* name, const QString& caption, QPoint place) {
    platform::PlainLabel* label = AddLabel(name, caption, place);
    SetTextColor(label, Qt::black);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

platform::PlainLabel* TFrmSobre::AddNickname(const char* name, const TDeveloper& developer,
                                             QPoint place) {
    platform::PlainLabel* label = AddLabel(name, QString(), place);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The caption follows the bold font, so any size the label takes from its text is that of the
    // bold letters.
    label->SetCaption(QString::fromUtf8(developer.nickname));
    SetTextColor(label, kNicknameColor);
    // A child hidden explicitly stays hidden when its dialog is shown, so the nicknames wait for a
    // click on the logo.
    label->hide();
    return label;
}

// Each label flips on its own; as both start hidden, they show and hide together.
void TFrmSobre::Image1Click() {
    // isHidden reads the label's own flag, whatever the state of the window around it; isVisible
    // would also be false for a label that is merely inside a closed dialog. At first it is true,
    // so the first click shows the label.
    Label6->setVisible(Label6->isHidden());
    Label7->setVisible(Label7->isHidden());
}

void TFrmSobre::Label2Click() {
    OpenMail(kAudioTeam);
}

void TFrmSobre::Label3Click() {
    OpenMail(kInterfaceTeam);
}

void TFrmSobre::Label4Click() {
    // Web links pass this dialog as the owner, unlike OpenMail, which passes none.
    OpenLink(this, QString(), QString::fromUtf8(kCommunitySite));
}

void TFrmSobre::Label5Click() {
    OpenLink(this, QString(), QString::fromUtf8(kProductPage));
}

void TFrmSobre::BtnOKClick() {
    close();
}
