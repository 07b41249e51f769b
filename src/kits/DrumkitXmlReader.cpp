/*
 * Turns the text of a drum kit file into a name and a list of instruments in one forward pass over
 * the XML. Each nested read method is entered on its element's start tag and returns with the
 * matching end tag consumed, so its loop must read or skip every child before asking for the next.
 * On malformed input these loops merely end early; the top-level read checks the stream's error
 * once, after them.
 */
#include "kits/DrumkitXmlReader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "kits/KitError.h"

namespace kits {

namespace {

constexpr int kMaxVelocity = 127;

// 0.5 becomes 0.5 * 127 = 63.5, rounded to 64; 1.7 is clamped to 1 and becomes 127.
int Velocity(const QString& text, int fallback) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return fallback;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * kMaxVelocity));
}

int MidiNote(const QString& text) {
    bool ok = false;
    const int note = text.trimmed().toInt(&ok);
    return ok && note >= 0 && note <= 127 ? note : -1;
}

// Instruments of one mute group stop each other; -1 (or no number) is none.
std::string MuteGroup(const QString& text) {
    bool ok = false;
    const int group = text.trimmed().toInt(&ok);
    return ok && group >= 0 ? "mute " + std::to_string(group) : std::string();
}

class DrumkitReader {
  public:
    // The QByteArray holds its own copy of the text, so the view need not outlive the constructor.
    DrumkitReader(std::string_view xml, std::string folder)
        : xml_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))),
          folder_(std::move(folder)) {}

    DrumkitXml Read() {
        if (!xml_.readNextStartElement() || xml_.name() != u"drumkit_info") {
            Fail("there is no <drumkit_info> element");
        }
        DrumkitXml kit;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"name") {
                kit.name = xml_.readElementText().trimmed().toStdString();
            } else if (xml_.name() == u"instrumentList") {
                ReadInstruments(&kit.instruments);
            } else {
                // Without the skip, the next call would step into the unknown element, and a
                // "name" nested there would replace the kit's.
                xml_.skipCurrentElement();
            }
        }
        // readNextStartElement returns false at the parent's end tag and on an error alike;
        // without this check a file cut off halfway would pass as a shorter kit.
        if (xml_.hasError()) Fail(xml_.errorString().toStdString());
        return kit;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        throw KitError(KitProblem::NotAKit,
                       "drumkit.xml, line " + std::to_string(xml_.lineNumber()) + ": " + what);
    }

    void ReadInstruments(std::vector<KitInstrument>* instruments) {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"instrument") {
                instruments->push_back(ReadInstrument());
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    KitInstrument ReadInstrument() {
        KitInstrument instrument;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"name") {
                instrument.name = xml_.readElementText().trimmed().toStdString();
            } else if (xml_.name() == u"midiOutNote") {
                instrument.note = MidiNote(xml_.readElementText());
            } else if (xml_.name() == u"muteGroup") {
                instrument.chokeGroup = MuteGroup(xml_.readElementText());
            } else if (xml_.name() == u"filename") {
                // Only the file is given, so the layer keeps its default velocity range.
                AddLayer(&instrument, {File(xml_.readElementText())});  // the oldest layout
            } else if (xml_.name() == u"layer") {
                AddLayer(&instrument, ReadLayer());
            } else if (xml_.name() == u"instrumentComponent") {
                ReadComponent(&instrument);
            } else {
                xml_.skipCurrentElement();
            }
        }
        return instrument;
    }

    // The layers of all components go into the instrument's one list in file order; which
    // component a layer came from is not kept.
    void ReadComponent(KitInstrument* instrument) {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"layer") {
                AddLayer(instrument, ReadLayer());
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    KitLayer ReadLayer() {
        KitLayer layer;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"filename") {
                layer.file = File(xml_.readElementText());
            } else if (xml_.name() == u"min") {
                // Each bound falls back on its own: an unreadable minimum opens the range down to
                // 0, an unreadable maximum up to 127.
                layer.loVel = Velocity(xml_.readElementText(), 0);
            } else if (xml_.name() == u"max") {
                layer.hiVel = Velocity(xml_.readElementText(), kMaxVelocity);
            } else {
                xml_.skipCurrentElement();
            }
        }
        return layer;
    }

    // Drops a layer without a file name, so an instrument may end up with no layers and is still
    // listed.
    static void AddLayer(KitInstrument* instrument, KitLayer layer) {
        if (!layer.file.empty()) instrument->layers.push_back(std::move(layer));
    }

    // A file name relative to the kit's folder; an absolute one as it is.
    std::string File(const QString& text) const {
        const std::string name = text.trimmed().toStdString();
        // An empty name must stay empty: with the folder put before it, AddLayer would take the
        // folder itself for a sample.
        if (name.empty() || name.starts_with('/')) return name;
        return folder_ + name;
    }

    QXmlStreamReader xml_;
    const std::string folder_;
};

}  // namespace

DrumkitXml ReadDrumkitXml(std::string_view xml, const std::string& folder) {
    return DrumkitReader(xml, folder).Read();
}

}  // namespace kits
