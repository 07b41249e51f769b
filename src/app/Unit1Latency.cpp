// The main window's output latency: the buffer the output stream plays through now, at the left
// end of the bottom bar, so a drummer sees when the machine made the sound late and when it
// came back.

#include <QLabel>
#include <QTimer>
#include <cmath>

#include "app/Unit1.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/HintStyle.h"
#include "platform/output/StreamBackend.h"

namespace {

// The stream changes its buffer at most once a second; a glance at the bar sees each change.
constexpr int kLatencyPollMs = 250;
constexpr int kLatencyMarkWidth = 60;

}  // namespace

void TFrmCenter::CreateLatencyMark() {
    LatencyMark = new QLabel(FlatPanel1);
    LatencyMark->setObjectName(QStringLiteral("LatencyMark"));
    LatencyMark->setStyleSheet(
        QStringLiteral("color: #e8e8e8; background: transparent; font-size: 10px;"));
    LatencyMark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LatencyMark->setGeometry(4, 0, kLatencyMarkWidth, FlatPanel1->height());
    LatencyMark->hide();
    platform::SetHint(LatencyMark, QString::fromUtf8(kLatencyHint));
    LatencyTimer = new QTimer(this);
    LatencyTimer->setInterval(kLatencyPollMs);
    connect(LatencyTimer, &QTimer::timeout, this, &TFrmCenter::ShowLatency);
    LatencyTimer->start();
}

void TFrmCenter::ShowLatency() {
    const std::uint32_t us = platform::OutputBufferUs();
    // Nothing to show before the first key press opens the output.
    LatencyMark->setVisible(us != 0);
    if (us == 0) return;
    const QString text =
        QStringLiteral("%1 ms").arg(static_cast<long long>(std::lround(us / 1000.0)));
    if (LatencyMark->text() != text) LatencyMark->setText(text);
}
