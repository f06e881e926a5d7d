#pragma once
// The game's alerts hold plain records so that the rules below the HUD can
// announce without knowing how banners are drawn: a record's type names the
// banner kind and its payload holds the constructor's arguments. This turns
// such a record into its banner.
//
//   "GainWexp": {"unit": unit nid, "rank": rank name, "weapon_type": nid}
//   "GiveSkill", "TakeSkill": {"unit": unit nid, "skill": skill uid}
//   "Custom", "Advanced": {"text": text, "sound": sound name or nothing}
//   "CustomIcon": {"text": text, "sound": ..., and "item" or "skill" (nids)
//     or "icon" (an icon alias)}: the first that names something

#include <optional>

#include "engine/hud/banner.h"

namespace qv {

class GameState;
class Value;

// The banner the record describes; none, with an error line naming the
// record, for anything else or a unit not in the game.
std::optional<Banner> banner_from_alert(GameState& game, const Value& alert);

}  // namespace qv
