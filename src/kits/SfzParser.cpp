/*
 * Reads SFZ text into regions, then gathers the regions into instruments by note. SfzReader takes
 * each line through comment removal, #define substitution and #include, and stores the opcodes in
 * one table per header level. A region is built when the next header or the end of the text closes
 * it, so Finish must follow the last ReadText. Included text runs through the same reader and
 * shares its levels, defines and comment state, as if pasted in place. Malformed input is skipped
 * or replaced by a default instead of raising an error.
 */
#include "kits/SfzParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>

namespace kits {

namespace {

// The values index an Opcodes array, so kOpcodeCount has to stay last.
enum Opcode {
    kSample,
    kKey,
    kLoKey,
    kHiKey,
    kPitchKeycenter,
    kLoVel,
    kHiVel,
    kSeqPosition,
    kGroup,
    kOffBy,
    kDefaultPath,
    kOpcodeCount
};

struct OpcodeName {
    std::string_view name;
    Opcode opcode;
};

// The opcodes a drum kit needs; any other name is skipped.
constexpr std::array<OpcodeName, kOpcodeCount> kOpcodes{{
    {"sample", kSample},
    {"key", kKey},
    {"lokey", kLoKey},
    {"hikey", kHiKey},
    {"pitch_keycenter", kPitchKeycenter},
    {"lovel", kLoVel},
    {"hivel", kHiVel},
    {"seq_position", kSeqPosition},
    {"group", kGroup},
    {"off_by", kOffBy},
    {"default_path", kDefaultPath},
}};

// Ordered from outermost to innermost: StartHeader clears from a level onwards and Inherited walks
// back from kRegion. kIgnored is one past the end of levels_, so it must be ruled out before
// level_ is used as an index.
enum Level { kControl, kGlobal, kMaster, kGroupLevel, kRegion, kLevelCount, kIgnored = kLevelCount };

// Each header starts its level afresh and every level below it.
constexpr std::array<std::string_view, kLevelCount> kHeaders{"control", "global", "master", "group",
                                                             "region"};

using Opcodes = std::array<std::optional<std::string>, kOpcodeCount>;

// An #include inside an included file is followed this deep, so a file that includes itself
// ends; the files read and their text stay within a bound however the includes multiply (kits
// include a few dozen small files).
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludes = 256;
// Counts the text of includes only, not that of the main file.
constexpr std::size_t kMaxTotalText = 8 * 1024 * 1024;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view FirstWord(std::string_view text) {
    text = Trimmed(text);
    return text.substr(0, std::find_if(text.begin(), text.end(), IsSpace) - text.begin());
}

// The whole text must be a number: "36.5", "+3", an empty text and a value too large for an int
// all give nothing.
std::optional<int> Integer(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A note name (c4 = 60, c#4 and db4 = 61) or number; nothing when it is neither or out of
// the MIDI range.
std::optional<int> Note(std::string_view text) {
    // Semitones above c, indexed from the letter a.
    static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7};  // a to g
    std::optional<int> note = Integer(text);
    if (!note && !text.empty()) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        if (letter < 'a' || letter > 'g') return std::nullopt;
        int semitone = kSemitones[letter - 'a'];
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '#')
            semitone += 1, text.remove_prefix(1);
        else if (!text.empty() && text[0] == 'b')
            semitone -= 1, text.remove_prefix(1);
        const std::optional<int> octave = Integer(text);
        if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
        // For "db4", d is 2, the flat makes it 1, and (4 + 1) * 12 + 1 = 61. An accidental can
        // step outside the range even with a valid octave: "g#9" gives 128, which the check below
        // rejects.
        note = (*octave + 1) * 12 + semitone;
    }
    if (!note || *note < 0 || *note > 127) return std::nullopt;
    return note;
}

// An unreadable note falls back like an unset one, yet it still hides a readable value from an
// outer header, because Inherited looks only at whether a value was stored.
int NoteOr(const std::optional<std::string>& text, int fallback) {
    return text ? Note(*text).value_or(fallback) : fallback;
}

int BoundedOr(const std::optional<std::string>& text, int low, int high, int fallback) {
    const std::optional<int> value = text ? Integer(*text) : std::nullopt;
    // A number out of range is pulled to the nearest limit, so a velocity of 200 becomes 127; only
    // a missing or unreadable one takes the fallback.
    return value ? std::clamp(*value, low, high) : fallback;
}

std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class SfzReader {
  public:
    SfzReader(std::string folder, const SfzIncludeReader& readInclude)
        : folder_(std::move(folder)), readInclude_(readInclude) {}

    void ReadText(std::string_view text, int depth) {
        std::size_t start = 0;
        while (start <= text.size()) {
            // A last line without a newline ends at the text's size; `start` then becomes size +
            // 1, which ends the loop.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            ReadLine(text.substr(start, end - start), depth);
            start = end + 1;
        }
    }

    std::vector<SfzRegion> Finish() {
        // No header follows the last region, so it is closed here. The list is moved out, so this
        // is called once, at the end.
        EndRegion();
        return std::move(regions_);
    }

  private:
    void ReadLine(std::string_view line, int depth) {
        const std::string uncommented = WithoutComments(line);
        // A definition's own name is never replaced by an earlier, shorter one.
        if (Trimmed(uncommented).starts_with("#define")) {
            Define(Trimmed(uncommented).substr(7));
            return;
        }
        // Substitution comes before the #include test, so an include's path may contain defined
        // names.
        const std::string text = Substituted(uncommented);
        const std::string_view trimmed = Trimmed(text);
        if (trimmed.starts_with("#include")) {
            Include(trimmed.substr(8), depth);
        } else {
            ReadTokens(text);
        }
    }

    // The line without // comments and /* */ blocks, which may span lines.
    std::string WithoutComments(std::string_view line) {
        std::string kept;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (inBlockComment_) {
                if (line.substr(i).starts_with("*/")) inBlockComment_ = false, ++i;
            } else if (line.substr(i).starts_with("/*")) {
                inBlockComment_ = true, ++i;
            } else if (line.substr(i).starts_with("//")) {
                break;
            } else {
                kept += line[i];
            }
        }
        return kept;
    }

    // Every defined $name replaced by its value, the longest name first where names overlap.
    std::string Substituted(std::string text) const {
        if (defines_.empty() || text.find('$') == std::string::npos) return text;
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            const auto match = text[i] == '$' ? LongestDefineAt(text, i) : defines_.end();
            if (match == defines_.end()) {
                out += text[i++];
            } else {
                // The value goes straight to the output and is not scanned again, so a define
                // whose value holds a '$' name cannot expand without end.
                out += match->second;
                i += match->first.size();
            }
        }
        return out;
    }

    // With $KIT and $KITDIR both defined, "$KITDIR" must take the second; taking the first would
    // leave "DIR" behind in the text. Returns end() when no name fits.
    std::map<std::string, std::string>::const_iterator LongestDefineAt(const std::string& text,
                                                                       std::size_t at) const {
        auto best = defines_.end();
        for (auto it = defines_.begin(); it != defines_.end(); ++it) {
            const bool longer = best == defines_.end() || it->first.size() > best->first.size();
            if (longer && text.compare(at, it->first.size(), it->first) == 0) best = it;
        }
        return best;
    }

    void Define(std::string_view rest) {
        const std::string_view name = FirstWord(rest);
        // A lone '$' is refused as a name, since it would match at every '$' in the text.
        if (name.size() < 2 || name[0] != '$') return;
        const std::string_view value = FirstWord(Trimmed(rest).substr(name.size()));
        // A repeated define replaces the earlier value for the lines after it; one without a value
        // makes the name vanish from them.
        defines_[std::string(name)] = std::string(value);
    }

    void Include(std::string_view rest, int depth) {
        rest = Trimmed(rest);
        if (rest.size() < 2 || rest.front() != '"') return;
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos || depth >= kMaxIncludeDepth || !readInclude_ ||
            includesRead_ == kMaxIncludes) {
            return;
        }
        // Counted before the read, so includes that fail or are too large also use up the limit.
        ++includesRead_;
        const std::string path = ForwardSlashes(std::string(rest.substr(1, close - 1)));
        // A relative include is taken from the main file's folder at every depth, not from the
        // folder of the file that includes it.
        const std::optional<std::string> text =
            readInclude_(path.starts_with('/') ? path : folder_ + path);
        // textRead_ never exceeds kMaxTotalText, so the subtraction cannot wrap round, as it might
        // if the sizes were added first. A text that does not fit is skipped without being
        // counted, so a smaller one may still be read later.
        if (!text || text->size() > kMaxTotalText - textRead_) return;
        textRead_ += text->size();
        ReadText(*text, depth + 1);
    }

    void ReadTokens(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (IsSpace(text[i])) {
                ++i;
            } else if (text[i] == '<') {
                i = ReadHeader(text, i);
            } else {
                i = ReadOpcode(text, i);
            }
        }
    }

    std::size_t ReadHeader(std::string_view text, std::size_t open) {
        const std::size_t close = text.find('>', open);
        // A header without '>' on its line drops the rest of that line and leaves the current
        // level as it was.
        if (close == std::string_view::npos) return text.size();
        StartHeader(text.substr(open + 1, close - open - 1));
        return close + 1;
    }

    void StartHeader(std::string_view name) {
        // The open region must be built before the levels are cleared, because its values are
        // still in them.
        EndRegion();
        const auto found = std::find(kHeaders.begin(), kHeaders.end(), name);
        level_ = found == kHeaders.end() ? kIgnored : static_cast<Level>(found - kHeaders.begin());
        if (level_ == kIgnored) return;
        // A <group> clears the group and region levels but keeps control, global and master; a
        // <control> clears them all. An unknown header has returned above and clears nothing.
        for (int level = level_; level < kLevelCount; ++level) levels_[level] = Opcodes{};
    }

    // name=value, where the value runs to the next header or the next name= (a sample's name
    // may hold spaces); anything without '=' is skipped as a word.
    std::size_t ReadOpcode(std::string_view text, std::size_t start) {
        std::size_t i = start;
        while (i < text.size() && IsNameChar(text[i])) ++i;
        if (i == start || i >= text.size() || text[i] != '=') {
            while (i < text.size() && !IsSpace(text[i]) && text[i] != '<') ++i;
            return std::max(i, start + 1);
        }
        const std::size_t valueEnd = ValueEnd(text, i + 1);
        Store(text.substr(start, i - start), Trimmed(text.substr(i + 1, valueEnd - i - 1)));
        return valueEnd;
    }

    // In "sample=Kick 01.wav key=36" the blank before "01.wav" does not end the value, as no '='
    // follows the name characters "01"; the blank before "key=" does.
    static std::size_t ValueEnd(std::string_view text, std::size_t from) {
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == '<') return i;
            if (IsSpace(text[i]) && StartsOpcode(text, i)) return i;
        }
        return text.size();
    }

    // Whether blanks at `at` are followed by a name and '='.
    static bool StartsOpcode(std::string_view text, std::size_t at) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        const std::size_t name = at;
        while (at < text.size() && IsNameChar(text[at])) ++at;
        return at > name && at < text.size() && text[at] == '=';
    }

    void Store(std::string_view name, std::string_view value) {
        if (level_ == kIgnored) return;
        const auto found =
            std::find_if(kOpcodes.begin(), kOpcodes.end(),
                         [&](const OpcodeName& opcode) { return opcode.name == name; });
        if (found == kOpcodes.end()) return;
        // Only the two path opcodes keep their blanks. For the others, stray words after the value
        // are cut off, so "36 x" is stored as "36".
        const bool oneWord = found->opcode != kSample && found->opcode != kDefaultPath;
        levels_[level_][found->opcode] = std::string(oneWord ? FirstWord(value) : value);
    }

    // The value a region has: its own, else that of the nearest header above it.
    const std::optional<std::string>& Inherited(Opcode opcode) const {
        // The control level is left out: its opcodes are not inherited, and Region reads
        // default_path from it directly.
        for (int level = kRegion; level > kControl; --level) {
            if (levels_[level][opcode]) return levels_[level][opcode];
        }
        // The region's own entry is known to be empty here, which gives the reference an empty
        // value to refer to.
        return levels_[kRegion][opcode];
    }

    void EndRegion() {
        if (level_ != kRegion) return;
        // Closing the level first means a second call adds nothing and that opcodes are ignored
        // until StartHeader sets the next level.
        level_ = kIgnored;
        const std::optional<std::string>& sample = Inherited(kSample);
        // Names starting with '*' are the format's built-in generators, not files.
        if (!sample || sample->empty() || sample->starts_with('*')) return;
        regions_.push_back(Region(ForwardSlashes(*sample)));
    }

    SfzRegion Region(const std::string& sample) const {
        SfzRegion region;
        const std::string defaultPath =
            ForwardSlashes(levels_[kControl][kDefaultPath].value_or(""));
        // default_path is joined as plain text with no '/' added, so it can also be a file name
        // prefix: folder "/k/", default_path "wav\bd_" and sample "1.wav" give "/k/wav/bd_1.wav".
        region.sample = sample.starts_with('/') ? sample : folder_ + defaultPath + sample;
        region.key = NoteOr(Inherited(kKey), -1);
        // The key must be read first, as it is the default for the range and the pitch centre:
        // key=36 alone sets all four to 36.
        region.lokey = NoteOr(Inherited(kLoKey), region.key);
        region.hikey = NoteOr(Inherited(kHiKey), region.key);
        region.pitchKeycenter = NoteOr(Inherited(kPitchKeycenter), region.key);
        region.lovel = BoundedOr(Inherited(kLoVel), 0, 127, 0);
        region.hivel = BoundedOr(Inherited(kHiVel), 0, 127, 127);
        region.seqPosition = BoundedOr(Inherited(kSeqPosition), 1, 100, 1);
        if (const auto& group = Inherited(kGroup)) region.group = Integer(*group).value_or(0);
        if (const auto& offBy = Inherited(kOffBy)) region.offBy = Integer(*offBy);
        return region;
    }

    const std::string folder_;
    // A reference, so the caller's function has to outlive the reader, as ParseSfz's argument
    // does.
    const SfzIncludeReader& readInclude_;
    std::array<Opcodes, kLevelCount> levels_{};
    // Starts as ignored, so opcodes before the first header are dropped.
    Level level_ = kIgnored;
    std::map<std::string, std::string> defines_;
    std::vector<SfzRegion> regions_;
    std::size_t textRead_ = 0;
    int includesRead_ = 0;
    bool inBlockComment_ = false;
};

// The note a region is played by: its key, else its pitch centre, else the bottom of its range.
int NoteOf(const SfzRegion& region) {
    if (region.key >= 0) return region.key;
    if (region.pitchKeycenter >= 0) return region.pitchKeycenter;
    // May be -1: a region that states only hikey counts as having no note.
    return region.lokey;
}

// The groups that stop each other: a region's group and the group that turns it off are one
// choke group, however the relations chain. Each group in one is named by the least of them;
// a group no off_by relates to has no name.
class SfzChokeGroups {
  public:
    // Joins every pair before NameOf is asked, since a later join can change the least group and
    // with it the name.
    explicit SfzChokeGroups(const std::vector<SfzRegion>& regions) {
        for (const SfzRegion& region : regions) {
            if (region.offBy) Join(region.group, *region.offBy);
        }
    }

    std::string NameOf(int group) {
        if (!parent_.contains(group)) return {};
        return "group " + std::to_string(Root(group));
    }

  private:
    // Points each group it visits at its grandparent, which shortens later walks. The group must
    // already have been joined, as at() throws for an unknown one.
    int Root(int group) {
        while (parent_.at(group) != group) group = parent_[group] = parent_.at(parent_.at(group));
        return group;
    }
    void Join(int a, int b) {
        parent_.try_emplace(a, a);
        parent_.try_emplace(b, b);
        const int rootA = Root(a);
        const int rootB = Root(b);
        // The smaller root becomes the parent, so a root is the least of its set. Joining 3 with 2
        // and then 2 with 1 leads all three to 1, named "group 1". When both roots are the same,
        // this changes nothing.
        parent_[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }

    std::map<int, int> parent_;
};

}  // namespace

std::vector<SfzRegion> ParseSfz(std::string_view text, const std::string& folder,
                                const SfzIncludeReader& readInclude) {
    SfzReader reader(folder, readInclude);
    reader.ReadText(text, 0);
    return reader.Finish();
}

std::vector<KitInstrument> SfzInstruments(const std::vector<SfzRegion>& regions) {
    std::vector<KitInstrument> instruments;
    std::map<int, std::size_t> instrumentOfNote;
    // Built from all the regions up front, because an off_by near the end may relate groups used
    // at the start.
    SfzChokeGroups chokeGroups(regions);
    for (const SfzRegion& region : regions) {
        const int note = NoteOf(region);
        const auto known = note >= 0 ? instrumentOfNote.find(note) : instrumentOfNote.end();
        // A region without a note is never entered in the map, so it always gets an instrument of
        // its own.
        if (known == instrumentOfNote.end()) {
            if (note >= 0) instrumentOfNote[note] = instruments.size();
            // The name stays empty, which makes ChosenSound name the sound after its file.
            instruments.push_back(KitInstrument{"", note, {}});
        }
        // Taken after the push_back, which may move the elements. `known` still equals end() for a
        // new instrument, since inserting into a map leaves its iterators valid; the new one is
        // then the last.
        KitInstrument& instrument =
            instruments[known == instrumentOfNote.end() ? instruments.size() - 1 : known->second];
        instrument.layers.push_back(
            {region.sample, region.lovel, region.hivel, region.seqPosition});
        // The first region of the note whose group has a name decides, and later ones do not
        // override it.
        if (instrument.chokeGroup.empty()) instrument.chokeGroup = chokeGroups.NameOf(region.group);
    }
    return instruments;
}

}  // namespace kits
