/*
 * Decides the staging of a full-screen fight: who stands and acts where, how the view closes in,
 * which numbers, sounds and figures appear, and in what order the fighters are drawn. The
 * functions work from their arguments alone and keep nothing between calls, so the caller owns the
 * timing and the state. Playback records drive the choices about a phase; frame or millisecond
 * counts drive the moving parts.
 */
#include "engine/screens/combat/duel_rules.h"

#include <algorithm>
#include <cmath>

namespace qv::duel {

namespace {
constexpr double kZoomMs = 250;
constexpr int kTile = 16;
constexpr int kScreenTilesX = 15;
constexpr int kScreenTilesY = 10;
constexpr int kScreenW = 240;
constexpr int kScreenH = 160;
constexpr int kHideFrames = 10;
}  // namespace

bool attacker_on_right(std::string_view attacker_team, std::string_view defender_team,
                       const std::vector<std::string>& enemy_teams) {
  // Checked before the enemy list, so a player defender gets the right side from any other team,
  // listed or not. Two enemy teams fall through to the default, attacker on the right.
  if (defender_team == "player" && attacker_team != "player") return false;
  const auto enemy = [&](std::string_view team) {
    return std::find(enemy_teams.begin(), enemy_teams.end(), team) != enemy_teams.end();
  };
  if (enemy(attacker_team) && !enemy(defender_team)) return false;
  return true;
}

Slot phase_actor(const PlaybackList& records, bool attacker_right, bool has_left_partner, bool has_right_partner) {
  const Slot attacker_main = attacker_right ? Slot::right_main : Slot::left_main;
  const Slot defender_main = attacker_right ? Slot::left_main : Slot::right_main;
  const bool attacker_partner = attacker_right ? has_right_partner : has_left_partner;
  const bool defender_partner = attacker_right ? has_left_partner : has_right_partner;
  const Slot attacker_partner_slot = attacker_right ? Slot::right_partner : Slot::left_partner;
  const Slot defender_partner_slot = attacker_right ? Slot::left_partner : Slot::right_partner;
  // The order sets the priority when several phase records are present. A partner phase without
  // that partner falls back to the side's main fighter, as does a list with no phase record, which
  // gives the attacker.
  if (records.contains("defender_phase")) return defender_main;
  if (records.contains("defender_partner_phase")) return defender_partner ? defender_partner_slot : defender_main;
  if (records.contains("attacker_partner_phase")) return attacker_partner ? attacker_partner_slot : attacker_main;
  return attacker_main;
}

ViewBox build_viewbox(double time_ms, Vec2 view, Vec2 camera) {
  // Runs from the whole screen at 0 ms to an empty box at the centre of the viewed tile at 250 ms.
  // With view (7, 4) and camera (0, 0), tx is 7.5 and ty 4.5: halfway the box is x 60, y 36, 120
  // by 80; at the end x 120, y 72, 0 by 0.
  const double m = std::clamp(time_ms / kZoomMs, 0.0, 1.0);
  const double tx = view.x - camera.x + 0.5;
  const double ty = view.y - camera.y + 0.5;
  ViewBox box;
  box.x = static_cast<int>(m * tx * kTile);
  box.y = static_cast<int>(m * ty * kTile);
  box.width = static_cast<int>(kScreenW - box.x - m * (kScreenTilesX - tx) * kTile);
  box.height = static_cast<int>(kScreenH - box.y - m * (kScreenTilesY - ty) * kTile);
  return box;
}

int record_damage(const PlaybackBrush& record) {
  const Value& damage = record.value("damage");
  // Fractions are cut off, and a missing number counts as 0, for which damage_numbers() shows
  // nothing.
  return damage.is_number() ? static_cast<int>(damage.as_number()) : 0;
}

int phase_damage(const PlaybackList& records) {
  // A plain hit takes precedence over a critical one, and just the first record of that kind
  // counts, not the sum.
  for (const char* nid : {"damage_hit", "damage_crit"}) {
    const auto found = records.get(nid);
    if (!found.empty()) return record_damage(*found.front());
  }
  return 0;
}

bool special_boss_crit(const PlaybackList& records, const BossCheck& defender, bool after_attack) {
  if (!defender.boss_crit_on || !defender.is_boss || !records.contains("mark_hit")) return false;
  // Before the blow the damage is weighed against the remaining hp: 12 against 12 hp qualifies, 11
  // does not. Afterwards the hp itself tells.
  return after_attack ? defender.hp <= 0 : phase_damage(records) >= defender.hp;
}

std::optional<NumberPlan> damage_numbers(const PlaybackBrush& record, const UnitObject* left_unit,
                                         const UnitObject* left_partner) {
  const int damage = record_damage(record);
  if (damage <= 0) return std::nullopt;
  const UnitObject* defender = record.unit("defender");
  NumberPlan plan;
  switch (record.kind()) {
    case PlaybackKind::DamageHit:
      plan.colour = "red";
      plan.left = defender && (defender == left_unit || defender == left_partner);
      break;
    case PlaybackKind::DamageCrit:
      plan.colour = "yellow";
      plan.left = defender && (defender == left_unit || defender == left_partner);
      break;
    case PlaybackKind::HealHit:
      plan.colour = "cyan";
      // Unlike damage, healing is not matched against the left partner. An unknown defender puts
      // the number on the right.
      plan.left = defender && defender == left_unit;
      break;
    default:
      return std::nullopt;
  }
  // The early return on 0 or less means no minus sign can reach this loop: 27 becomes 2, 7.
  for (const char digit : std::to_string(damage)) plan.digits.push_back(digit - '0');
  return plan;
}

std::vector<std::string> hit_sounds(const std::string& sound, bool boss_crit, int coin) {
  if (sound == "Attack Miss 2") return {"Miss"};
  if (!boss_crit) return {sound};
  const std::string critical = "Critical Hit " + std::to_string(coin == 0 ? 1 : 2);
  if (sound.starts_with("Attack Hit")) return {critical};
  // A final hit keeps its own sound after the critical one, while an ordinary hit is replaced by
  // it. Other sounds pass unchanged.
  if (sound.starts_with("Final Hit")) return {critical, sound};
  return {sound};
}

DrawOrder draw_order(std::optional<Slot> acting, const SidePartners& sides) {
  const auto left_back = [&]() -> std::optional<Slot> {
    return sides.left ? std::optional(Slot::left_partner) : std::nullopt;
  };
  const auto right_back = [&]() -> std::optional<Slot> {
    return sides.right ? std::optional(Slot::right_partner) : std::nullopt;
  };
  const SideDraw left_main{Slot::left_main, left_back()};
  const SideDraw right_main{Slot::right_main, right_back()};
  if (!acting) return {left_main, right_main};
  // The acting side is listed second. Within a side the partner is listed first when it acts, or
  // when it fully guards against the opposing main fighter. The partner cases do not check that
  // the partner exists; phase_actor() names one just when told it is there.
  switch (*acting) {
    case Slot::right_main:
      if (sides.left && sides.left_guard_full) return {{Slot::left_partner, Slot::left_main}, right_main};
      return {left_main, right_main};
    case Slot::right_partner:
      return {left_main, {Slot::right_partner, Slot::right_main}};
    case Slot::left_partner:
      return {right_main, {Slot::left_partner, Slot::left_main}};
    case Slot::left_main:
      if (sides.right && sides.right_guard_full) return {{Slot::right_partner, Slot::right_main}, left_main};
      return {right_main, left_main};
  }
  return {left_main, right_main};
}

Focus pan_back_focus(const std::optional<std::string>& solver_state) {
  if (!solver_state) return Focus::exp;
  // A prefix match, so "attacker_partner" also focuses the attacker. Unrecognised states keep the
  // present focus.
  if (solver_state->starts_with("attacker")) return Focus::attacker;
  if (solver_state->starts_with("defender")) return Focus::defender;
  return Focus::keep;
}

FigureTexts figure_texts(const std::optional<CombatStats>& stats, bool crit_on) {
  FigureTexts texts;
  if (crit_on) texts.crit = "--";
  if (!stats) return texts;
  const auto& [hit, damage, crit] = *stats;
  // Hit and crit are held to 0 to 100, so 130 shows as "100"; damage is shown as it is.
  if (hit) texts.hit = std::to_string(std::clamp(*hit, 0, 100));
  if (damage) texts.damage = std::to_string(*damage);
  if (crit_on && crit) texts.crit = std::to_string(std::clamp(*crit, 0, 100));
  return texts;
}

double hidden_ui_fraction(double start, int frames) {
  if (frames >= kHideFrames) return 0;
  // From a start of 1, 3 frames leave 0.7; from 0.5 the result reaches 0 after 5 frames. The cast
  // avoids an integer division that would give 0 until frame 10.
  return std::max(0.0, start - static_cast<double>(frames) / kHideFrames);
}

bool ui_shown_in_step(DuelStep step) {
  // A step not listed here counts as shown, so a new sliding step must be added.
  constexpr DuelStep kSliding[] = {DuelStep::name_tags_out, DuelStep::all_out,    DuelStep::entrance,
                                   DuelStep::fade_in,       DuelStep::red_cursor, DuelStep::init,
                                   DuelStep::arena_out,     DuelStep::fade_out};
  return std::find(std::begin(kSliding), std::end(kSliding), step) == std::end(kSliding);
}

}  // namespace qv::duel
