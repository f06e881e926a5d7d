#pragma once
// The animated duel's rules that need no screen: which side each fighter
// stands on, who acts in a phase, the window on the map the stage grows
// out of, the pose and shake a strike plays, the damage numbers it bounces,
// the sounds it makes, the order the fighters are drawn in, where the
// camera turns after a strike, the figures on the bars and the interface
// sliding away while the game hides it.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/combat/playback.h"
#include "engine/screens/combat/combat_stats.h"
#include "engine/screens/combat/duel_step.h"
#include "utilities/vec2.h"

namespace qv {

namespace duel {

// Whether the attacker stands on the right: unless a player unit is
// attacked by a non-player, or an enemy team attacks a non-enemy.
bool attacker_on_right(std::string_view attacker_team, std::string_view defender_team,
                       const std::vector<std::string>& enemy_teams);

// The four animations a duel may show.
enum class Slot { left_main, right_main, left_partner, right_partner };

// Who acts in a phase, by its records: the defender's side in a
// "defender_phase", a partner (when its animation exists, else its main
// fighter) in a partner phase, else the attacker.
Slot phase_actor(const PlaybackList& records, bool attacker_right, bool has_left_partner, bool has_right_partner);

struct ViewBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ViewBox&, const ViewBox&) = default;
};
// The window on the map `time_ms` into the 250 ms zoom: the whole screen
// at 0, nothing at the centre of the view tile at 250 (`view` and `camera`
// in tiles).
ViewBox build_viewbox(double time_ms, Vec2 view, Vec2 camera);

// A damage record's damage (0 when it holds no number).
int record_damage(const PlaybackBrush& record);

// The damage of the phase's first "damage_hit", else first "damage_crit",
// else 0.
int phase_damage(const PlaybackList& records);

// Whether a strike on a unit is shown as a critical because it is a boss:
// the constant is on, the phase hit, the unit is a "Boss", and it has
// fallen (after the attack) or the damage reaches its HP (before).
struct BossCheck {
  bool boss_crit_on = false;
  bool is_boss = false;
  int hp = 0;
};
bool special_boss_crit(const PlaybackList& records, const BossCheck& defender, bool after_attack);

// The pose the acting animation plays: the first "alternate_battle_pose"
// it has, else "Critical" for a critical (or a boss's killing hit),
// "Attack" for a hit, "Miss" for a miss; none for a phase without a
// strike mark.
template <typename HasPose>
std::optional<std::string> choose_pose(const PlaybackList& records, bool boss_crit, HasPose has_pose) {
  for (const PlaybackBrush* alternate : records.get("alternate_battle_pose")) {
    const Value& pose = alternate->value("alternate_pose");
    if (pose.is_string() && has_pose(pose.as_string())) return pose.as_string();
    break;
  }
  if (records.contains("mark_crit") || boss_crit) return "Critical";
  if (records.contains("mark_hit")) return "Attack";
  if (records.contains("mark_miss")) return "Miss";
  return std::nullopt;
}

// The screen shake of a phase: the last damage record decides; none
// without one. `boss_crit` and `magic` answer for a record.
template <typename BossCrit, typename Magic>
std::optional<int> phase_shake(const PlaybackList& records, BossCrit boss_crit, Magic magic) {
  std::optional<int> kind;
  for (const PlaybackBrush& record : records) {
    if (record.kind() == PlaybackKind::DamageHit) {
      if (record_damage(record) <= 0)
        kind = 2;
      else
        kind = boss_crit(record) ? 4 : magic(record) ? 3 : 1;
    } else if (record.kind() == PlaybackKind::DamageCrit) {
      kind = record_damage(record) > 0 ? 4 : 2;
    }
  }
  return kind;
}

// The number a damage or healing record bounces: its colour, its side and
// its digits; none for a record of no damage.
struct NumberPlan {
  std::string colour;
  bool left = false;
  std::vector<int> digits;
};
std::optional<NumberPlan> damage_numbers(const PlaybackBrush& record, const UnitObject* left_unit,
                                         const UnitObject* left_partner);

// The sounds a "hit_sound" record plays, in order: "Attack Miss 2" as
// "Miss"; on a boss's killing hit an "Attack Hit" becomes "Critical Hit
// 1" or "2" (by `coin`), and a "Final Hit" is preceded by one.
std::vector<std::string> hit_sounds(const std::string& sound, bool boss_crit, int coin);

// One side as drawn: the animation in front at the side's range offset,
// the one behind (greyed, raised) at the partner offset.
struct SideDraw {
  Slot front;
  std::optional<Slot> back;
};
struct DrawOrder {
  SideDraw first;   // drawn first, so under
  SideDraw second;  // the acting side, drawn over
};
// With no acting animation (no phase records) the left side goes first.
// A side whose guard gauge is full shows its partner in front when the
// other side's main fighter acts.
struct SidePartners {
  bool left = false;   // a left partner animation exists
  bool right = false;  // a right partner animation exists
  bool left_guard_full = false;
  bool right_guard_full = false;
};
DrawOrder draw_order(std::optional<Slot> acting, const SidePartners& sides);

// Where the camera turns after a strike, by the solver's next state.
enum class Focus { attacker, defender, exp, keep };
Focus pan_back_focus(const std::optional<std::string>& solver_state);

// The texts of a bar's figures: hit (0..100), damage, and the crit
// (0..100) when the constant "crit" is on; "--" for unset ones.
struct FigureTexts {
  std::string hit = "--";
  std::string damage = "--";
  std::optional<std::string> crit;
};
FigureTexts figure_texts(const std::optional<CombatStats>& stats, bool crit_on);

// The interface fraction `frames` drawn frames after "_hide_ui" began
// sliding it out from `start`: a tenth a frame, exactly 0 at the end.
double hidden_ui_fraction(double start, int frames);
// Whether the interface stands fully in during the step (when not hidden).
bool ui_shown_in_step(DuelStep step);

}  // namespace duel
}  // namespace qv
