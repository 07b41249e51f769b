#include "kits/KitRoles.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace kits {

namespace {

struct NoteRole {
    int note;
    KitRole role;
};

// The General MIDI drum map (notes 35 to 81; kits use the notes above it each their own way). Toms
// take their place from high to low; the two floor toms' lower one alone is the floor tom.
constexpr std::array<NoteRole, 26> kNoteRoles{{
    {35, KitRole::Kick},     {36, KitRole::Kick},       {37, KitRole::Rim},
    {38, KitRole::Snare},    {39, KitRole::Clap},       {40, KitRole::Snare},
    {41, KitRole::FloorTom}, {42, KitRole::ClosedHat},  {43, KitRole::LowTom},
    {44, KitRole::PedalHat}, {45, KitRole::MidTom},     {46, KitRole::OpenHat},
    {47, KitRole::MidTom},   {48, KitRole::HighTom},    {49, KitRole::Crash},
    {50, KitRole::HighTom},  {51, KitRole::Ride},       {52, KitRole::China},
    {53, KitRole::Ride},     {54, KitRole::Tambourine}, {55, KitRole::Splash},
    {56, KitRole::Cowbell},  {57, KitRole::Crash},      {59, KitRole::Ride},
    {69, KitRole::Shaker},   {70, KitRole::Shaker},
}};

using Words = std::vector<std::string_view>;

// A name has the role when, for every group, it holds one of the group's words.
struct NameRule {
    KitRole role;
    std::vector<Words> groups;
};

const Words kHat{"hat", "hats", "hh", "hihat", "chimbal", "chimbau", "charles", "contratiempo"};
const Words kTom{"tom", "toms", "tomtom"};

// Tried in this order, so that "open hat" is not taken for a hat, "china crash" for a crash,
// "snare rimshot" for a snare or "low floor tom" for a low tom.
const std::vector<NameRule>& NameRules() {
    static const std::vector<NameRule> rules{
        {KitRole::OpenHat, {{"open", "aberto", "abierto", "semi"}, kHat}},
        {KitRole::OpenHat, {{"ohh", "hho", "openhat", "openhh"}}},
        {KitRole::PedalHat, {{"pedal", "foot", "pe", "pie"}, kHat}},
        {KitRole::PedalHat, {{"phh", "hhp", "pedalhat", "pedalhh"}}},
        {KitRole::ClosedHat, {kHat}},
        {KitRole::ClosedHat, {{"chh", "hhc", "closedhat", "closedhh"}}},
        {KitRole::China, {{"china", "chinese"}}},
        {KitRole::Splash, {{"splash"}}},
        {KitRole::Crash, {{"crash", "ataque"}}},
        {KitRole::Ride, {{"ride", "ridebell", "conducao", "conduccion"}}},
        {KitRole::Cowbell, {{"cowbell", "cencerro", "agogo"}}},
        {KitRole::Tambourine,
         {{"tambourine", "tamb", "pandeiro", "pandeirola", "pandereta", "pandero"}}},
        {KitRole::Shaker,
         {{"shaker", "ganza", "chocalho", "maraca", "maracas", "cabasa", "caxixi"}}},
        {KitRole::Clap, {{"clap", "claps", "handclap", "palma", "palmas", "aplauso"}}},
        {KitRole::Rim,
         {{"rim", "rims", "rimshot", "rimclick", "stick", "sidestick", "xstick", "aro"}}},
        {KitRole::Snare, {{"snare", "snares", "sd", "caixa", "caja", "redoblante", "tarola"}}},
        {KitRole::Kick, {{"kick", "kicks", "kickdrum", "bd", "bassdrum", "bumbo", "bombo"}}},
        {KitRole::Kick, {{"bass"}, {"drum"}}},
        {KitRole::FloorTom, {{"floortom", "surdo"}}},
        {KitRole::FloorTom, {kTom, {"floor", "chao", "piso", "pie"}}},
        {KitRole::LowTom, {{"lowtom"}}},
        {KitRole::LowTom, {kTom, {"low", "lo", "grave", "bajo", "baixo", "3"}}},
        {KitRole::HighTom, {{"hightom", "hitom"}}},
        {KitRole::HighTom, {kTom, {"high", "hi", "agudo", "alto", "1"}}},
        {KitRole::MidTom, {{"midtom"}}},
        {KitRole::MidTom, {kTom}},
    };
    return rules;
}

// The name's words in lower case without accents: a word ends at anything but a letter or a
// digit, between a letter and a digit, and where a lower-case letter meets an upper-case one.
std::set<std::string> WordsOf(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                             .normalized(QString::NormalizationForm_KD);
    std::set<std::string> words;
    std::string word;
    QChar previous;
    auto endWord = [&] {
        if (!word.empty()) words.insert(word);
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isMark()) continue;  // the accent, split off by the normalisation
        const bool alnum = c.unicode() < 128 && c.isLetterOrNumber();
        const bool boundary =
            previous.isLetter() != c.isLetter() || (previous.isLower() && c.isUpper());
        if (!alnum || boundary) endWord();
        if (alnum) word += static_cast<char>(c.toLower().unicode());
        previous = alnum ? c : QChar();
    }
    endWord();
    return words;
}

bool Matches(const NameRule& rule, const std::set<std::string>& words) {
    return std::all_of(rule.groups.begin(), rule.groups.end(), [&](const Words& group) {
        return std::any_of(group.begin(), group.end(), [&](std::string_view word) {
            return words.count(std::string(word)) != 0;
        });
    });
}

}  // namespace

KitRole RoleOfNote(int note) {
    const auto found = std::find_if(kNoteRoles.begin(), kNoteRoles.end(),
                                    [&](const NoteRole& entry) { return entry.note == note; });
    return found == kNoteRoles.end() ? KitRole::None : found->role;
}

KitRole RoleOfName(std::string_view name) {
    const std::set<std::string> words = WordsOf(name);
    for (const NameRule& rule : NameRules()) {
        if (Matches(rule, words)) return rule.role;
    }
    return KitRole::None;
}

KitRole RoleOf(int note, std::string_view name) {
    const KitRole role = RoleOfNote(note);
    return role != KitRole::None ? role : RoleOfName(name);
}

}  // namespace kits
