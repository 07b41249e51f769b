#pragma once
// Where the program's ways out to information lead: the product page, the makers' community,
// the developers' mail addresses and the help page beside the program. Every address and name
// behind a link lives here; the About box and the main window only show and open them.

#include <QString>

class QWidget;

// A developer as the About box shows them: the name (a mail link), the nickname behind the
// logo and the mail address.
struct TDeveloper {
    const char* name;
    const char* nickname;
    const char* mail;
};

inline constexpr TDeveloper kAudioTeam{"Equipe de áudio", "Ritmo", "audio@batukey.example.org"};
inline constexpr TDeveloper kInterfaceTeam{"Equipe visual", "Pixel",
                                           "interface@batukey.example.org"};

inline constexpr char kProductPage[] = "https://batukey.example.org/";
inline constexpr char kCommunityName[] = "Comunidade Batukey";
inline constexpr char kCommunitySite[] = "https://comunidade.example.org/";

// The subject of every mail the About box starts, whatever language is applied.
inline constexpr char kMailSubject[] = "Batukey";

// "mailto:<address>?Subject=Batukey".
QString MailLink(const TDeveloper& developer);

// The address as shown to the user: without its scheme ("batukey.example.org/").
QString AddressWithoutScheme(const char* address);

// The help page in the language applied (the setting LanguageFile) where one is shipped and
// present, AppPath + "doc/index-en.html" for English, else AppPath + "doc/index.html"; found
// wherever the program folder lies.
QString HelpPagePath();

// That help page's section on setting up sound output, as a file address with its fragment;
// every help page has the same sections under the same names.
QString SoundSetupHelpAddress();

// Hands `target` (a path or an address) to the desktop; when the desktop has nothing to open
// it with, an error box says so and names where it lies (the path, the address), at once or
// as soon as the desktop's opener has given up.
void OpenLink(QWidget* parent, const QString& verb, const QString& target);
