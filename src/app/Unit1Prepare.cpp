// The main window's channels prepared ahead of their first press: each makes and fills its
// buffer (the first opens the output device), one channel per turn of the event loop so the
// window stays painted. Without it, a key's first press also pays for making its channel's
// buffer, several milliseconds of page faults on a fresh buffer, and sounds later than every
// press after it.

#include <QTimer>
#include <exception>

#include "app/Unit1.h"
#include "engine/TrkDSMixerChannel.h"

void TFrmCenter::PrepareChannelsAhead() {
    if (prepareTimer_ == nullptr) {
        prepareTimer_ = new QTimer(this);
        prepareTimer_->setInterval(0);
        connect(prepareTimer_, &QTimer::timeout, this, &TFrmCenter::PrepareNextChannel);
        // A binding's new channel, or every channel after the device changed, is made ready too.
        connect(&bindings_, &KeyBindings::Changed, this, &TFrmCenter::PrepareChannelsAhead);
    }
    nextToPrepare_ = 0;
    prepareTimer_->start();
}

void TFrmCenter::PrepareNextChannel() {
    const TChannelList& channels = bindings_.Channels();
    if (nextToPrepare_ >= channels.size()) {
        prepareTimer_->stop();
        return;
    }
    try {
        channels[nextToPrepare_++]->Prepare();
    } catch (const std::exception&) {
        // An output that cannot be opened now is the key press's to report, as without this.
        prepareTimer_->stop();
    }
}
