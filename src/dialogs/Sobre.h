#pragma once
// The About dialog TFrmSobre: the product logo, the version, the two developers (each name a
// mail link, each nickname shown or hidden by a click on the logo) and the links to the makers'
// community and the product page. Created once at start and shown modally, centred on the
// screen; the nicknames keep their visibility from one showing to the next.

#include <QDialog>

class TImage;
namespace platform {
class FlatButton;
class PlainLabel;
class SkinnedFrame;
}  // namespace platform
struct TDeveloper;

class TFrmSobre : public QDialog {
    Q_OBJECT
  public:
    // Takes its title bar from `mainFrame`, the main window's skinned frame.
    explicit TFrmSobre(const platform::SkinnedFrame& mainFrame, QWidget* parent = nullptr);

    // Components; the language file sets the frame's caption, LBL_Desenvolv and BtnOK.
    platform::SkinnedFrame* suiFrmSobre;
    TImage* Image1;
    platform::PlainLabel* Label1;
    platform::PlainLabel* LBL_Desenvolv;
    platform::PlainLabel* Label2;
    platform::PlainLabel* Label6;
    platform::PlainLabel* Label3;
    platform::PlainLabel* Label7;
    platform::PlainLabel* Label4;
    platform::PlainLabel* Label5;
    platform::FlatButton* BtnOK;

  public slots:
    // Shows the nicknames when hidden, hides them when shown.
    void Image1Click();
    // A new mail to the first or the second developer.
    void Label2Click();
    void Label3Click();
    // The community's web site; the product page.
    void Label4Click();
    void Label5Click();
    void BtnOKClick();

  private:
    void CreateComponents(const platform::SkinnedFrame& mainFrame);
    void CreateFrame(const platform::SkinnedFrame& mainFrame);
    void CreateLogo();
    void CreateDeveloperLabels();
    void CreateLinkLabels();
    void CreateButton();
    platform::PlainLabel* AddLabel(const char* name, const QString& caption, QPoint place);
    platform::PlainLabel* AddLink(const char* name, const QString& caption, QPoint place);
    platform::PlainLabel* AddNickname(const char* name, const TDeveloper& developer, QPoint place);
};
