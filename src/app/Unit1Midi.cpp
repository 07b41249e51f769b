// The main window's side of the MIDI pads: the input's menu under Opções and its start.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/TApplication.h"
#include "app/Unit1.h"
#include "platform/gui/MenuStyle.h"

void TFrmCenter::StartMidi() {
    try {
        midi_.Start();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// Built as it opens, so it lists the sources present now (a controller plugged in a moment ago
// among them) and the item of the choice kept is checked.
void TFrmCenter::FillMidiMenu() {
    EntradaMidi1->clear();
    if (midi_.State() != MidiPads::Availability::kReady) {
        EntradaMidi1->addAction(platform::PlainMenuText(MidiMenuTexts.unavailable))
            ->setEnabled(false);
        return;
    }
    auto* group = new QActionGroup(EntradaMidi1);
    AddMidiItem(group, MidiMenuTexts.all, platform::MidiSourceChoice::All());
    for (const std::string& source : midi_.Sources()) {
        AddMidiItem(group, QString::fromStdString(source), platform::MidiSourceChoice::One(source));
    }
    // A source chosen before and absent now stays chosen: it is linked when it comes back.
    const platform::MidiSourceChoice chosen = midi_.Choice();
    if (!chosen.IsAll() && !chosen.IsNone() && group->checkedAction() == nullptr) {
        AddMidiItem(group, QString::fromStdString(chosen.Description()), chosen);
    }
    AddMidiItem(group, MidiMenuTexts.none, platform::MidiSourceChoice::None());
}

void TFrmCenter::AddMidiItem(QActionGroup* group, const QString& caption,
                             const platform::MidiSourceChoice& choice) {
    QAction* item = EntradaMidi1->addAction(platform::PlainMenuText(caption));
    item->setCheckable(true);
    item->setChecked(choice == midi_.Choice());
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, choice] { midi_.Choose(choice); });
}
