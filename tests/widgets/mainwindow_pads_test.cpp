// The pads' settings as the main window plays them: each key's volume and pan on its channel,
// heard at once and kept with the bindings, and a choke group's strike fading the other sounds
// of its group while sounds of other groups go on.

#include <QtTest>
#include <cmath>

#include "app/Unit1.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/mixer/MixerVoice.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

constexpr std::uint32_t kBlock = 4410;  // 100 ms
constexpr std::size_t kFadeFrames = kRate * platform::kFadeOutMs / 1000;

TrkDSMixerChannel& ChannelOf(TFrmCenter& window, std::uint16_t key) {
    TrkDSMixerChannel* channel = window.Bindings().ChannelOfKey(key);
    if (channel == nullptr) qFatal("no channel for key %u", key);
    return *channel;
}

// `samples` scaled by an attenuation of `hundredthsDb`.
std::vector<std::int16_t> Attenuated(std::span<const std::int16_t> samples, int hundredthsDb) {
    const double gain = std::pow(10.0, hundredthsDb / 2000.0);
    std::vector<std::int16_t> scaled;
    for (const std::int16_t sample : samples) {
        scaled.push_back(static_cast<std::int16_t>(std::lround(sample * gain)));
    }
    return scaled;
}

}  // namespace

class MainWindowPadsTest : public QObject {
    Q_OBJECT

  private slots:
    void padSettingsReachTheirChannelsAtStart() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        program.Folder().Write("Pads.ini", "[65]\r\nVolume=-600\r\nPan=-2500\r\n");
        TFrmCenter window;
        QCOMPARE(ChannelOf(window, 65).Volume(), -600);
        QCOMPARE(ChannelOf(window, 65).Pan(), -2500);
        QCOMPARE(ChannelOf(window, 83).Volume(), 0);
        QCOMPARE(ChannelOf(window, 83).Pan(), 0);
        window.close();
    }

    // A volume set while the sound plays is heard in the next block; the sound goes on.
    void aVolumeSetWhilePlayingIsHeardAtOnce() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        window.Pads().SetVolume(65, -600);
        QCOMPARE(ChannelOf(window, 65).Volume(), -600);
        const auto quieter = Attenuated(std::span(a).subspan(kBlock, kBlock), -600);
        QVERIFY(Holds(engine.RenderLeft(kBlock), quieter));
        QCOMPARE(ChannelOf(window, 65).State(), 1);
        window.close();
    }

    // A key bound anew keeps its pad's settings on its new channel.
    void aReboundKeyKeepsItsSettings() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteSound("b.wav", 2);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        window.Pads().SetPan(65, 4000);
        window.Pads().SetVolume(65, PadSettings::kVolumeOff);
        window.Bindings().Store("65", program.File("b.wav"));
        QCOMPARE(ChannelOf(window, 65).Pan(), 4000);
        QCOMPARE(ChannelOf(window, 65).Volume(), PadSettings::kVolumeOff);
        window.close();
    }

    // A is struck and plays on; then S is struck. Of A only the fade may be left once S's
    // group is A's.
    void aStrikeChokesOnlyItsOwnGroup_data() {
        QTest::addColumn<QString>("pads");
        QTest::addColumn<bool>("choked");
        QTest::newRow("same group") << "[65]\r\nChokeGroup=1\r\n[83]\r\nChokeGroup=1\r\n" << true;
        QTest::newRow("same group, set by hand in odd case")
            << "[65]\r\nchokegroup = 8\r\n[83]\r\nCHOKEGROUP=8\r\n" << true;
        QTest::newRow("other groups") << "[65]\r\nChokeGroup=1\r\n[83]\r\nChokeGroup=2\r\n" << false;
        QTest::newRow("struck key in none") << "[65]\r\nChokeGroup=1\r\n" << false;
        QTest::newRow("playing key in none") << "[83]\r\nChokeGroup=1\r\n" << false;
        QTest::newRow("no settings at all") << "" << false;
    }

    void aStrikeChokesOnlyItsOwnGroup() {
        QFETCH(QString, pads);
        QFETCH(bool, choked);
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1, 2.0);
        const auto s = program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        program.Folder().Write("Pads.ini", pads.toStdString());
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        engine.RenderLeft(kBlock);
        QTest::keyClick(&window, Qt::Key_S);
        const auto rendered = engine.RenderLeft(kBlock);
        QCOMPARE(ChannelOf(window, 65).State(), choked ? 0 : 1);
        if (choked) {
            QVERIFY(Holds(rendered, s, kFadeFrames));
        } else {
            QVERIFY(Holds(rendered, Mixed(a, kBlock, s, kBlock)));
        }
        window.close();
    }

    // The choke fades: the first frames after the strike still hold A, getting quieter, so the
    // cut is no click.
    void aChokedSoundFadesOut() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1, 2.0);
        program.WriteSound("silent.wav", 2);
        program.WriteKeys({"65;a.wav", "83;silent.wav"});
        program.Folder().Write("Pads.ini", "[65]\r\nChokeGroup=3\r\n[83]\r\nChokeGroup=3\r\nVolume=-10000\r\n");
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        engine.RenderLeft(kBlock);
        QTest::keyClick(&window, Qt::Key_S);
        const auto rendered = engine.RenderLeft(kBlock);
        double early = 0;
        double late = 0;
        for (std::size_t i = 0; i < kFadeFrames / 4; ++i) early += std::abs(rendered[i]);
        for (std::size_t i = kFadeFrames * 3 / 4; i < kFadeFrames; ++i) late += std::abs(rendered[i]);
        QVERIFY(early > 0);
        QVERIFY(late < early / 2);
        QVERIFY(std::all_of(rendered.begin() + kFadeFrames, rendered.end(),
                            [](std::int16_t sample) { return sample == 0; }));
        window.close();
    }

    // The group is read when it is set, not at the next start.
    void aGroupSetNowChokesAtTheNextStrike() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1, 2.0);
        program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        TFrmCenter window;
        window.Pads().SetChokeGroup(65, 4);
        window.Pads().SetChokeGroup(83, 4);
        QTest::keyClick(&window, Qt::Key_A);
        engine.RenderLeft(kBlock);
        QVERIFY(window.PlayKey(83));
        QCOMPARE(ChannelOf(window, 65).State(), 0);
        window.close();
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowPadsTest)
#include "mainwindow_pads_test.moc"
