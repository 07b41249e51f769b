#include "kits/KitKeyAssignment.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace kits {

namespace {

struct RoleKey {
    std::uint16_t key;
    // The roles the key takes, the first that the kit has; a kit's toms fill J, K and L from
    // its highest down, whatever toms it has.
    std::initializer_list<KitRole> roles;
};

const std::array<RoleKey, 11> kRoleKeys{{
    {' ', {KitRole::Kick}},
    {'D', {KitRole::Snare}},
    {'F', {KitRole::Rim}},
    {'G', {KitRole::Clap}},
    {'S', {KitRole::ClosedHat}},
    {'A', {KitRole::OpenHat}},
    {'J', {KitRole::HighTom, KitRole::MidTom, KitRole::LowTom, KitRole::FloorTom}},
    {'K', {KitRole::MidTom, KitRole::LowTom, KitRole::FloorTom}},
    {'L', {KitRole::LowTom, KitRole::FloorTom}},
    {'E', {KitRole::Crash}},
    {'O', {KitRole::Ride}},
}};

// The digit row, then the letter rows, left to right: their virtual-key codes are the
// characters themselves.
constexpr std::string_view kKeyboardOrder = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";

// The first sound without a key that plays one of `roles`, preferring the earlier role.
std::size_t SoundFor(const RoleKey& entry, const std::vector<KitRole>& roles,
                     const std::vector<std::uint16_t>& keys) {
    for (const KitRole role : entry.roles) {
        for (std::size_t i = 0; i < roles.size(); ++i) {
            if (keys[i] == 0 && roles[i] == role) return i;
        }
    }
    return roles.size();
}

bool Taken(const std::vector<std::uint16_t>& keys, std::uint16_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

std::vector<std::uint16_t> AssignKeys(const std::vector<KitRole>& roles) {
    std::vector<std::uint16_t> keys(roles.size(), 0);
    for (const RoleKey& entry : kRoleKeys) {
        const std::size_t sound = SoundFor(entry, roles, keys);
        if (sound < roles.size()) keys[sound] = entry.key;
    }
    auto freeKey = kKeyboardOrder.begin();
    for (std::uint16_t& key : keys) {
        if (key != 0) continue;
        while (freeKey != kKeyboardOrder.end() &&
               Taken(keys, static_cast<std::uint16_t>(*freeKey))) {
            ++freeKey;
        }
        if (freeKey == kKeyboardOrder.end()) break;
        key = static_cast<std::uint16_t>(*freeKey++);
    }
    return keys;
}

}  // namespace kits
