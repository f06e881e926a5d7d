#pragma once
// The rules behind the combat forecast's window, apart from its drawing:
// which rows it shows, the figures in them, who has a strike partner, how
// far the defender's lines move and how many attacks each side makes. All
// figures come from the combat seam with attack information (0, 0), mode
// "attack" for the attacker's side and "defense" for the defender's.

#include <optional>
#include <string_view>
#include <vector>

namespace qv {
class Database;
class GameState;
class ItemObject;
class UnitObject;
}  // namespace qv

namespace qv::hud {

struct ForecastFlags {
  bool crit = false;         // the `crit` constant, off under grandmaster
  bool grandmaster = false;  // the hit-roll mode is "Grandmaster"
  bool guard = false;        // pair-up on and either combatant carries a traveler
};

ForecastFlags forecast_flags(const GameState& game, const UnitObject& attacker, const UnitObject& defender);

// How far the defender's name, weapon name, weapon icon and arrow move:
// -16 without crit, -16 more under grandmaster, +16 with guard.
int defender_shift(const ForecastFlags& flags);

// Whether the side has a strike partner: one was passed, pair-up is on and
// neither combatant carries a traveler; for the defender's side the
// defender must also hold a weapon that can counter.
bool attacker_has_partner(const Database& database, const UnitObject* a_assist, const UnitObject& attacker,
                          const UnitObject& defender);
bool defender_has_partner(const Database& database, const UnitObject* d_assist, UnitObject& attacker,
                          ItemObject& weapon, UnitObject& defender);

// The defender holds a weapon that can counter the attacker's.
bool defender_counters(UnitObject& attacker, ItemObject& weapon, UnitObject& defender);

// damage x (hit clamped to 0..100) / 100, truncated; nothing when either is
// nothing.
std::optional<int> expected_damage(std::optional<int> damage, std::optional<int> hit);

// One side's column of figures, top row first; nothing is written "--".
// The defender's column passes `counters` false when it cannot strike back.
std::vector<std::optional<int>> forecast_column(UnitObject& unit, ItemObject* item, UnitObject& target,
                                                ItemObject* target_item, std::string_view mode, bool counters,
                                                const ForecastFlags& flags);

// A partner's damage (assist damage), hit and critical chance against the
// target: one figure under grandmaster (the expected damage), else two, or
// three with crit.
std::vector<std::optional<int>> partner_column(UnitObject& partner, UnitObject& target, ItemObject* target_item,
                                               std::string_view mode, const ForecastFlags& flags);

// Whether the item loses only one use per combat: its `uses_options`
// component's value names `one_loss_per_combat` as on.
bool one_loss_per_combat(const ItemObject& item);

// The unit's attack phases against the target (0 when the rules answer
// nothing).
int attack_phases(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* target_item,
                  std::string_view mode);
// Phases plus each phase's extra strikes. The attacker's count is capped by
// its weapon's "uses" and "c_uses" unless it loses one use per combat; the
// defender's (`mode` "defense") by "uses" alone. Missing uses count as 100.
int attack_count(UnitObject& unit, UnitObject& target, ItemObject& item, std::string_view mode, int phases);
// A strike partner's strikes: its multi-attacks of the first attack with
// `limit_attack_stance` on, else summed over the leader's phases.
int partner_count(const Database& database, UnitObject& partner, UnitObject& target, std::string_view mode,
                  int leader_phases);

}  // namespace qv::hud
