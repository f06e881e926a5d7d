/*
 * Plays a duel as a step machine: update() runs the current DuelStep's handler, which moves on by
 * setting another step. The solver yields one phase of actions and playback records at a time:
 * begin_phase() fetches them, and start_hit(), spell_hit() or run_anim() commits them once. The
 * records choose the icons, poses, damage numbers and sounds. This cycle repeats until the solver
 * has no state left; deaths, experience and the closing steps follow. Timed handlers share
 * last_update as their clock, which restarts when the step changes.
 */
#include "engine/screens/combat/animation_combat.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/combat/solver.h"
#include "engine/combat/solver_states.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/core/reach_painter.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"
#include "engine/sound/sound_thread.h"
#include "utilities/general_random.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Frames of the engine's 60-a-second clock, in ms (rounded down).
constexpr std::int64_t kTenFrames = 166;
constexpr std::int64_t kTwentyFiveFrames = 416;
constexpr std::int64_t kTwentySevenFrames = 450;
constexpr std::int64_t kZoomMs = 250;
constexpr std::int64_t kCursorMs = 400;
constexpr std::int64_t kEffectMs = 400;
constexpr std::int64_t kLeaveMs = 820;
constexpr int kEntranceFrames = 14;
// Animation speed while skipping; end_skip() puts back the normal 1.
constexpr double kSkipSpeed = 0.25;
// Where a fighter without a map tile enters from: the screen's centre tile.
constexpr Point kScreenCentreTile{112, 72};

// Turns the raw unit pointer of a playback record into the shared pointer an EventTrigger holds;
// null stays null.
template <typename T>
std::shared_ptr<T> shared_of(GameState& game, T* unit) {
  return unit ? game.shared_unit(*unit) : nullptr;
}

}  // namespace

// Both fighters must be given, since their teams and positions are read at once. The order of the
// body matters: the sides are settled before the bars, gauges and animations that are made per
// side, and the solver exists before set_stats() asks it for attack info. The combat itself does
// not start here; run_init() or run_arena_init() does that on the first update.
AnimationCombat::AnimationCombat(GameState& game, UnitPtr attacker_, ItemPtr main_item_, UnitPtr defender_,
                                 ItemPtr def_item_, std::vector<std::string> script, int total_rounds, bool arena,
                                 DeathEventCheck death_event_waits)
    : BaseCombat(Unstarted{}, game, attacker_, main_item_, defender_, std::move(script), total_rounds),
      MockCombat(game.services()),
      arena_(arena),
      death_event_waits_(std::move(death_event_waits)) {
  def_item = std::move(def_item_);
  def_items = {def_item};
  flags.arena_combat = arena;

  // Sides.
  const bool attacker_right =
      duel::attacker_on_right(attacker->team, defender->team, services_.database().teams.enemies());
  // From here on left and right mean places on the screen, while attacker and defender keep their
  // meaning for the rules. Each item must follow its unit to the same side.
  right = attacker_right ? attacker : defender;
  left = attacker_right ? defender : attacker;
  right_item = attacker_right ? main_item : def_item;
  left_item = attacker_right ? def_item : main_item;

  // Counted in tile steps: (2,3) and (4,4) are 3 apart, which makes at_range 2, and neighbours get
  // 0. If either fighter has no position, distance keeps the value it had.
  if (attacker->position && defender->position)
    distance = std::abs(attacker->position->x - defender->position->x) +
               std::abs(attacker->position->y - defender->position->y);
  at_range = distance - 1;
  view_pos = defender->position ? *defender->position : attacker->position ? *attacker->position : Point{0, 0};

  // The callback captures this, which stays valid because the duel owns the solver.
  state_machine = std::make_unique<CombatPhaseSolver>(
      attacker, main_item, items, defenders, splashes, target_positions, defender, def_item, script_, total_rounds_,
      [this](const PlaybackList& records) { set_stats(records); });
  step_ = arena_ ? DuelStep::arena_init : DuelStep::init;
  // An arena duel starts at 0 and is raised to 1 by run_arena_fade_in(); an ordinary one starts at
  // its final value.
  bg_black_progress = arena_ ? 0 : 1;

  left_hp_bar = std::make_unique<hud::CombatHealthBar>(services_, *left);
  right_hp_bar = std::make_unique<hud::CombatHealthBar>(services_, *right);
  setup_dark();
  setup_ui();
  focus_right = attacker_right;
  setup_pan();
  setup_shake();
  // The gauges are copied because the units' own values can change during a phase; end_phase()
  // brings the copies along.
  llast_gauge = left->get_guard_gauge();
  rlast_gauge = right->get_guard_gauge();

  BattleAnimationMaker& maker = battle_animation_maker();
  left_battle_anim = maker.get_battle_anim(*left, left_item.get(), distance, nullptr, false, true);
  right_battle_anim = maker.get_battle_anim(*right, right_item.get(), distance, nullptr, false, true);
  if (services_.database().constants.is_on("pairup")) {
    const auto partner_of = [&](const UnitPtr& unit, const ItemPtr& other_item) -> std::pair<UnitPtr, ItemPtr> {
      // A strike partner wins over a carried unit. The carried unit counts only when the opposing
      // side's item is a weapon, which is why each side is called with the other side's item.
      if (UnitPtr partner = strike_partner(unit)) return {partner, partner->get_weapon()};
      if (UnitPtr carried = traveler(unit);
          carried && other_item && item_system::is_weapon(unit.get(), other_item.get()))
        return {carried, carried->get_weapon()};
      return {nullptr, nullptr};
    };
    const auto [lp, lp_item] = partner_of(left, right_item);
    const auto [rp, rp_item] = partner_of(right, left_item);
    left_partner = lp;
    right_partner = rp;
    if (lp) lp_battle_anim = maker.get_battle_anim(*lp, lp_item.get(), distance, nullptr, false, true);
    if (rp) rp_battle_anim = maker.get_battle_anim(*rp, rp_item.get(), distance, nullptr, false, true);
  }
  screen_.paint(*this);
  // An empty record list holds no partner phase, so the first figures are those of the two main
  // fighters.
  set_stats(PlaybackList{});
}

AnimationCombat::~AnimationCombat() = default;

// --- pacing ---

void AnimationCombat::set_state(DuelStep next) { step_ = next; }

// A missing animation counts as done, so a fighter without one does not hold the duel up.
bool AnimationCombat::all_done() const {
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim && !(*anim)->done()) return false;
  return true;
}

// Partners are left out on purpose of this test: skill announcements and the end of combat wait
// for the two main fighters alone.
bool AnimationCombat::mains_done() const {
  return (!left_battle_anim || left_battle_anim->done()) && (!right_battle_anim || right_battle_anim->done());
}

bool AnimationCombat::ui_hidden() const { return truthy(game_.game_vars.get("_hide_ui")); }

// Returns true once the duel is over. A handler that answers end_frame stops the update before the
// clock, the bars and the animations are touched; carry_on lets them run.
bool AnimationCombat::update() {
  const DuelStep before = step_;
  const std::int64_t now = engine::get_time();
  const FrameEnd end = run_step(StepClock{now - last_update, ui_hidden()});
  if (end == FrameEnd::combat_over) return true;
  // begin_phase() can change the step on this path without restarting the clock. That is harmless
  // to the steps it sets, delayed_death and end_combat, because neither reads the elapsed time.
  if (end == FrameEnd::end_frame) return false;
  // The comparison covers changes made inside run_step(). A step set later, while the animations
  // update, is not seen here, so handle_playback() restarts the clock itself.
  if (step_ != before) {
    QV_DEBUG("New Animation Combat State: {}", to_text(step_));
    last_update = now;
  }
  left_hp_bar->update(skip_);
  right_hp_bar->update(skip_);
  update_anims();
  return false;
}

AnimationCombat::FrameEnd AnimationCombat::run_step(const StepClock& clock) {
  switch (step_) {
    case DuelStep::init: return run_init();
    case DuelStep::red_cursor: return run_red_cursor(clock);
    case DuelStep::fade_in: return run_fade_in(clock);
    case DuelStep::entrance: return run_entrance(clock);
    case DuelStep::arena_init: return run_arena_init(clock);
    case DuelStep::arena_fade_in: return run_arena_fade_in(clock);
    case DuelStep::init_pause: return run_init_pause(clock);
    case DuelStep::battle_music: return run_battle_music();
    case DuelStep::transform: return run_transform();
    case DuelStep::pre_proc: return run_pre_proc();
    case DuelStep::begin_phase: return begin_phase() ? FrameEnd::carry_on : FrameEnd::end_frame;
    case DuelStep::combat_effect: return run_combat_effect(clock);
    case DuelStep::attack_proc: return run_proc(true);
    case DuelStep::defense_proc: return run_proc(false);
    case DuelStep::anim: return run_anim();
    case DuelStep::combat_hit: return run_combat_hit();
    case DuelStep::hp_change: return run_hp_change(clock);
    case DuelStep::end_phase: return run_end_phase();
    case DuelStep::delayed_death: return run_delayed_death();
    case DuelStep::anim_delayed_death: return run_anim_delayed_death();
    case DuelStep::end_combat: return run_end_combat();
    case DuelStep::exp_pause: return run_exp_pause(clock);
    // Nothing is waited for in this step; it passes on at its first update.
    case DuelStep::exp_wait: return go_to(DuelStep::revert_transform);
    case DuelStep::revert_transform: return run_revert_transform();
    case DuelStep::fade_out_wait: return run_fade_out_wait(clock);
    case DuelStep::name_tags_out: return run_name_tags_out(clock);
    case DuelStep::all_out: return run_all_out(clock);
    case DuelStep::fade_out: return run_fade_out(clock);
    case DuelStep::arena_out: return run_arena_out(clock);
  }
  return FrameEnd::carry_on;
}

AnimationCombat::FrameEnd AnimationCombat::go_to(DuelStep next) {
  set_state(next);
  return FrameEnd::carry_on;
}

// --- the opening ---

AnimationCombat::FrameEnd AnimationCombat::run_init() {
  start_combat();
  if (attacker) attacker->sprite().change_state("combat_attacker");
  if (defender) defender->sprite().change_state("combat_defender");
  if (game_.cursor) game_.cursor->set_pos(view_pos);
  // A skipped duel does not ask for the camera move.
  if (!skip_) game_.state().change("move_camera");
  set_stats(playback);
  return go_to(DuelStep::red_cursor);
}

AnimationCombat::FrameEnd AnimationCombat::run_red_cursor(const StepClock& clock) {
  // Timed steps with this test end when the time is up or as soon as the duel is skipped,
  // whichever comes first.
  if (clock.elapsed <= kCursorMs && !skip_) return FrameEnd::carry_on;
  if (game_.cursor) game_.cursor->hide();
  if (game_.highlight)
    if (ReachPainter* painter = game_.highlight->reach_painter()) painter->remove_all_highlights();
  return go_to(DuelStep::fade_in);
}

// The zoom is rebuilt from the elapsed time on each update and is not shortened by skipping.
AnimationCombat::FrameEnd AnimationCombat::run_fade_in(const StepClock& clock) {
  viewbox_ = build_viewbox(static_cast<double>(clock.elapsed));
  if (clock.elapsed <= kZoomMs) return FrameEnd::carry_on;
  // The last update overshoots, say at 260 ms, so the box is built once more for exactly 250.
  viewbox_ = build_viewbox(kZoomMs);
  // Pairing waits until the zoom is over, so that the entrance counter of 14 frames starts
  // together with the entrance step.
  pair_battle_animations(kEntranceFrames);
  if (attacker) attacker->sprite().change_state("selected");
  return go_to(DuelStep::entrance);
}

AnimationCombat::FrameEnd AnimationCombat::run_entrance(const StepClock& clock) {
  const double fraction = std::min(1.0, static_cast<double>(clock.elapsed) / kTenFrames);
  platform_offset = fraction;
  // While the interface is hidden the bar and name offsets are left alone, here and in the closing
  // steps. At 83 of 166 ms the fraction is 0.5.
  if (!clock.ui_hidden) bar_offset = name_offset = fraction;
  if (clock.elapsed <= kTenFrames && !skip_) return FrameEnd::carry_on;
  // Set outright, because a skip can leave the step with the fraction still below 1.
  platform_offset = 1;
  if (!clock.ui_hidden) bar_offset = name_offset = 1;
  // The backdrop gets the same 416 ms that run_init_pause() waits.
  if (battle_background) battle_background->fade_in(static_cast<int>(kTwentyFiveFrames));
  return go_to(DuelStep::init_pause);
}

// The arena has no cursor, zoom or entrance: the fighters are paired with a counter of 0 and the
// platforms stand in place from the start, while the next step only raises bg_black_progress.
AnimationCombat::FrameEnd AnimationCombat::run_arena_init(const StepClock& clock) {
  start_combat();
  set_stats(playback);
  pair_battle_animations(0);
  platform_offset = 1;
  if (!clock.ui_hidden) bar_offset = name_offset = 1;
  return go_to(DuelStep::arena_fade_in);
}

AnimationCombat::FrameEnd AnimationCombat::run_arena_fade_in(const StepClock& clock) {
  bg_black_progress = std::min(1.0, static_cast<double>(clock.elapsed) / kTenFrames);
  if (clock.elapsed <= kTenFrames && !skip_) return FrameEnd::carry_on;
  bg_black_progress = 1;
  return go_to(DuelStep::init_pause);
}

AnimationCombat::FrameEnd AnimationCombat::run_init_pause(const StepClock& clock) {
  if (clock.elapsed <= kTwentyFiveFrames && !skip_) return FrameEnd::carry_on;
  if (battle_background) battle_background->fade_in(0);
  start_event(true);
  return go_to(DuelStep::battle_music);
}

AnimationCombat::FrameEnd AnimationCombat::run_battle_music() {
  start_battle_music();
  bool transformed = false;
  // Partners are asked as well. One transforming animation is enough to go through the transform
  // step; without any, the duel goes straight to the announcements.
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim && (*anim)->is_transform()) {
      (*anim)->initiate_transform();
      transformed = true;
    }
  return go_to(transformed ? DuelStep::transform : DuelStep::pre_proc);
}

AnimationCombat::FrameEnd AnimationCombat::run_transform() {
  // The swap must wait until all the transformations have played out.
  if (!all_done()) return FrameEnd::carry_on;
  BattleAnimationMaker& maker = battle_animation_maker();
  const auto normal = [&](std::shared_ptr<BattleAnimation>& anim, const UnitPtr& unit, ItemObject* item) {
    // Only animations that were transforming are replaced, and if the maker returns nothing the
    // old one stays in use.
    if (anim && anim->is_transform() && unit)
      if (auto fresh = maker.get_battle_anim(*unit, item, distance)) anim = std::move(fresh);
  };
  normal(left_battle_anim, left, left_item.get());
  normal(right_battle_anim, right, right_item.get());
  if (left_partner) normal(lp_battle_anim, left_partner, left_partner->get_weapon().get());
  if (right_partner) normal(rp_battle_anim, right_partner, right_partner->get_weapon().get());
  // The earlier pairing handed out raw pointers to animations that may just have been replaced, so
  // all are paired again, this time without an entrance.
  pair_battle_animations(0);
  return go_to(DuelStep::pre_proc);
}

AnimationCombat::FrameEnd AnimationCombat::run_pre_proc() {
  // One announcement is shown at a time: the next is looked for only when the main fighters are
  // done and the icons are gone. When none is left, the memory of shown skills is cleared so that
  // the phases may announce them again.
  if (mains_done() && proc_icons.empty() && !next_pre_proc()) {
    proc_memory_.clear();
    set_state(DuelStep::begin_phase);
  }
  return FrameEnd::carry_on;
}

// --- a phase ---

AnimationCombat::FrameEnd AnimationCombat::run_combat_effect(const StepClock& clock) {
  const bool playing = (left_battle_anim && left_battle_anim->effect_playing()) ||
                       (right_battle_anim && right_battle_anim->effect_playing());
  // Both conditions must hold, so even a very short effect keeps the step for more than 400 ms.
  if (!playing && clock.elapsed > kEffectMs) set_up_next_proc(true);
  return FrameEnd::carry_on;
}

AnimationCombat::FrameEnd AnimationCombat::run_proc(bool attack_side) {
  if (mains_done() && proc_icons.empty()) set_up_next_proc(attack_side);
  return FrameEnd::carry_on;
}

// Each call takes one announcement out of the playback, attack side first, and the call that finds
// none starts the pose. With two attack_proc records and one defense_proc, the calls give attack,
// attack, defense, pose. After a defence announcement the attack side is no longer looked at.
void AnimationCombat::set_up_next_proc(bool attack_first) {
  if (attack_first && playback.contains("attack_proc")) set_up_proc_animation("attack_proc");
  else if (playback.contains("defense_proc")) set_up_proc_animation("defense_proc");
  else {
    proc_memory_.clear();
    set_up_combat_animation();
  }
}

AnimationCombat::FrameEnd AnimationCombat::run_anim() {
  // A strike that changed no hit points (a miss) has no "hp_change" step
  // to let the pose go on past its wait for the hit; it goes on here.
  if (committed_ && !resumed_ && current_battle_anim && !current_battle_anim->done() &&
      current_battle_anim->can_proceed()) {
    current_battle_anim->resume();
    resumed_ = true;
  }
  // Partners are waited for too, since the acting animation may be one of theirs.
  if (!all_done()) return FrameEnd::carry_on;
  // A pose that ended without its hit command still commits its phase.
  if (!committed_) {
    commit_phase();
    handle_playback(false);
  }
  // handle_playback() may just have moved to combat_hit. In that case the phase is not over:
  // combat_hit and hp_change run first and come back to this step.
  if (step_ == DuelStep::anim) set_state(DuelStep::end_phase);
  return FrameEnd::carry_on;
}

AnimationCombat::FrameEnd AnimationCombat::run_combat_hit() {
  // The phase's actions have been applied by now, so hit points show who falls. This also decides
  // delay_death_, which run_hp_change() reads.
  clean_up_deaths();
  const Actors actors = get_actors();
  if (actors.unit && actors.item && actors.anim)
    if (auto effect = item_system::on_hit_effect(actors.unit.get(), actors.item.get(), actors.target.get(),
                                                 actors.target_item.get(), "attack"))
      if (auto anim = actors.anim->get_effect(*effect, false, "Effect")) actors.anim->add_effect(std::move(anim));
  return go_to(DuelStep::hp_change);
}

AnimationCombat::FrameEnd AnimationCombat::run_hp_change(const StepClock& clock) {
  const bool bars_done = left_hp_bar->done() && right_hp_bar->done();
  // Three things must be over: the minimum time, the movement of both bars, and the pose's way to
  // the point where it can go on.
  if (clock.elapsed <= kTwentySevenFrames || !bars_done ||
      (current_battle_anim && !current_battle_anim->can_proceed()))
    return FrameEnd::carry_on;
  if (current_battle_anim) current_battle_anim->resume();
  // Keeps run_anim() from resuming the same pose a second time.
  resumed_ = true;
  // A delayed death is only marked by now; the fall is played in the delayed_death step, after the
  // last phase.
  if (!delay_death_) start_dying();
  return go_to(DuelStep::anim);
}

AnimationCombat::FrameEnd AnimationCombat::run_end_phase() {
  end_phase();
  return go_to(DuelStep::begin_phase);
}

// --- the end ---

AnimationCombat::FrameEnd AnimationCombat::run_delayed_death() {
  start_dying();
  return go_to(DuelStep::anim_delayed_death);
}

AnimationCombat::FrameEnd AnimationCombat::run_anim_delayed_death() {
  if (!all_done()) return FrameEnd::carry_on;
  // Cleared only when the falling animations have finished.
  delay_death_ = false;
  return go_to(DuelStep::end_combat);
}

AnimationCombat::FrameEnd AnimationCombat::run_end_combat() {
  if (!mains_done()) return FrameEnd::carry_on;
  // The focus has to be chosen before the camera moves, because the move follows it.
  focus_exp();
  move_camera();
  return go_to(DuelStep::exp_pause);
}

AnimationCombat::FrameEnd AnimationCombat::run_exp_pause(const StepClock& clock) {
  if (clock.elapsed <= kTwentySevenFrames && !skip_) return FrameEnd::carry_on;
  // An owning pointer keeps the duel alive for as long as the host is held. The fallback below
  // owns nothing, so there the duel must outlive the use of the pointer.
  std::shared_ptr<ExpHost> host = weak_from_this().lock();
  // Not shared (a test's own duel): the experience screen borrows it.
  if (!host) host = std::shared_ptr<ExpHost>(std::shared_ptr<void>(), static_cast<ExpHost*>(this));
  clean_up1(host);
  return go_to(DuelStep::exp_wait);
}

AnimationCombat::FrameEnd AnimationCombat::run_revert_transform() {
  if (!skip_) revert_transforms();
  return go_to(DuelStep::fade_out_wait);
}

AnimationCombat::FrameEnd AnimationCombat::run_fade_out_wait(const StepClock& clock) {
  if (clock.elapsed <= kLeaveMs && !skip_) return FrameEnd::carry_on;
  // An arena duel darkens as a whole in run_arena_out(), so its animations and backdrop get no
  // exit of their own.
  if (!arena_) {
    for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
      if (*anim) (*anim)->finish();
    if (battle_background) battle_background->fade_out(static_cast<int>(exit_time()));
  }
  return go_to(arena_ ? DuelStep::arena_out : DuelStep::name_tags_out);
}

// The name tags leave first, then platforms and bars together in run_all_out(). Skipping is not
// tested in these closing steps; their length is whatever exit_time() returns.
AnimationCombat::FrameEnd AnimationCombat::run_name_tags_out(const StepClock& clock) {
  const double gone = std::min(1.0, static_cast<double>(clock.elapsed) / static_cast<double>(exit_time()));
  if (!clock.ui_hidden) name_offset = 1 - gone;
  if (clock.elapsed <= exit_time()) return FrameEnd::carry_on;
  if (!clock.ui_hidden) name_offset = 0;
  return go_to(DuelStep::all_out);
}

AnimationCombat::FrameEnd AnimationCombat::run_all_out(const StepClock& clock) {
  const double gone = std::min(1.0, static_cast<double>(clock.elapsed) / static_cast<double>(exit_time()));
  platform_offset = 1 - gone;
  if (!clock.ui_hidden) bar_offset = 1 - gone;
  if (clock.elapsed <= exit_time()) return FrameEnd::carry_on;
  platform_offset = 0;
  if (!clock.ui_hidden) bar_offset = 0;
  return go_to(DuelStep::fade_out);
}

AnimationCombat::FrameEnd AnimationCombat::run_fade_out(const StepClock& clock) {
  // The opening zoom runs backwards, from 250 down to 0. An overshoot gives a negative time for a
  // moment, and the call with 0 below replaces that result before the duel closes.
  viewbox_ = build_viewbox(static_cast<double>(kZoomMs - clock.elapsed));
  if (clock.elapsed <= kZoomMs) return FrameEnd::carry_on;
  viewbox_ = build_viewbox(0);
  return close_duel();
}

AnimationCombat::FrameEnd AnimationCombat::run_arena_out(const StepClock& clock) {
  bg_black_progress = 1 - std::min(1.0, static_cast<double>(clock.elapsed) / static_cast<double>(exit_time()));
  if (clock.elapsed <= exit_time()) return FrameEnd::carry_on;
  bg_black_progress = 0;
  return close_duel();
}

// Shared ending of both kinds of duel. The animation speed belongs to the maker and not to the
// duel, so end_skip() must reset it here or the next duel would start at the skipping speed.
AnimationCombat::FrameEnd AnimationCombat::close_duel() {
  finish_music();
  clean_up2();
  release_animations();
  end_skip();
  return FrameEnd::combat_over;
}

// Takes effect at once: the waits that test skip_ end on their next run, and the maker is set to
// the skipping speed.
void AnimationCombat::skip() {
  skip_ = true;
  battle_animation_maker().set_battle_anim_speed(kSkipSpeed);
}

void AnimationCombat::end_skip() {
  skip_ = false;
  battle_animation_maker().set_battle_anim_speed(1);
}

std::optional<engine::Rect> AnimationCombat::viewbox() const {
  // Empty until the zoom begins. An arena duel takes no zoom step, so it stays empty there.
  if (!viewbox_) return std::nullopt;
  return engine::Rect{viewbox_->x, viewbox_->y, viewbox_->width, viewbox_->height};
}

duel::ViewBox AnimationCombat::build_viewbox(double time_ms) const {
  const Vec2 camera = game_.camera ? Vec2(game_.camera->get_x(), game_.camera->get_y()) : Vec2();
  return duel::build_viewbox(time_ms, Vec2(view_pos.x, view_pos.y), camera);
}

// Gives the top-left pixel of the unit's 16-pixel tile: position (10,6) with the camera at (3,2)
// is (112,64). The cast comes after the multiplication, so a camera at 2.5 still counts, and x 10
// becomes 120.
Point AnimationCombat::screen_position(const UnitPtr& unit) const {
  if (!unit || !unit->position) return kScreenCentreTile;
  const double cx = game_.camera ? game_.camera->get_x() : 0;
  const double cy = game_.camera ? game_.camera->get_y() : 0;
  return {static_cast<int>((unit->position->x - cx) * 16), static_cast<int>((unit->position->y - cy) * 16)};
}

// A partner is paired against the opposing main fighter, not against the other partner. If the
// partner unit is missing, its main fighter's position is used. The full entrance length is passed
// in any case; entrance_frames sets only where the counter starts, 14 for an entrance and 0 for a
// fighter already in place.
void AnimationCombat::pair_battle_animations(int entrance_frames) {
  const auto pair = [&](const std::shared_ptr<BattleAnimation>& anim, BattleAnimation* opponent, bool right_side,
                        const UnitPtr& unit) {
    if (!anim) return;
    anim->pair(*this, opponent, right_side, at_range, kEntranceFrames, screen_position(unit));
    anim->set_entrance_counter(entrance_frames);
  };
  pair(left_battle_anim, right_battle_anim.get(), false, left);
  pair(lp_battle_anim, right_battle_anim.get(), false, left_partner ? left_partner : left);
  pair(right_battle_anim, left_battle_anim.get(), true, right);
  pair(rp_battle_anim, left_battle_anim.get(), true, right_partner ? right_partner : right);
}

BattleAnimation* AnimationCombat::anim_of(duel::Slot slot) const {
  switch (slot) {
    case duel::Slot::left_main:
      return left_battle_anim.get();
    case duel::Slot::right_main:
      return right_battle_anim.get();
    case duel::Slot::left_partner:
      return lp_battle_anim.get();
    case duel::Slot::right_partner:
      return rp_battle_anim.get();
  }
  return nullptr;
}

// Works out who acts from the current playback on each call, so the answer changes when the
// playback is replaced. The target is the main fighter of the other side, even when a partner
// strikes. Unit, item and animation can be null, and callers must test them.
AnimationCombat::Actors AnimationCombat::get_actors() const {
  Actors actors;
  actors.slot = duel::phase_actor(playback, attacker_is_right(), lp_battle_anim != nullptr, rp_battle_anim != nullptr);
  actors.anim = anim_of(actors.slot);
  const bool acting_right = actors.slot == duel::Slot::right_main || actors.slot == duel::Slot::right_partner;
  switch (actors.slot) {
    case duel::Slot::left_main:
      actors.unit = left;
      actors.item = left_item;
      break;
    case duel::Slot::right_main:
      actors.unit = right;
      actors.item = right_item;
      break;
    case duel::Slot::left_partner:
      actors.unit = left_partner;
      actors.item = left_partner ? left_partner->get_weapon() : nullptr;
      break;
    case duel::Slot::right_partner:
      actors.unit = right_partner;
      actors.item = right_partner ? right_partner->get_weapon() : nullptr;
      break;
  }
  actors.target = acting_right ? left : right;
  actors.target_item = acting_right ? left_item : right_item;
  return actors;
}

// --- phases ---

bool AnimationCombat::begin_phase() {
  // Without a solver state the duel has no further phase. Returning false ends the frame at once,
  // and the step set here runs on the next update.
  if (!state_machine->get_state()) {
    QV_DEBUG("End Combat");
    if (delay_death_) {
      set_state(DuelStep::delayed_death);
      // Called while the fallen still stand on the screen, because start_dying() was held back
      // until the delayed_death step.
      handle_combat_death();
    } else {
      set_state(DuelStep::end_combat);
    }
    // Emptied so that no later step meets the last phase's actions or records again.
    actions.clear();
    playback = PlaybackList{};
    return false;
  }
  std::tie(actions, playback) = state_machine->do_phase();
  // playback is replaced with each phase, so the whole duel is collected here for the opening
  // announcements, the effect check below and the search for a killer.
  for (const PlaybackBrush& record : playback) full_playback.append(record);
  // Both flags belong to one phase: committed_ guards the applying of its actions, resumed_ the
  // single release of its pose.
  committed_ = false;
  resumed_ = false;
  // An empty phase has no strike that would call commit_phase(), so the solver is moved on here;
  // otherwise it would be asked for the same state again. The step stays begin_phase and the next
  // update tries anew.
  if (actions.empty() && playback.empty()) {
    QV_DEBUG("Set Up Next State");
    state_machine->setup_next_state();
    return false;
  }
  const Actors actors = get_actors();
  current_battle_anim = actors.anim;

  // A CombatEffect record naming the acting unit means its effect has been played in this duel, so
  // a unit gets it once. The record is added only when the animation really had the effect.
  bool effect_shown = false;
  for (const PlaybackBrush* effect : full_playback.get("combat_effect")) {
    const Value& nid = effect->value("attacker_nid");
    if (nid.is_string() && actors.unit && nid.as_string() == actors.unit->nid) effect_shown = true;
  }
  if (!effect_shown && actors.unit && actors.item && actors.anim) {
    if (auto effect = item_system::combat_effect(actors.unit.get(), actors.item.get(), actors.target.get(),
                                                 actors.target_item.get(), "attack")) {
      if (auto anim = actors.anim->get_effect(*effect, false, "Attack")) {
        full_playback.append(playback::CombatEffect(actors.unit->nid));
        actors.anim->add_effect(std::move(anim));
        set_state(DuelStep::combat_effect);
        return true;
      }
    }
  }
  set_up_next_proc(true);
  return true;
}

void AnimationCombat::end_phase() {
  // The copy moves by the unit's gauge increment and not by the difference: a copy of 10 beside a
  // gauge of 30, with an increment of 20, becomes 30. Equal values are left alone.
  const auto track = [](int& copy, const UnitPtr& unit) {
    if (unit && copy != unit->get_guard_gauge()) copy += unit->get_gauge_inc();
  };
  track(llast_gauge, left);
  track(rlast_gauge, right);
}

void AnimationCombat::set_up_combat_animation() {
  // Set before the pose starts, so that a step chosen from within start_anim() would not be
  // overwritten.
  set_state(DuelStep::anim);
  const Actors actors = get_actors();
  current_battle_anim = actors.anim;
  BattleAnimation* anim = actors.anim;
  const bool boss_crit = special_boss_crit(actors.target.get(), false);
  // The choice depends on which poses this animation has. Without an animation the test answers no
  // to every name, and nothing is started.
  const auto pose = duel::choose_pose(playback, boss_crit,
                                      [anim](std::string_view name) { return anim && anim->has_pose(name); });
  if (anim && pose) anim->start_anim(*pose);
  focus_right = actors.slot == duel::Slot::right_main || actors.slot == duel::Slot::right_partner;
  move_camera();
}

// after_attack says whether the target's hit points were read before or after the phase's actions.
// The pose is chosen before the commit and passes false; the hit sound comes after it and passes
// true.
bool AnimationCombat::special_boss_crit(const UnitObject* target, bool after_attack) const {
  if (!target) return false;
  const std::vector<std::string> tags = target->tags();
  const duel::BossCheck check{services_.database().constants.is_on("boss_crit"),
                              std::find(tags.begin(), tags.end(), "Boss") != tags.end(), target->get_hp()};
  return duel::special_boss_crit(playback, check, after_attack);
}

// --- the strike ---

void AnimationCombat::apply_actions() {
  for (const std::shared_ptr<Action>& made : actions) action::apply(made);
}

// A phase can reach this from a hit or from the end of its pose, and the flag makes sure the
// actions are applied once. The solver moves on only after they are applied, so from here
// get_state() names the coming phase.
void AnimationCombat::commit_phase() {
  if (committed_) return;
  committed_ = true;
  apply_actions();
  state_machine->setup_next_state();
}

void AnimationCombat::start_hit(bool sound, bool miss) {
  // The commit must come first, because the playback handling reads hit points as they are after
  // the strike.
  commit_phase();
  handle_playback(sound);
  if (miss) miss_anim();
}

void AnimationCombat::spell_hit() {
  commit_phase();
  handle_playback(true);
  const bool damaging = playback.contains("damage_hit") || playback.contains("damage_crit");
  // A spell that neither hurts nor heals sets no combat_hit step, so run_hp_change() will not
  // release the pose; it is released here.
  if (!damaging && !playback.contains("heal_hit")) {
    if (current_battle_anim) current_battle_anim->resume();
  }
  // Only a damaging record counts as a hit without damage, so a heal does not end up here.
  if (get_damage() <= 0 && damaging) no_damage();
}

// Turns the phase's records into what is seen and heard. The sound flag silences hit sounds only;
// numbers, icons and the step change happen either way.
void AnimationCombat::handle_playback(bool sound) {
  const Actors actors = get_actors();
  for (const PlaybackBrush& record : playback) {
    switch (record.kind()) {
      case PlaybackKind::DamageHit:
      case PlaybackKind::DamageCrit:
      case PlaybackKind::HealHit:
        // A hit may be reported outside run_step(), where update() would not notice the new step,
        // so the clock for hp_change is restarted by hand.
        last_update = engine::get_time();
        set_state(DuelStep::combat_hit);
        handle_damage_numbers(record);
        break;
      case PlaybackKind::AttackHitProc:
      case PlaybackKind::DefenseHitProc:
        add_proc_icon(record.unit("unit"),
                      std::get_if<std::shared_ptr<SkillObject>>(&record.field("skill"))
                          ? std::get<std::shared_ptr<SkillObject>>(record.field("skill")).get()
                          : nullptr);
        break;
      case PlaybackKind::HitSound: {
        const Value& name = record.value("sound");
        // Sounds marked map_only are left out, as are records whose sound is not a string.
        if (!sound || !name.is_string() || truthy(record.value("map_only"))) break;
        const int coin = static_cast<int>(general_random::randint(0, 1));
        for (const std::string& played :
             duel::hit_sounds(name.as_string(), special_boss_crit(actors.target.get(), true), coin))
          services_.sound().play_sfx(played);
        break;
      }
      default:
        break;
    }
  }
}

void AnimationCombat::handle_damage_numbers(const PlaybackBrush& record) {
  const auto plan = duel::damage_numbers(record, left.get(), strike_partner(left).get());
  if (!plan) return;
  const int length = static_cast<int>(plan->digits.size());
  // One widget is made per digit, told its place and the total: digits 1 and 5 become index 0 and
  // 1 of 2. Without a plan there is nothing to show.
  for (int idx = 0; idx < length; ++idx)
    damage_numbers.push_back(std::make_unique<widgets::DamageNumber>(plan->digits[static_cast<std::size_t>(idx)], idx,
                                                                     length, std::any(plan->left), plan->colour));
}

int AnimationCombat::get_damage() const { return duel::phase_damage(playback); }

void AnimationCombat::shake() {
  // The two callbacks answer what the records alone cannot: whether the blow is a special critical
  // on a boss, and whether the striker's item is magic at this distance. A record without striker
  // or item counts as not magic.
  const auto kind = duel::phase_shake(
      playback,
      [this](const PlaybackBrush& record) { return special_boss_crit(record.unit("defender"), false); },
      [this](const PlaybackBrush& record) {
        UnitObject* striker = record.unit("attacker");
        const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&record.field("item"));
        return striker && item && *item && is_magic(striker, **item, distance);
      });
  if (kind) _shake(*kind);
}

// --- camera and colours ---

void AnimationCombat::focus_on(const UnitPtr& unit) {
  // A unit that is neither main fighter leaves the focus as it is.
  if (unit == right) focus_right = true;
  else if (unit == left) focus_right = false;
}

void AnimationCombat::pan_back() {
  // The coming solver state decides where to look, so this gives the next phase only after
  // commit_phase() has run. No state at all is passed on as an empty name.
  const SolverState* next = state_machine->get_state();
  const std::optional<std::string> name = next ? std::optional<std::string>(std::string(next->name)) : std::nullopt;
  switch (duel::pan_back_focus(name)) {
    case duel::Focus::attacker:
      focus_on(attacker);
      break;
    case duel::Focus::defender:
      focus_on(defender);
      break;
    case duel::Focus::exp:
      focus_exp();
      break;
    case duel::Focus::keep:
      break;
  }
  move_camera();
}

void AnimationCombat::focus_exp() {
  // The attacker is asked first; if neither fighter is on the "player" team, the focus does not
  // move.
  if (attacker->team == "player") focus_on(attacker);
  else if (defender && defender->team == "player") focus_on(defender);
}

std::string AnimationCombat::left_team() const { return left->team; }
std::string AnimationCombat::right_team() const { return right->team; }

std::string AnimationCombat::get_color(const std::string& team) const {
  const std::shared_ptr<TeamObject>* held = game_.teams.find(team);
  // A team that is unknown or held as null gets "red".
  return held && *held ? (*held)->combat_color : std::string("red");
}

// --- figures ---

void AnimationCombat::set_stats(const PlaybackList& records) {
  const CombatCalcs& calcs = combat_calcs();
  const bool crit_on = services_.database().constants.is_on("crit");
  // One recipe serves all four strikers. Partners take the assist damage instead of the normal
  // one, and the critical figure is a plain 0 when the "crit" constant is off.
  const auto figures = [&](UnitObject& unit, ItemObject* item, UnitObject& target, ItemObject* target_item,
                           std::string_view mode, AttackInfo info, bool assist) -> CombatStats {
    const std::optional<int> hit = calcs.compute_hit(unit, target, item, target_item, mode, info);
    const std::optional<int> damage =
        assist ? calcs.compute_assist_damage(unit, target, item, target_item, mode, info)
               : calcs.compute_damage(unit, target, item, target_item, mode, info);
    std::optional<int> crit = crit_on ? calcs.compute_crit(unit, target, item, target_item, mode, info) : 0;
    return {hit, damage, crit};
  };
  const CombatStats none{0, 0, 0};
  const AttackInfo attack_info = state_machine->get_attack_info();
  const AttackInfo defense_info = state_machine->get_defense_info();
  const CombatStats a_stats = figures(*attacker, main_item.get(), *defender, def_item.get(), "attack", attack_info, false);
  CombatStats a_assist = none;
  if (UnitPtr partner = strike_partner(attacker))
    a_assist = figures(*partner, partner->get_weapon().get(), *defender, def_item.get(), "attack", attack_info, true);
  // Empty means that the defender cannot strike back, which is different from figures of zero. An
  // attacker without a partner does get zeros.
  std::optional<CombatStats> d_stats;
  std::optional<CombatStats> d_assist;
  if (def_item && calcs.can_counterattack(*attacker, main_item.get(), *defender, def_item.get())) {
    d_stats = figures(*defender, def_item.get(), *attacker, main_item.get(), "defense", defense_info, false);
    d_assist = none;
    if (UnitPtr partner = strike_partner(defender))
      d_assist = figures(*partner, partner->get_weapon().get(), *attacker, main_item.get(), "defense", defense_info,
                         true);
  }
  // A partner phase in the records swaps that side's figures for the partner's, for as long as
  // those records are the ones passed in.
  const std::optional<CombatStats> attacker_side =
      records.contains("attacker_partner_phase") ? a_assist : a_stats;
  const std::optional<CombatStats> defender_side = records.contains("defender_partner_phase") ? d_assist : d_stats;
  if (attacker_is_right()) {
    right_stats = attacker_side;
    left_stats = defender_side;
  } else {
    left_stats = attacker_side;
    right_stats = defender_side;
  }
}

// --- music ---

void AnimationCombat::start_battle_music() {
  // The first song found wins: the attacker's item, the attacker's skills, the level's boss song
  // if the attacker is tagged "Boss", then the same three for the defender, and last the level's
  // song for the attacker's team, such as "player_battle".
  const std::optional<NID> attacker_song = [&]() -> std::optional<NID> {
    if (auto song = item_system::battle_music(attacker.get(), main_item.get(), defender.get(), def_item.get(),
                                              "attack"))
      return song;
    PlaybackList none;
    if (auto song = skill_system::battle_music(none, *attacker, main_item.get(), defender.get(), def_item.get(),
                                               "attack"))
      return song;
    return std::nullopt;
  }();
  const auto boss_song = [&](const UnitPtr& unit) -> std::optional<std::string> {
    const std::vector<std::string> tags = unit->tags();
    if (std::find(tags.begin(), tags.end(), "Boss") == tags.end() || !game_.level()) return std::nullopt;
    return game_.level()->music.get("boss_battle");
  };
  std::optional<std::string> song = attacker_song;
  if (!song) song = boss_song(attacker);
  if (!song && defender) {
    if (def_item)
      if (auto found = item_system::battle_music(defender.get(), def_item.get(), attacker.get(), main_item.get(),
                                                 "defense"))
        song = *found;
    PlaybackList none;
    if (!song)
      if (auto found = skill_system::battle_music(none, *defender, def_item.get(), attacker.get(), main_item.get(),
                                                  "defense"))
        song = *found;
    if (!song) song = boss_song(defender);
  }
  if (!song && game_.level()) song = game_.level()->music.get(attacker->team + "_battle");
  if (!song) return;
  const bool from_start = services_.database().constants.is_on("restart_battle_music");
  // Remembered only if the music really started, so finish_music() has nothing to undo otherwise.
  if (services_.sound().battle_fade_in(*song, {.from_start = from_start})) battle_music = *song;
}

void AnimationCombat::finish_music() {
  if (!battle_music) return;
  services_.sound().battle_fade_back(services_.sound().get_current_song(),
                                     services_.database().constants.is_on("restart_battle_music"));
  // Forgotten at once, so a second call does nothing.
  battle_music.reset();
}

// --- skill announcements ---

bool AnimationCombat::add_proc_icon(UnitObject* unit, SkillObject* skill) {
  // Returns true only when an icon was really added; next_pre_proc() relies on that to pass over
  // skills that show nothing.
  if (!unit || !skill) return false;
  if (skill_system::get_hide_skill_icon(*unit, *skill)) return false;
  // A skill is announced once per unit until this memory is cleared, which happens before the
  // first phase and again when a phase's pose begins.
  std::vector<std::string>& shown = proc_memory_[unit->nid];
  if (std::find(shown.begin(), shown.end(), skill->nid) != shown.end()) return false;
  const bool is_right = unit == right.get();
  const bool right_side = is_right || unit == strike_partner(right).get();
  const bool left_side = unit == left.get() || unit == strike_partner(left).get();
  // True when the unit's side also has a partner animation on the screen.
  const bool center = (right_side && rp_battle_anim) || (left_side && lp_battle_anim);
  proc_icons.push_back(std::make_unique<widgets::SkillIcon>(
      widgets::SkillLabel{skill->name, skill->icon_nid.value_or(""), skill->icon_index}, is_right, false, center));
  shown.push_back(skill->nid);
  focus_right = is_right;
  move_camera();
  return true;
}

void AnimationCombat::mark_proc(const PlaybackBrush& record) {
  UnitObject* unit = record.unit("unit");
  const auto* held = std::get_if<std::shared_ptr<SkillObject>>(&record.field("skill"));
  SkillObject* skill = held ? held->get() : nullptr;
  if (!unit || !skill) return;
  BattleAnimation* anim = unit == right.get() ? right_battle_anim.get() : left_battle_anim.get();
  // The effect is looked up by the skill's nid and plays even if add_proc_icon() then refuses the
  // icon.
  if (anim)
    if (auto effect = anim->get_effect(skill->nid, false, "Attack")) anim->add_effect(std::move(effect));
  add_proc_icon(unit, skill);
}

// Takes the last record of the kind out of the phase records.
void AnimationCombat::set_up_proc_animation(std::string_view kind) {
  set_state(kind == "attack_proc" ? DuelStep::attack_proc : DuelStep::defense_proc);
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < playback.size(); ++i)
    if (playback[i].nid() == kind) last = i;
  if (!last) return;
  // A copy, because the list it comes from is replaced before mark_proc() reads it. Of two records
  // A and B, B is announced first and A on the next call.
  const PlaybackBrush record = playback[*last];
  PlaybackList rest;
  for (std::size_t i = 0; i < playback.size(); ++i)
    if (i != *last) rest.append(playback[i]);
  playback = std::move(rest);
  mark_proc(record);
}

// Works on the records of the whole duel instead of the current phase. It returns true when a
// record was taken out, even if its icon was refused; the next update then simply goes on to the
// next one.
bool AnimationCombat::set_up_pre_proc_animation(std::string_view kind) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < full_playback.size(); ++i)
    if (full_playback[i].nid() == kind) last = i;
  if (!last) return false;
  const PlaybackBrush record = full_playback[*last];
  PlaybackList rest;
  for (std::size_t i = 0; i < full_playback.size(); ++i)
    if (i != *last) rest.append(full_playback[i]);
  full_playback = std::move(rest);
  mark_proc(record);
  return true;
}

// Attack records come first, then defence records, then skills that ask to be shown. The skills
// are not taken out of any list, so only proc_memory_ stops the same one from being found again on
// each call; it must not be cleared before this returns false.
bool AnimationCombat::next_pre_proc() {
  if (set_up_pre_proc_animation("attack_pre_proc")) return true;
  if (set_up_pre_proc_animation("defense_pre_proc")) return true;
  for (const UnitPtr& unit : {attacker, defender}) {
    if (!unit) continue;
    for (const auto& skill : unit->skills())
      if (skill && skill_system::get_show_skill_icon(*unit, *skill) && add_proc_icon(unit.get(), skill.get()))
        return true;
  }
  return false;
}

// --- deaths ---

void AnimationCombat::clean_up_deaths() {
  for (const UnitPtr& unit : all_units()) {
    if (unit->get_hp() > 0) continue;
    // With a death sequencer the decision is left to it; without one the unit is marked directly.
    if (game_.death) game_.death->should_die(*unit);
    else unit->is_dying = true;
  }
  delay_death_ = combat_death_should_trigger();
}

bool AnimationCombat::combat_death_should_trigger() const {
  if (!death_event_waits_) return false;
  for (const UnitPtr& unit : all_units()) {
    if (!unit->is_dying) continue;
    UnitObject* killer = nullptr;
    // The loop does not stop at the first match, so the last strike recorded against the unit
    // names the killer. If there is none, the trigger has no second unit.
    for (const PlaybackBrush& record : full_playback)
      if ((record.kind() == PlaybackKind::MarkHit || record.kind() == PlaybackKind::MarkCrit ||
           record.kind() == PlaybackKind::MarkMiss) &&
          record.unit("defender") == unit.get())
        killer = record.unit("attacker");
    EventTrigger trigger{.nid = "combat_death", .unit1 = unit, .position = unit->position};
    trigger.unit2 = shared_of(game_, killer);
    // One fallen unit with a waiting event is enough to delay the falls of all.
    if (death_event_waits_(trigger)) return true;
  }
  return false;
}

// Goes by hit points and not by is_dying, and plays a fall for the two main fighters only. If
// someone fell, the acting animation is told to wait, unless it is itself the one dying.
void AnimationCombat::start_dying() {
  bool someone_fell = false;
  const auto fall = [&](const UnitPtr& unit, const std::shared_ptr<BattleAnimation>& anim) {
    if (!unit || unit->get_hp() > 0) return;
    someone_fell = true;
    if (anim) anim->start_dying_animation();
  };
  fall(left, left_battle_anim);
  fall(right, right_battle_anim);
  if (someone_fell && current_battle_anim && current_battle_anim->get_state() != BattleAnimState::dying)
    current_battle_anim->wait_for_dying();
}

void AnimationCombat::revert_transforms() {
  // The acting animation may be replaced below; no phase plays after this.
  current_battle_anim = nullptr;
  BattleAnimationMaker& maker = battle_animation_maker();
  const auto revert = [&](std::shared_ptr<BattleAnimation>& anim, const UnitPtr& unit, ItemObject* item) {
    if (!anim || !unit) return;
    if (auto fresh = maker.get_battle_anim(*unit, item, distance, nullptr, false, false, true)) anim = std::move(fresh);
  };
  // A dying fighter keeps its animation, so the fall is not replaced by a fresh standing figure.
  if (left && !left->is_dying) revert(left_battle_anim, left, left_item.get());
  if (right && !right->is_dying) revert(right_battle_anim, right, right_item.get());
  if (left_partner) revert(lp_battle_anim, left_partner, left_partner->get_weapon().get());
  if (right_partner) revert(rp_battle_anim, right_partner, right_partner->get_weapon().get());
  // Pairing comes before the transformation starts, since the fresh animations have not been given
  // an opponent or a side yet.
  pair_battle_animations(0);
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim && (*anim)->is_transform()) (*anim)->initiate_transform();
}

void AnimationCombat::release_animations() {
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim) (*anim)->reset_unit();
}

void AnimationCombat::handle_support_pairs(const UnitPairs& pairs) {
  for (const auto& [first, second] : pairs) {
    // Both units need a place on the map; if one lacks it, the pair is skipped and neither shows
    // the animation.
    if (!first || !second || !first->position || !second->position) continue;
    first->sprite().add_animation("support_up", false);
    second->sprite().add_animation("support_up", false);
  }
}

// --- drawing (the picture is the screen's) ---

void AnimationCombat::draw(Surface& surface) { screen_.draw(*this, surface); }

}  // namespace qv
