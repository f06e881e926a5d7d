/*
 * Plays a combat on the map, one phase of the solver at a time. Each update() runs the current
 * step once: begin_phase() takes the phase's actions and playback records from the solver, the
 * next steps pose the sprites and play icons, animations and sounds, and the anim step shows the
 * records and applies the actions. The windows with the units' figures then get time to catch up,
 * the poses end and the solver moves on. When it has no state left, three clean-up stages run over
 * successive updates. The steps share the time since the last change of step, and skip_ cuts their
 * waits short.
 */
#include "engine/screens/combat/map_combat.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/combat/solver.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/reach_painter.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/combat_calcs.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr int kTintMs = 333;

// Reads up to three channels, dropping fractions. Missing or non-numeric channels stay 0, so [255,
// 128] gives {255, 128, 0} and a value that is no sequence gives black.
std::array<int, 3> colour_of(const Value& value) {
  std::array<int, 3> colour{0, 0, 0};
  if (!value.is_sequence()) return colour;
  const std::vector<Value>& parts = value.items();
  for (std::size_t i = 0; i < colour.size() && i < parts.size(); ++i)
    if (parts[i].is_number()) colour[i] = static_cast<int>(parts[i].as_number());
  return colour;
}

// The empty text for a missing unit equals none of the poses it is compared with, so callers need
// no null test.
std::string_view sprite_state(UnitObject* unit) { return unit ? unit->sprite().state() : std::string_view(); }

void set_sprite(UnitObject* unit, std::string_view state) {
  if (unit) unit->sprite().change_state(state);
}

}  // namespace

MapCombat::MapCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, CombatEntries entries,
                     std::vector<std::string> script, int total_rounds)
    : SimpleCombat(Unsolved{}, game, std::move(attacker), std::move(main_item), std::move(entries), std::move(script),
                   total_rounds, true) {
  // The base is built with the Unsolved tag and the solver is made here; begin_phase() then draws
  // its phases one by one.
  build_solver();
}

MapCombat::~MapCombat() = default;

// May come at any step. The remaining steps still run in order, one per update, but no longer
// wait, so actions are still applied and the clean-up still happens.
void MapCombat::skip() {
  skip_ = true;
  for (const UnitPtr& unit : {attacker, strike_partner(attacker), defender, strike_partner(defender)})
    if (unit) unit->sprite().reset();
}

void MapCombat::apply_actions() {
  for (const std::shared_ptr<Action>& made : actions) action::apply(made);
}

std::string_view to_text(MapCombatStep step) {
  // Must follow the order of MapCombatStep; the assert below compares the count only.
  constexpr std::array<std::string_view, 12> kTexts = {
      "init", "init_pause",  "begin_phase",    "proc_animations", "start_anim", "sound",
      "anim", "hp_bar_wait", "end_phase_anim", "end_phase",       "exp_wait",   "post_combat"};
  static_assert(kTexts.size() == static_cast<std::size_t>(MapCombatStep::post_combat) + 1, "one text per step");
  return kTexts[static_cast<std::size_t>(step)];
}

// Returns true once, from the post_combat step, to say that the combat is over; until then false
// asks for another update.
bool MapCombat::update() {
  const std::int64_t now = engine::get_time();
  const MapCombatStep before = step_;
  switch (run_step(now - last_update_)) {
    case FrameEnd::carry_on:
      break;
    case FrameEnd::end_frame:
      // Leaves before the step's clock and the windows are touched. begin_phase() ends the frame
      // this way when it has no phase to show.
      return false;
    case FrameEnd::combat_over:
      return true;
  }
  // The clock restarts only when the step changes, so run_step() gets the time spent in the
  // current step.
  if (step_ != before) last_update_ = now;
  // Tests the step just entered, so the windows hold still in the update that ends a phase and in
  // the one that begins the next.
  if (step_ != MapCombatStep::begin_phase && step_ != MapCombatStep::proc_animations)
    for (auto& [unit, info] : health_bars_) info->update();
  return false;
}

MapCombat::FrameEnd MapCombat::run_step(std::int64_t elapsed) {
  switch (step_) {
    case MapCombatStep::init: return run_init();
    case MapCombatStep::init_pause: return wait_then(elapsed > 200, MapCombatStep::begin_phase);
    case MapCombatStep::begin_phase: return begin_phase() ? FrameEnd::carry_on : FrameEnd::end_frame;
    case MapCombatStep::proc_animations: return run_proc_animations();
    case MapCombatStep::start_anim: return run_start_anim(elapsed);
    case MapCombatStep::sound: return run_sound(elapsed);
    case MapCombatStep::anim: return run_anim(elapsed);
    case MapCombatStep::hp_bar_wait: return wait_then(elapsed > hp_bar_time_, MapCombatStep::end_phase_anim);
    case MapCombatStep::end_phase_anim: return run_end_phase_anim(elapsed);
    case MapCombatStep::end_phase: return run_end_phase(elapsed);
    case MapCombatStep::exp_wait: return run_exp_wait();
    case MapCombatStep::post_combat: return run_post_combat();
  }
  return FrameEnd::carry_on;
}

// Stays in the current step until the wait is over; a skip ends it at once.
MapCombat::FrameEnd MapCombat::wait_then(bool waited, MapCombatStep next) {
  if (waited || skip_) set_state(next);
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_init() {
  if (game_.highlight)
    if (ReachPainter* painter = game_.highlight->reach_painter()) painter->remove_all_highlights();
  start_combat();
  start_event(false);
  set_state(MapCombatStep::init_pause);
  return FrameEnd::carry_on;
}

// Runs after begin_phase() has built the windows, since an icon is dropped when its unit has none.
MapCombat::FrameEnd MapCombat::run_proc_animations() {
  for (std::string_view kind : {"attack_proc", "attack_hit_proc", "defense_proc", "defense_hit_proc"})
    set_up_proc_animation(kind, playback);
  set_state(MapCombatStep::start_anim);
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_start_anim(std::int64_t elapsed) {
  if (elapsed <= 200 && !skip_) return FrameEnd::carry_on;
  // Plays at the cursor, which begin_phase() has moved to the struck unit or tile; without a
  // cursor nothing is added.
  for (const PlaybackBrush* cast : playback.get("cast_anim"))
    add_map_animation(cast->value("anim"), game_.cursor ? game_.cursor->get_position() : std::nullopt);
  for (const PlaybackBrush* cast : playback.get("target_cast_anim")) {
    const Value& pos = cast->value("pos");
    std::optional<Point> at;
    // Only a pair of values makes a place. For anything else `at` stays empty and
    // add_map_animation() ignores the call.
    if (pos.is_sequence() && pos.items().size() == 2)
      at = Point{static_cast<int>(pos.items()[0].as_number()), static_cast<int>(pos.items()[1].as_number())};
    add_map_animation(cast->value("anim"), at);
  }
  set_state(MapCombatStep::sound);
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_sound(std::int64_t elapsed) {
  if (elapsed <= 250 && !skip_) return FrameEnd::carry_on;
  // The pose changes in the same update as the cast sounds start, and the records follow in the
  // next step, more than 83 ms later.
  set_acting_pose();
  for (const PlaybackBrush* sound : playback.get("cast_sound"))
    if (sound->value("sound").is_string()) game_.services().sound().play_sfx(sound->value("sound").as_string());
  set_state(MapCombatStep::anim);
  return FrameEnd::carry_on;
}

// The order matters: the records are shown, the actions change the units, and only then do the
// windows update, so the time asked of them covers the new values.
MapCombat::FrameEnd MapCombat::run_anim(std::int64_t elapsed) {
  if (elapsed <= 83 && !skip_) return FrameEnd::carry_on;
  show_records();
  apply_actions();
  hp_bar_time_ = 0;
  for (auto& [unit, info] : health_bars_) {
    info->update();
    // The slowest window sets the wait: with 300 and 450 the next step lasts until more than 450
    // ms have passed. With no windows it stays 0 and the wait ends almost at once.
    hp_bar_time_ = std::max(hp_bar_time_, info->get_time_for_change());
  }
  set_state(MapCombatStep::hp_bar_wait);
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_end_phase_anim(std::int64_t elapsed) {
  // A cast pose is let go after 250 ms, a strike pose after 550 ms. After a cast, run_end_phase()
  // then waits over 550 ms more, which leaves time for the end of the cast to play.
  if (skip_ || (cast_pose_ && elapsed > 250) || elapsed > 550) {
    end_pose();
    set_state(MapCombatStep::end_phase);
  }
  return FrameEnd::carry_on;
}

// A phase without a cast passes straight through.
MapCombat::FrameEnd MapCombat::run_end_phase(std::int64_t elapsed) {
  if (skip_ || !cast_pose_ || elapsed > 550) {
    // Cleared for the next phase, since set_cast_pose() only ever sets it.
    cast_pose_ = false;
    // Moves the solver on before begin_phase() asks it for a state; without this the same phase
    // would be played again.
    state_machine->setup_next_state();
    set_state(MapCombatStep::begin_phase);
  }
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_exp_wait() {
  clean_up1();
  set_state(MapCombatStep::post_combat);
  return FrameEnd::carry_on;
}

MapCombat::FrameEnd MapCombat::run_post_combat() {
  clean_up2();
  return FrameEnd::combat_over;
}

// Takes the next phase from the solver and sets the scene for it. Returns true when there is
// something to show; false ends the frame, either because the solver is done and exp_wait comes
// next, or because the phase was empty.
bool MapCombat::begin_phase() {
  if (!state_machine->get_state()) {
    clean_up0();
    set_state(MapCombatStep::exp_wait);
    return false;
  }
  std::tie(actions, playback) = state_machine->do_phase();
  // `playback` is replaced at each phase, so the whole combat's records are gathered here.
  for (const PlaybackBrush& record : playback) full_playback.append(record);
  if (actions.empty() && playback.empty()) {
    // The step stays begin_phase, so the next update tries the solver's following state.
    // run_end_phase() is not reached for this phase, hence the solver is moved on here.
    state_machine->setup_next_state();
    return false;
  }
  // Comes before any icon is added, because icons live in the windows. An item that hides the
  // display leaves no windows built here.
  if (!truthy(item_system::no_map_hp_display(attacker.get(), main_item.get()))) build_health_bars();
  if (first_phase_) {
    set_up_proc_animation("attack_pre_proc", full_playback);
    set_up_proc_animation("defense_pre_proc", full_playback);
    set_up_other_proc_icons();
    first_phase_ = false;
  }
  // Emptied after the first phase's icons too, so a skill shown before the fight can be shown
  // again when it acts in this phase.
  proc_icons_.clear();

  const bool counter = playback.contains("defender_phase") || playback.contains("defender_partner_phase");
  // The cursor goes to the side being struck: the attacker in a counter, else the defender, else
  // the first target tile when no defender exists. If the struck unit has no position the cursor
  // stays.
  if (game_.cursor) {
    if (counter && attacker->position) game_.cursor->set_pos(*attacker->position);
    else if (!counter && defender && defender->position) game_.cursor->set_pos(*defender->position);
    else if (!counter && !defender && !target_positions.empty() && target_positions.front())
      game_.cursor->set_pos(*target_positions.front());
  }
  if (!skip_) game_.state().change("move_camera");
  // Must come before set_cast_pose(), whose tests for the defending side look for the
  // "combat_attacker" pose given here.
  face_each_other();
  set_cast_pose();
  set_state(MapCombatStep::proc_animations);
  return true;
}

// Gives the acting sprite "combat_attacker" and the attacker's side "combat_counter" while the
// defender's side strikes. When a partner strikes, the main fighter beside it keeps the pose it
// had.
void MapCombat::face_each_other() {
  const UnitPtr a_partner = strike_partner(attacker);
  const UnitPtr d_partner = strike_partner(defender);
  if (playback.contains("defender_phase") || playback.contains("defender_partner_phase")) {
    if (defender) {
      if (playback.contains("defender_phase")) set_sprite(defender.get(), "combat_attacker");
      else set_sprite(d_partner.get(), "combat_attacker");
    }
    set_sprite(attacker.get(), "combat_counter");
    set_sprite(a_partner.get(), "combat_counter");
    return;
  }
  if (playback.contains("attacker_partner_phase")) {
    set_sprite(a_partner.get(), "combat_attacker");
  } else {
    set_sprite(attacker.get(), "combat_attacker");
    set_sprite(a_partner.get(), "combat_counter");
  }
  if (defender) {
    set_sprite(defender.get(), "combat_defender");
    set_sprite(d_partner.get(), "combat_defender");
  }
}

// The first rule that holds puts that sprite into its cast pose.
void MapCombat::set_cast_pose() {
  const UnitPtr a_partner = strike_partner(attacker);
  const UnitPtr d_partner = strike_partner(defender);
  // Raises cast_pose_ along with the sprite's pose; the two end steps choose their waits by it.
  const auto cast = [&](UnitObject* unit) {
    set_sprite(unit, "start_cast");
    cast_pose_ = true;
  };
  // The defending side must already stand as "combat_attacker", and both its weapon and the
  // phase's mark must agree.
  if (defender && sprite_state(defender.get()) == "combat_attacker" && def_item &&
      truthy(item_system::map_cast_pose(defender.get(), def_item.get())) && playback.contains("defender_phase"))
    return cast(defender.get());
  if (d_partner && sprite_state(d_partner.get()) == "combat_attacker" && defense_partner_weapon &&
      truthy(item_system::map_cast_pose(d_partner.get(), defense_partner_weapon.get())) &&
      playback.contains("defender_partner_phase"))
    return cast(d_partner.get());
  if (a_partner && attack_partner_weapon &&
      truthy(item_system::map_cast_pose(a_partner.get(), attack_partner_weapon.get())) &&
      playback.contains("attacker_partner_phase"))
    return cast(a_partner.get());
  if (attacker->position && main_item && !playback.contains("attacker_partner_phase") &&
      truthy(item_system::map_cast_pose(attacker.get(), main_item.get())))
    return cast(attacker.get());
}

// Moves the acting sprite into its strike. An attacker or attacking partner already in
// "start_cast" keeps that pose, which end_pose() later turns into "end_cast".
void MapCombat::set_acting_pose() {
  const UnitPtr a_partner = strike_partner(attacker);
  const UnitPtr d_partner = strike_partner(defender);
  if (defender && sprite_state(defender.get()) == "combat_attacker" && playback.contains("defender_phase"))
    return set_sprite(defender.get(), "combat_anim");
  if (d_partner && sprite_state(d_partner.get()) == "combat_attacker" && playback.contains("defender_partner_phase"))
    return set_sprite(d_partner.get(), "combat_anim");
  if (playback.contains("attacker_partner_phase")) {
    if (a_partner && sprite_state(a_partner.get()) != "start_cast") set_sprite(a_partner.get(), "combat_anim");
    // Stops here even when the partner was casting, so the main attacker does not strike in its
    // partner's phase.
    return;
  }
  if (attacker->position && sprite_state(attacker.get()) != "start_cast") set_sprite(attacker.get(), "combat_anim");
}

// One sprite a phase goes back: from its strike to its combat pose, or
// out of its cast pose.
void MapCombat::end_pose() {
  // Looks at the defender, its partner and the attacker's partner in that order, and returns at
  // the first one found in a strike or cast pose. The attacker comes last and needs a position on
  // the map.
  const std::array<UnitObject*, 3> order{defender.get(), strike_partner(defender).get(),
                                         strike_partner(attacker).get()};
  for (UnitObject* unit : order) {
    if (!unit) continue;
    if (sprite_state(unit) == "combat_anim") return set_sprite(unit, "combat_attacker");
    if (sprite_state(unit) == "start_cast") return set_sprite(unit, "end_cast");
  }
  if (!attacker->position) return;
  if (sprite_state(attacker.get()) == "combat_anim") set_sprite(attacker.get(), "combat_attacker");
  else if (sprite_state(attacker.get()) == "start_cast") set_sprite(attacker.get(), "end_cast");
}

// Turns the phase's records into what is seen and heard, in their order. It changes no HP itself;
// that is left to apply_actions(), which run_anim() calls next.
void MapCombat::show_records() {
  // One attack proc anywhere in the phase gives every shake record kind 3, whatever the record
  // says.
  const bool proc = playback.contains("attack_proc");
  for (const PlaybackBrush& record : playback) {
    // Only these four kinds name the struck unit under "defender"; the tint and vibration kinds
    // look up "unit" instead.
    UnitObject* unit = record.kind() == PlaybackKind::HitAnim || record.kind() == PlaybackKind::DamageHit ||
                               record.kind() == PlaybackKind::DamageCrit || record.kind() == PlaybackKind::HealHit
                           ? record.unit("defender")
                           : nullptr;
    switch (record.kind()) {
      case PlaybackKind::UnitTintAdd:
      case PlaybackKind::UnitTintSub:
        if (UnitObject* tinted = record.unit("unit"))
          tinted->sprite().begin_flicker(kTintMs, colour_of(record.value("color")),
                                         record.kind() == PlaybackKind::UnitTintAdd ? "add" : "sub");
        break;
      case PlaybackKind::CritTint:
        if (UnitObject* tinted = record.unit("unit")) {
          const std::array<int, 3> colour = colour_of(record.value("color"));
          // Two short flickers and a longer one, started at 0, 83 and 166; the vibration below
          // starts at 166 as well, together with the last.
          tinted->sprite().start_flicker(0, 33, colour);
          tinted->sprite().start_flicker(83, 33, colour);
          tinted->sprite().start_flicker(166, 333, colour, "add", true);
        }
        break;
      case PlaybackKind::CritVibrate:
        if (UnitObject* shaken = record.unit("unit")) shaken->sprite().start_vibrate(166, 200);
        break;
      case PlaybackKind::HitSound:
        if (record.value("sound").is_string()) game_.services().sound().play_sfx(record.value("sound").as_string());
        break;
      case PlaybackKind::Shake: {
        const Value& kind = record.value("shake");
        // A record without a number shakes with kind 0.
        const int shake = proc ? 3 : (kind.is_number() ? static_cast<int>(kind.as_number()) : 0);
        for (auto& [owner, info] : health_bars_) info->shake(shake);
        break;
      }
      case PlaybackKind::HitAnim:
        if (unit && unit->position) add_map_animation(record.value("anim"), unit->position);
        break;
      case PlaybackKind::DamageHit:
      case PlaybackKind::DamageCrit:
      case PlaybackKind::HealHit: {
        // Healing also keeps its amount under "damage". Zero, a negative amount or no number at
        // all bounces nothing.
        const Value& amount = record.value("damage");
        const int damage = amount.is_number() ? static_cast<int>(amount.as_number()) : 0;
        const char* colour = record.kind() == PlaybackKind::DamageCrit ? "small_yellow"
                             : record.kind() == PlaybackKind::HealHit  ? "small_cyan"
                                                                       : "small_red";
        if (unit && damage > 0) unit->sprite().add_damage_number(damage, colour);
        break;
      }
      default:
        break;
    }
  }
}

// Quietly does nothing without an animation name, a place or a matching resource, so callers can
// pass on optional values unchecked.
void MapCombat::add_map_animation(const Value& nid, std::optional<Point> at) {
  if (!nid.is_string() || !at) return;
  if (const MapAnimationPrefab* anim = game_.services().resources().animations.get(nid.as_string()))
    animations_.push_back(std::make_unique<MapAnimation>(*anim, Vec2(at->x, at->y)));
}

// The gauge belongs to pairing up, and is left out when only the attack stance is allowed.
bool MapCombat::show_guard_gauge() const {
  const Database& database = game_.services().database();
  return database.constants.is_on("pairup") && !database.constants.is_on("attack_stance_only");
}

hud::MapCombatInfo::View map_combat_view(GameState& game) {
  // The colour lookup keeps a reference to the game, which must outlive the view. A unit of an
  // unknown team gets "red".
  return {game.services(), game.camera, [&game](const UnitObject& unit) {
            const std::shared_ptr<TeamObject>* team = game.teams.find(unit.team);
            return team && *team ? (*team)->combat_color : std::string("red");
          }};
}

hud::MapCombatInfo::View MapCombat::window_view() const { return map_combat_view(game_); }

// Finds the unit's window or opens one. For an open window only the figures are refreshed:
// placement, item and target are ignored. The returned reference survives the list growing, as the
// window is held by pointer, but not the list being cleared.
hud::MapCombatInfo& MapCombat::window(const UnitPtr& unit, const std::string& placement, const ItemPtr& item,
                                      const UnitPtr& target, const hud::CombatStats& stats) {
  if (hud::MapCombatInfo* open = window_of(*unit)) {
    open->update_stats(stats);
    return *open;
  }
  health_bars_.emplace_back(unit,
                            std::make_unique<hud::MapCombatInfo>(placement, unit, item, target, stats, window_view()));
  return *health_bars_.back().second;
}

// Compares the unit objects themselves, not their names, and gives null when the unit has no
// window.
hud::MapCombatInfo* MapCombat::window_of(const UnitObject& unit) const {
  for (const auto& [owner, info] : health_bars_)
    if (owner.get() == &unit) return info.get();
  return nullptr;
}

// Runs at each phase that shows windows, so the figures follow the solver's current attack and
// defence info. Which windows exist depends on who is struck; with neither a defender nor a splash
// unit, none is opened.
void MapCombat::build_health_bars() {
  const CombatCalcs& calcs = combat_calcs();
  const AttackInfo attack = state_machine->get_attack_info();
  const AttackInfo defense = state_machine->get_defense_info();
  const bool guard = show_guard_gauge();
  // The guard gauge is that of the unit itself, not its target, and stays unset when the gauge is
  // not in use.
  const auto figures = [&](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* target_item,
                           std::string_view mode, AttackInfo info) {
    return hud::CombatStats{calcs.compute_hit(unit, target, item, target_item, mode, info),
                            calcs.compute_damage(unit, target, item, target_item, mode, info),
                            calcs.compute_crit(unit, target, item, target_item, mode, info),
                            guard ? std::optional<int>(unit.get_guard_gauge()) : std::nullopt};
  };
  // More than one struck unit gets no windows at all: a defender with one splash unit, or two
  // splash units without a defender.
  if ((defender && !all_splash.empty()) || all_splash.size() > 1) {
    health_bars_.clear();
    return;
  }
  // A unit fighting itself needs its own case: below, the second call to window() would find the
  // attacker's window again and overwrite its figures with the counter's.
  if (defender && defender == attacker) {
    window(attacker, "p1", main_item, attacker,
           figures(*attacker, *attacker, main_item.get(), main_item.get(), "attack", attack));
    return;
  }
  if (defender) {
    window(attacker, "p1", main_item, defender,
           figures(*attacker, *defender, main_item.get(), def_item.get(), "attack", attack));
    // A defender that cannot strike back keeps its figures unset, apart from the guard gauge when
    // that is in use.
    hud::CombatStats counter;
    if (calcs.can_counterattack(*attacker, main_item.get(), *defender, def_item.get()))
      counter = figures(*defender, *attacker, def_item.get(), main_item.get(), "defense", defense);
    else if (guard)
      counter.grd = defender->get_guard_gauge();
    window(defender, "p2", def_item, attacker, counter);
    return;
  }
  // A lone splash unit with no defender stands in as the target. The attacker's figures are worked
  // out against it without a weapon on its side, and the guard gauge is taken out.
  if (all_splash.size() == 1) {
    const UnitPtr& struck = all_splash.front();
    hud::CombatStats stats = figures(*attacker, *struck, main_item.get(), nullptr, "attack", attack);
    stats.grd.reset();
    window(attacker, "p1", main_item, struck, stats);
    // Opened once and left alone in later phases, since its figures are empty and there is nothing
    // to refresh.
    if (!window_of(*struck))
      health_bars_.emplace_back(struck, std::make_unique<hud::MapCombatInfo>("splash", struck, nullptr, nullptr,
                                                                            hud::CombatStats{}, window_view()));
  }
}

void MapCombat::set_up_proc_animation(std::string_view kind, const PlaybackList& records) {
  for (const PlaybackBrush* record : records.get(kind)) {
    // The field can hold other types; when it holds no skill the null makes add_proc_icon() skip
    // the record.
    const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&record->field("skill"));
    add_proc_icon(record->unit("unit"), skill ? skill->get() : nullptr);
  }
}

void MapCombat::set_up_other_proc_icons() {
  // When a unit fights itself it comes up twice here, and the duplicate test in add_proc_icon()
  // keeps its icons single.
  for (UnitObject* unit : {attacker.get(), defender.get()}) {
    if (!unit) continue;
    for (const auto& skill : unit->skills())
      if (skill_system::get_show_skill_icon(*unit, *skill)) add_proc_icon(unit, skill.get());
  }
}

// Adds a skill's icon to its unit's window. Nothing happens without a window or when the skill
// hides its icon, and a skill appears once per unit until begin_phase() empties the list.
void MapCombat::add_proc_icon(UnitObject* unit, SkillObject* skill) {
  if (!unit || !skill) return;
  hud::MapCombatInfo* info = window_of(*unit);
  if (!info || skill_system::get_hide_skill_icon(*unit, *skill)) return;
  std::vector<std::string>& shown = proc_icons_[unit->nid];
  if (std::find(shown.begin(), shown.end(), skill->nid) != shown.end()) return;
  // The window's place decides which way the icon faces; "middle" counts as right.
  const bool right = info->ordering == "right" || info->ordering == "middle";
  info->add_skill_icon(std::make_unique<widgets::SkillIcon>(
      widgets::SkillLabel{skill->name, skill->icon_nid.value_or(""), skill->icon_index}, right));
  shown.push_back(skill->nid);
}

void MapCombat::handle_support_pairs(const UnitPairs& pairs) {
  for (const auto& [first, second] : pairs) {
    // Both units must be on the map, or neither gets the animation.
    if (!first || !second || !first->position || !second->position) continue;
    first->sprite().add_animation("support_up", false);
    second->sprite().add_animation("support_up", false);
  }
}

void MapCombat::draw(Surface& surface) {
  const Vec2 camera = game_.camera ? Vec2(game_.camera->get_x(), game_.camera->get_y()) : Vec2(0, 0);
  // Animations advance here, once per drawn frame, and the finished ones go before the rest are
  // drawn.
  std::erase_if(animations_, [](const std::unique_ptr<MapAnimation>& anim) { return anim->update(); });
  // The camera's position is taken off so that the animations stay fixed to the map while the view
  // moves.
  for (const auto& anim : animations_) anim->draw(surface, Vec2(-camera.x, -camera.y));
  // Once the phases are over the bars have shown every change: the
  // experience and level-up screens, drawn over this one, show over a clear
  // map.
  const bool fight_over = step_ == MapCombatStep::exp_wait || step_ == MapCombatStep::post_combat;
  // During the fight the windows are drawn whatever state is on top; afterwards they vanish only
  // while "exp" is the current state.
  if (!fight_over || game_.state().current() != "exp")
    for (auto& [unit, info] : health_bars_) info->draw(surface);
}

}  // namespace qv
