// kitgen: renders the default drum kit into a program folder at build time.
//   kitgen sounds <program-dir>   writes kit/*.wav
//   kitgen keys <program-dir>     writes Keys.txt unless the folder already has one
//   kitgen pads <data-dir>        writes Pads.default.ini, the kit's pad settings
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "DefaultKeys.h"
#include "DefaultPads.h"
#include "Kit.h"

namespace {

int usage() {
    std::cerr << "usage: kitgen sounds|keys|pads <program-dir>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string_view command = argv[1];
    const std::filesystem::path programDir = argv[2];
    try {
        if (command == "sounds") {
            kitgen::writeKitSounds(programDir);
        } else if (command == "keys") {
            if (kitgen::writeDefaultKeys(programDir)) {
                std::cout << "kitgen: wrote the default " << (programDir / "Keys.txt").string()
                          << '\n';
            }
        } else if (command == "pads") {
            kitgen::writeDefaultPads(programDir);
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        std::cerr << "kitgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
