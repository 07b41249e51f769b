// The role of a kit's sound, from its General MIDI note or its name in English, Portuguese or
// Spanish, and the keys the roles and the other sounds get.

#include <gtest/gtest.h>

#include "kits/KitKeyAssignment.h"
#include "kits/KitRoles.h"

namespace {

using kits::KitRole;

// Runs tables of cases through kits::RoleOf and kits::AssignKeys. The first suite gives RoleOf a
// note and a name and expects one role back. It is instantiated twice, once led by the notes and
// once with note -1, so that the name alone decides. The second suite gives AssignKeys a list of
// roles and compares the resulting keys as one string. The suites share no state, so cases can run
// alone and in any order.
struct RoleCase {
    // -1 is a sound that has no note, which leaves the decision to the name.
    int note;
    // Must not be null, as PrintTo streams it; a sound without a name has the empty string.
    const char* name;
    KitRole role;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoleCase. The quotes keep an empty name visible in a failure, as in 36 "".
void PrintTo(const RoleCase& c, std::ostream* out) {
    *out << c.note << " \"" << c.name << "\"";
}

class KitRoles : public testing::TestWithParam<RoleCase> {};

TEST_P(KitRoles, FollowNoteElseName) {
    EXPECT_EQ(kits::RoleOf(GetParam().note, GetParam().name), GetParam().role);
}

// No name generator is given, so the tests are numbered by position and a case added in the middle
// renumbers those after it. Note 82 gives no role of its own, so "Hat Semi-Open" is read and gives
// OpenHat.
INSTANTIATE_TEST_SUITE_P(
    Notes, KitRoles,
    testing::Values(RoleCase{36, "", KitRole::Kick}, RoleCase{35, "", KitRole::Kick},
                    RoleCase{37, "", KitRole::Rim}, RoleCase{38, "", KitRole::Snare},
                    RoleCase{40, "", KitRole::Snare}, RoleCase{39, "", KitRole::Clap},
                    RoleCase{42, "", KitRole::ClosedHat}, RoleCase{44, "", KitRole::PedalHat},
                    RoleCase{46, "", KitRole::OpenHat}, RoleCase{50, "", KitRole::HighTom},
                    RoleCase{47, "", KitRole::MidTom}, RoleCase{43, "", KitRole::LowTom},
                    RoleCase{41, "", KitRole::FloorTom}, RoleCase{49, "", KitRole::Crash},
                    RoleCase{51, "", KitRole::Ride}, RoleCase{53, "", KitRole::Ride},
                    RoleCase{52, "", KitRole::China}, RoleCase{55, "", KitRole::Splash},
                    RoleCase{56, "", KitRole::Cowbell}, RoleCase{54, "", KitRole::Tambourine},
                    RoleCase{70, "", KitRole::Shaker},
                    // The note wins over the name; a note outside the map leaves it to the name.
                    RoleCase{38, "Kick", KitRole::Snare},
                    RoleCase{82, "Hat Semi-Open", KitRole::OpenHat},
                    RoleCase{60, "", KitRole::None}, RoleCase{-1, "", KitRole::None}));

// Where a name holds words of two roles the narrower one wins: "Snare Rimshot" is a Rim, "China
// Crash" a China, "Low Floor Tom" a FloorTom. A hat that says neither open nor pedal counts as
// closed. Joined words and trailing digits still match, as in "KickDrum2" and "Tom1".
INSTANTIATE_TEST_SUITE_P(
    Names, KitRoles,
    testing::Values(
        RoleCase{-1, "Kick", KitRole::Kick}, RoleCase{-1, "BD_01", KitRole::Kick},
        RoleCase{-1, "Bass Drum", KitRole::Kick}, RoleCase{-1, "KickDrum2", KitRole::Kick},
        RoleCase{-1, "Bumbo", KitRole::Kick}, RoleCase{-1, "bombo", KitRole::Kick},
        RoleCase{-1, "Kicks/01", KitRole::Kick}, RoleCase{-1, "Snare Jazz", KitRole::Snare},
        RoleCase{-1, "sd-hard", KitRole::Snare}, RoleCase{-1, "Caixa", KitRole::Snare},
        RoleCase{-1, "Caja", KitRole::Snare}, RoleCase{-1, "Snare Rimshot", KitRole::Rim},
        RoleCase{-1, "SideStick", KitRole::Rim}, RoleCase{-1, "Aro", KitRole::Rim},
        RoleCase{-1, "Hand Clap", KitRole::Clap}, RoleCase{-1, "Palmas", KitRole::Clap},
        RoleCase{-1, "Closed HH", KitRole::ClosedHat}, RoleCase{-1, "hihat", KitRole::ClosedHat},
        RoleCase{-1, "Hi-Hat", KitRole::ClosedHat},
        RoleCase{-1, "Chimbal fechado", KitRole::ClosedHat},
        RoleCase{-1, "Hat Open", KitRole::OpenHat}, RoleCase{-1, "OHH", KitRole::OpenHat},
        RoleCase{-1, "Chimbal aberto", KitRole::OpenHat},
        RoleCase{-1, "Hi-hat abierto", KitRole::OpenHat},
        RoleCase{-1, "Hat Pedal", KitRole::PedalHat}, RoleCase{-1, "Chimbal pé", KitRole::PedalHat},
        RoleCase{-1, "Tom Hi", KitRole::HighTom}, RoleCase{-1, "HighTom", KitRole::HighTom},
        RoleCase{-1, "Tom agudo", KitRole::HighTom}, RoleCase{-1, "Tom1", KitRole::HighTom},
        RoleCase{-1, "Mid Tom", KitRole::MidTom}, RoleCase{-1, "Tom médio", KitRole::MidTom},
        RoleCase{-1, "Tom Low", KitRole::LowTom}, RoleCase{-1, "Tom grave", KitRole::LowTom},
        RoleCase{-1, "Floor Tom", KitRole::FloorTom},
        RoleCase{-1, "Low Floor Tom", KitRole::FloorTom}, RoleCase{-1, "Surdo", KitRole::FloorTom},
        RoleCase{-1, "Tom de piso", KitRole::FloorTom}, RoleCase{-1, "Crash Jazz", KitRole::Crash},
        RoleCase{-1, "China Crash", KitRole::China}, RoleCase{-1, "Splash", KitRole::Splash},
        RoleCase{-1, "Ride Bell", KitRole::Ride}, RoleCase{-1, "Prato de condução", KitRole::Ride},
        RoleCase{-1, "Cowbell", KitRole::Cowbell}, RoleCase{-1, "Cencerro", KitRole::Cowbell},
        RoleCase{-1, "Tambourine", KitRole::Tambourine},
        RoleCase{-1, "Pandeiro", KitRole::Tambourine},
        RoleCase{-1, "Pandereta", KitRole::Tambourine}, RoleCase{-1, "Shaker", KitRole::Shaker},
        RoleCase{-1, "Ganzá", KitRole::Shaker}, RoleCase{-1, "Maracas", KitRole::Shaker},
        // Words, not parts of words.
        RoleCase{-1, "Bassline", KitRole::None}, RoleCase{-1, "Sidekick", KitRole::None},
        RoleCase{-1, "Vox", KitRole::None}, RoleCase{-1, "", KitRole::None}));

struct AssignmentCase {
    // Also becomes the test's name through the generator below, so it must be unique in the table
    // and hold letters and digits only, without spaces.
    const char* name;
    // The order matters: of two sounds with the same role, the earlier one gets the role's key.
    std::vector<KitRole> roles;
    std::string keys;  // one character per sound, '-' for none
};

void PrintTo(const AssignmentCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyAssignment : public testing::TestWithParam<AssignmentCase> {};

TEST_P(KeyAssignment, RolesTakeTheDefaultKeysAndTheRestFreeKeys) {
    // The result runs parallel to the roles, with 0 for a sound that found no key left.
    const std::vector<std::uint16_t> keys = kits::AssignKeys(GetParam().roles);
    std::string shown;
    // The cast works because the codes of the keys used here equal the ASCII codes of the space,
    // the digits and the capital letters. Joining them into one string lets a wrong count fail the
    // same comparison as a wrong key.
    for (const std::uint16_t key : keys) shown += key == 0 ? '-' : static_cast<char>(key);
    EXPECT_EQ(shown, GetParam().keys);
}

using R = KitRole;

// Toms share J, K and L by the toms present, from the highest: Mid, Low and Floor get J, K and L,
// but with a HighTom added the FloorTom drops out and takes 1. Sounds without a role key take
// digits, then letters row by row: 10 + 26 = 36 keys, so 38 sounds leave two with none. The space
// bar is not handed out this way.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyAssignment,
    testing::Values(
        AssignmentCase{"DefaultKit",
                       {R::Kick, R::Snare, R::Rim, R::Clap, R::ClosedHat, R::OpenHat, R::HighTom,
                        R::MidTom, R::LowTom, R::Crash, R::Ride},
                       " DFGSAJKLEO"},
        AssignmentCase{"FirstOfARoleTakesItsKey", {R::Snare, R::Snare, R::Kick}, "D1 "},
        AssignmentCase{"OthersInKeyboardOrderSkippingTakenKeys",
                       {R::None, R::Cowbell, R::Kick, R::None},
                       "12 3"},
        AssignmentCase{"TomsFromTheHighestDown", {R::FloorTom, R::LowTom, R::MidTom}, "LKJ"},
        AssignmentCase{"FourToms", {R::FloorTom, R::LowTom, R::MidTom, R::HighTom}, "1LKJ"},
        AssignmentCase{"LoneFloorTom", {R::FloorTom}, "J"},
        AssignmentCase{"NoRoleKeyLeftFree", {R::None, R::None, R::None}, "123"},
        AssignmentCase{"FreeLettersAfterDigits", std::vector<R>(12, R::None), "1234567890QW"},
        AssignmentCase{"MoreSoundsThanKeys", std::vector<R>(38, R::None),
                       "1234567890QWERTYUIOPASDFGHJKLZXCVBNM--"},
        AssignmentCase{"Empty", {}, ""}),
    [](const testing::TestParamInfo<AssignmentCase>& info) { return info.param.name; });

}  // namespace
