// The drumkit.xml reader on any bytes: it reads a kit or raises KitError, never anything
// else; a kit read has notes, velocities and files within what the reader promises.

#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "kits/DrumkitXmlReader.h"
#include "kits/KitError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kits::DrumkitXml kit;
    try {
        kit = kits::ReadDrumkitXml(fuzz::AsText(data, size), "/kit/");
    } catch (const kits::KitError&) {
        return 0;
    }
    for (const kits::KitInstrument& instrument : kit.instruments) {
        fuzz::Check(instrument.note >= -1 && instrument.note <= 127, "a note is a MIDI note");
        for (const kits::KitLayer& layer : instrument.layers) {
            fuzz::Check(!layer.file.empty(), "a layer has a file");
            fuzz::Check(
                layer.loVel >= 0 && layer.loVel <= 127 && layer.hiVel >= 0 && layer.hiVel <= 127,
                "velocities are within 0 to 127");
        }
    }
    return 0;
}
