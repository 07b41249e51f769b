/*
 * Collects the distinct group names of a kit in order of first use, then gives each key its name's
 * place in that list.
 */
#include "app/KitChokeGroups.h"

#include <algorithm>
#include <string>

#include "app/PadSettings.h"

void ApplyKitChokeGroups(const std::vector<KitBinding>& bindings, PadSettings& pads) {
    std::vector<std::string> names;
    for (const KitBinding& binding : bindings) {
        if (!binding.chokeGroup.empty() &&
            std::find(names.begin(), names.end(), binding.chokeGroup) == names.end()) {
            names.push_back(binding.chokeGroup);
        }
    }
    if (names.empty()) return;
    for (const KitBinding& binding : bindings) {
        const auto found = std::find(names.begin(), names.end(), binding.chokeGroup);
        // Sounds in groups B, A, B get 1, 2, 1. An empty name is never in the list, so it gives 0.
        const auto number = found == names.end() ? 0 : found - names.begin() + 1;
        pads.SetChokeGroup(binding.key, number <= PadSettings::kChokeGroups
                                            ? static_cast<std::int32_t>(number)
                                            : 0);
    }
}
