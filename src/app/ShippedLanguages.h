#pragma once
// The languages shipped beside the built-in Portuguese texts, each with its language file in
// lang/ and its help page in doc/ of the program's data folder. They decide the first start's
// language and the help page that the help menu opens.

#include <string>
#include <string_view>

struct TShippedLanguage {
    const char* code;          // the desktop's language code: "en"
    const char* languageFile;  // under the data folder: "lang/English.ini"
    const char* helpPage;      // under the data folder: "doc/index-en.html"
};

// The shipped language of a desktop language code; nullptr for Portuguese, whose texts are
// built in, and for every language not shipped.
const TShippedLanguage* ShippedLanguageOfCode(std::string_view code);

// The shipped language whose language file `path` names, by its file name with the letter case
// ignored, wherever the file lies; nullptr for any other file and for an empty path.
const TShippedLanguage* ShippedLanguageOfFile(const std::string& path);

// The locale name of the language `path` speaks: the shipped language's code, "pt_BR" for the
// built-in texts (no file) and for the Portuguese file that holds them; empty for any other
// file, whose language the program cannot know.
std::string LanguageOfFile(const std::string& path);

// The language file that a first start applies: the desktop language's file in `dataFolder`
// (with its trailing '/') when that language is shipped and its file is there; empty, keeping
// the built-in texts, otherwise.
std::string DesktopLanguageFile(const std::string& dataFolder);
