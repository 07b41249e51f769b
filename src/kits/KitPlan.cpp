/*
 * Makes one row for each sound of a kit, in the kit's order, with its role, whether its file can
 * be played and a proposed key. All files are checked before any key is given, because only
 * playable sounds take part in the assignment. A bad file marks just its own row; the kit is
 * refused when no row plays.
 */
#include "kits/KitPlan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "decode/TrkAudioFileReader.h"
#include "engine/ChannelFormat.h"
#include "kits/KitError.h"
#include "kits/KitKeyAssignment.h"

namespace kits {

namespace {

void CheckFile(KitRow* row) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(row->sound.file, error)) {
        row->state = SoundState::Missing;
        return;
    }
    try {
        // The reader lives only for this check; a file that passes leaves the row's state as it
        // was.
        CheckChannelFormat(TrkAudioFileReader(row->sound.file));
    } catch (const Exception& refusal) {
        row->state = SoundState::Refused;
        row->reason = refusal.Message();
    }
}

// The roles of the sounds that play; the others take no key.
std::vector<KitRole> RolesOfPlayable(const std::vector<KitRow>& rows) {
    std::vector<KitRole> roles;
    for (const KitRow& row : rows) {
        if (row.state == SoundState::Plays) roles.push_back(row.role);
    }
    return roles;
}

// The keys match the playable rows only, so the iterator moves on just for those: with rows
// playing, missing, playing, the second key goes to the third row.
void ProposeKeys(std::vector<KitRow>* rows) {
    const std::vector<std::uint16_t> keys = AssignKeys(RolesOfPlayable(*rows));
    auto key = keys.begin();
    for (KitRow& row : *rows) {
        if (row.state == SoundState::Plays) row.key = *key++;
    }
}

}  // namespace

std::vector<KitRow> PlanKit(const Kit& kit) {
    std::vector<KitRow> rows;
    for (const KitSound& sound : kit.sounds) {
        KitRow row;
        row.sound = sound;
        row.role = RoleOf(sound.note, sound.name);
        CheckFile(&row);
        rows.push_back(std::move(row));
    }
    const bool anyPlays = std::any_of(
        rows.begin(), rows.end(), [](const KitRow& row) { return row.state == SoundState::Plays; });
    // A kit without sounds ends here too.
    if (!anyPlays)
        throw KitError(KitProblem::NothingPlays, "none of its sound files can be played");
    ProposeKeys(&rows);
    return rows;
}

}  // namespace kits
