// A kit's choke groups written for the keys it binds, numbered 1 to 8 as the kit first names
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KitChokeGroups.h"
#include "app/PadSettings.h"
#include "support/temp_folder.h"

namespace {

TEST(KitChokeGroups, AreNumberedInTheOrderTheKitNamesThem) {
    struct Case {
        const char* label;
        std::vector<std::string> groups;  // of keys 65, 66, ... in turn
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"two groups and none", {"hats", "", "crash", "hats"}, {1, 0, 2, 1}},
        {"one sound alone in its group", {"", "toms"}, {0, 1}},
        {"past the eighth group: none",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "a"},
         {1, 2, 3, 4, 5, 6, 7, 8, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        PadSettings pads;
        pads.Load(folder.File("Pads.ini"), folder.File("none.ini"));
        pads.SetChokeGroup(90, 5);  // a key the kit does not bind keeps its group
        std::vector<KitBinding> bindings;
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            bindings.push_back({static_cast<std::uint16_t>(65 + i), "/k/s.wav", c.groups[i]});
        }
        ApplyKitChokeGroups(bindings, pads);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(pads.PadOf(static_cast<std::uint16_t>(65 + i)).chokeGroup, c.expected[i])
                << "key " << 65 + i;
        }
        EXPECT_EQ(pads.PadOf(90).chokeGroup, 5);
    }
}

// A kit that names no group leaves the keys' own groups alone, and writes nothing.
TEST(KitChokeGroups, AKitWithoutGroupsChangesNothing) {
    TempFolder folder;
    PadSettings pads;
    pads.Load(folder.File("Pads.ini"), folder.File("none.ini"));
    ApplyKitChokeGroups({{65, "/k/a.wav", ""}, {66, "/k/b.wav", ""}}, pads);
    EXPECT_FALSE(folder.Exists("Pads.ini"));
    pads.SetChokeGroup(65, 2);
    ApplyKitChokeGroups({{65, "/k/a.wav", ""}}, pads);
    EXPECT_EQ(pads.PadOf(65).chokeGroup, 2);
}

}  // namespace
