// The main window's two menus: the menu bar's and the popup of the control-box button and of a
// right click. Captions are shown as written, blanks included.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "app/Unit1.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/SkinnedFrame.h"

namespace {

// A template because the parent is either the menu bar or another menu, which share no addMenu of
// their own beyond QWidget. Qt makes the new menu a child of `parent`, so the pointer returned is
// kept for access and must not be deleted.
template <class TParent>
QMenu* AddSubmenu(TParent* parent, const char* name, const QString& caption) {
    QMenu* submenu = parent->addMenu(platform::PlainMenuText(caption));
    submenu->setObjectName(QLatin1String(name));
    return submenu;
}

// The action belongs to `menu`. `name` is read as Latin-1, so it must stay plain; accented text
// goes in `caption`, a QString.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(platform::PlainMenuText(caption));
    item->setObjectName(QLatin1String(name));
    return item;
}

// A separator is an action too, so it can be named and kept in a member like the items around it.
QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

}  // namespace

// Needs suiFrmCenter already made, since the frame creates the bar. Menus and items appear in the
// order they are added here, so moving a line moves its entry on screen.
void TFrmCenter::CreateMainMenu() {
    suiMainMenu1 = suiFrmCenter->CreateMenuBar();
    suiMainMenu1->setObjectName(QStringLiteral("suiMainMenu1"));
    suiMainMenu1->setNativeMenuBar(false);  // part of the skinned frame, never the desktop's
    platform::MenuStyle::KeepTitlesApart(suiMainMenu1);

    Arquivo1 = AddSubmenu(suiMainMenu1, "Arquivo1", QStringLiteral("   Arquivo   "));
    Sair2 = AddItem(Arquivo1, "Sair2", QStringLiteral("Sair"));

    Opes1 = AddSubmenu(suiMainMenu1, "Opes1", QStringLiteral("   Opções   "));
    menudevices = AddSubmenu(Opes1, "menudevices", QStringLiteral("Dispositivos de Áudio"));
    // Left empty here: FillMidiMenu clears and refills it each time it is about to open.
    EntradaMidi1 = AddSubmenu(Opes1, "EntradaMidi1", QStringLiteral("Entrada MIDI"));
    RepetirTecla1 = AddItem(Opes1, "RepetirTecla1", QStringLiteral("Repetir ao segurar a tecla"));
    RepetirTecla1->setCheckable(true);
    N1 = AddSeparator(Opes1, "N1");
    DefinirTecla2 = AddItem(Opes1, "DefinirTecla2", QStringLiteral("Definir Tecla"));
    ListarTeclas1 = AddItem(Opes1, "ListarTeclas1", QStringLiteral("Listar Teclas"));
    AbrirKit1 = AddItem(Opes1, "AbrirKit1", QStringLiteral("Abrir kit…"));
    Teclado1 = AddItem(Opes1, "Teclado1", QStringLiteral("Teclado…"));
    N5 = AddSeparator(Opes1, "N5");
    ArquivodeIdioma1 = AddItem(Opes1, "ArquivodeIdioma1", QStringLiteral("Arquivo de Idioma..."));

    // Called between Opções and Ajuda so that Gravação lands between them on the bar.
    CreateRecordMenu();

    Ajuda1 = AddSubmenu(suiMainMenu1, "Ajuda1", QStringLiteral("    Ajuda    "));
    Geral2 = AddItem(Ajuda1, "Geral2", QStringLiteral("Geral"));
    N4 = AddSeparator(Ajuda1, "N4");
    Sobre1 = AddItem(Ajuda1, "Sobre1", QStringLiteral("Sobre"));

    DeviceItems = new QActionGroup(this);
    // Checking one device's item unchecks the one before, so the items need no unchecking by hand.
    DeviceItems->setExclusive(true);

    connect(Sair2, &QAction::triggered, this, &TFrmCenter::Exit1Click);
    // One connection on the group serves every device item: the signal carries the item clicked,
    // which tells DeviceMenuClick the device.
    connect(DeviceItems, &QActionGroup::triggered, this, &TFrmCenter::DeviceMenuClick);
    connect(RepetirTecla1, &QAction::triggered, this, &TFrmCenter::RepetirTecla1Click);
    // aboutToShow comes before the menu is drawn, so the sources listed are those found at that
    // moment.
    connect(EntradaMidi1, &QMenu::aboutToShow, this, &TFrmCenter::FillMidiMenu);
    connect(DefinirTecla2, &QAction::triggered, this, &TFrmCenter::SetNewKey1Click);
    connect(ListarTeclas1, &QAction::triggered, this, &TFrmCenter::ListarTeclas1Click);
    connect(AbrirKit1, &QAction::triggered, this, &TFrmCenter::AbrirKit1Click);
    connect(Teclado1, &QAction::triggered, this, &TFrmCenter::Teclado1Click);
    connect(ArquivodeIdioma1, &QAction::triggered, this, &TFrmCenter::ArquivodeIdioma1Click);
    connect(Geral2, &QAction::triggered, this, &TFrmCenter::Geral2Click);
    connect(Sobre1, &QAction::triggered, this, &TFrmCenter::Sobre1Click);
}

// suiMainMenu1 must exist by now, as the new menu is added to it.
void TFrmCenter::CreateRecordMenu() {
    Gravacao1 = AddSubmenu(suiMainMenu1, "Gravacao1", QStringLiteral("   Gravação   "));
    Gravar1 = AddItem(Gravacao1, "Gravar1", QStringLiteral("Gravar"));
    // A click flips the check mark before Gravar1Click runs; ShowRecordState then sets it from the
    // recorder. If a take fails to start, Recording() is false and the mark goes away again.
    Gravar1->setCheckable(true);
    N6 = AddSeparator(Gravacao1, "N6");
    SalvarUltimos1 =
        AddItem(Gravacao1, "SalvarUltimos1", QStringLiteral("Salvar os últimos minutos…"));
    PastaGravacoes1 = AddItem(Gravacao1, "PastaGravacoes1", QStringLiteral("Pasta de gravações…"));

    // `triggered` answers the user's click but not setChecked, so ShowRecordState can update the
    // mark without starting or stopping a take.
    connect(Gravar1, &QAction::triggered, this, &TFrmCenter::Gravar1Click);
    connect(SalvarUltimos1, &QAction::triggered, this, &TFrmCenter::SalvarUltimos1Click);
    connect(PastaGravacoes1, &QAction::triggered, this, &TFrmCenter::PastaGravacoes1Click);
}

// These are separate actions from the menu bar's, with captions of their own, so a text changed on
// one menu has to be changed on the other as well.
void TFrmCenter::CreatePopupMenu() {
    suiPopupMenu1 = new QMenu(this);
    suiPopupMenu1->setObjectName(QStringLiteral("suiPopupMenu1"));
    platform::MenuStyle::Apply(suiPopupMenu1);

    Ajuda2 = AddSubmenu(suiPopupMenu1, "Ajuda2", QStringLiteral("Ajuda  "));
    Geral1 = AddItem(Ajuda2, "Geral1", QStringLiteral("  Geral  "));
    Sobre2 = AddItem(Ajuda2, "Sobre2", QStringLiteral("  Sobre  "));
    N2 = AddSeparator(suiPopupMenu1, "N2");
    DefinirTecla1 = AddItem(suiPopupMenu1, "DefinirTecla1", QStringLiteral("Definir Tecla"));
    ListarTeclas2 = AddItem(suiPopupMenu1, "ListarTeclas2", QStringLiteral("Listar Teclas"));
    N3 = AddSeparator(suiPopupMenu1, "N3");
    Sair1 = AddItem(suiPopupMenu1, "Sair1", QStringLiteral("Sair  "));

    // The slots are those of the menu bar's items, so both menus behave alike.
    connect(Geral1, &QAction::triggered, this, &TFrmCenter::Geral2Click);
    connect(Sobre2, &QAction::triggered, this, &TFrmCenter::Sobre1Click);
    connect(DefinirTecla1, &QAction::triggered, this, &TFrmCenter::SetNewKey1Click);
    connect(ListarTeclas2, &QAction::triggered, this, &TFrmCenter::ListarTeclas1Click);
    connect(Sair1, &QAction::triggered, this, &TFrmCenter::Exit1Click);
}
