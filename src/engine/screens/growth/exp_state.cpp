/*
 * Carries one experience grant from the unit's old values to its new ones as a timed sequence of
 * steps. The start hook takes the grant, caps it and picks the first step; update then runs the
 * handler of the step on top of machine_, and the handlers push, clear or pop steps to decide what
 * follows. The steps share one clock, which most hand-overs restart, while the fill and its two
 * wrap-around steps run on through the same count. Stat changes are kept in stat_changes_ from the
 * step that works them out until the level-up screen has shown them.
 */
#include "engine/screens/growth/exp_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/unit_prefab.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/growth/exp_bar.h"
#include "engine/screens/growth/level_up_screen.h"
#include "engine/screens/growth/skill_grant.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::string_view kFillSound = "Experience Gain";
// "bg_black" made 66 % transparent behind the logo.
constexpr int kLogoVeilAlpha = 87;
constexpr engine::Point kBattleLogoAt{0, 6};
constexpr engine::Point kUnplacedLogoAt{120, 80};
constexpr int kBattleLogoAdditiveFrame = 40;

// These modes show stat changes, so start lets them through even when the unit can take neither
// experience nor mana.
bool is_change_mode(std::string_view mode) {
  return mode == "promote" || mode == "class_change" || mode == "stat_booster";
}

using LevelTest = bool (*)(int unit_level, int needed);

// Walks (level needed, skill nid) pairs: a "Feat" opens the feat choice, a
// skill the unit has is skipped, any other is given with its banner.
void teach(GameState& game, const std::shared_ptr<UnitObject>& unit,
           const std::vector<std::pair<int, std::string>>& pairs, int level, LevelTest passes, const Value& source,
           SourceType source_type) {
  for (const auto& [needed, skill] : pairs) {
    if (!passes(level, needed)) continue;
    if (skill == "Feat") {
      game.memory().set_item("current_unit", unit->memo_key());
      game.state().change("feat_choice");
    } else if (!unit->get_skill(std::string_view(skill))) {
      give_skill_with_banner(game, unit, skill, source, source_type);
    }
  }
}

// Teaches just what belongs to the level reached: at level 5, a pair for level 5 passes and one
// for level 1 does not.
bool level_equals(int level, int needed) { return level == needed; }
// Also passes the levels below: at level 5, pairs for 1 and 5 both pass, which suits a unit that
// enters a class above its first level.
bool level_reached(int level, int needed) { return level >= needed; }

// A unit with no class, or with one the database does not hold, is taught nothing.
void teach_class_skills(GameState& game, const std::shared_ptr<UnitObject>& unit, LevelTest passes) {
  const Klass* klass = unit->klass ? game.services().database().classes.get(*unit->klass) : nullptr;
  if (klass) teach(game, unit, klass->learned_skills, unit->level, passes, Value(klass->nid), SourceType::KLASS);
}

Value stat_dict(const NidMap<int>& changes) {
  Value dict = Value::dict();
  for (const auto& [stat, change] : changes) dict.set_item(Value(stat), Value(change));
  return dict;
}

}  // namespace

std::string_view to_text(ExpStep step) {
  // Indexed by the enum's value, so the texts must stand in the order of ExpStep. The assertion
  // below catches a wrong count but not two texts swapped.
  static constexpr std::array<std::string_view, 13> kTexts = {
      "init",         "exp_wait",        "exp0",    "exp100",       "exp-100",      "exp_leave", "level_up",
      "level_screen", "prepare_promote", "promote", "class_change", "stat_booster", "wait"};
  static_assert(kTexts.size() == static_cast<std::size_t>(ExpStep::wait) + 1, "one text per step");
  return kTexts[static_cast<std::size_t>(step)];
}

std::optional<ExpStep> exp_step_from_text(std::string_view text) {
  // Relies on init being the first step, wait the last and no gaps between them. The value one
  // past wait that ends the loop is valid because the enum has a fixed underlying type.
  for (auto step = ExpStep::init; step <= ExpStep::wait; step = static_cast<ExpStep>(static_cast<int>(step) + 1))
    if (to_text(step) == text) return step;
  return std::nullopt;
}

std::optional<std::string> ExpState::inner_state() const {
  const std::optional<ExpStep> step = machine_.get_state();
  if (!step) return std::nullopt;
  return std::string(to_text(*step));
}

ExpState::ExpState(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context), game_(context.game_state()) {
  // The map, the combat or the promotion beneath stays drawn: the bars and
  // the sliding panel are drawn over a fresh picture of it each frame.
  transparent = true;
}

ExpState::~ExpState() = default;

void ExpState::give_new_class_skills(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  teach_class_skills(game, unit, level_equals);
}

void ExpState::give_all_class_skills(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  teach_class_skills(game, unit, level_reached);
}

// Tests the internal level where the class skills test the unit's own level. Generic units and
// units without a prefab are left out.
void ExpState::give_new_personal_skills(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  if (unit->generic) return;
  const UnitPrefab* prefab = unit->prefab();
  if (!prefab) return;
  teach(game, unit, prefab->learned_skills, unit->get_internal_level(), level_equals, Value(unit->nid),
        SourceType::PERSONAL);
}

HookResult ExpState::start() {
  std::optional<ExpGrant> grant = pop_exp_grant(game_);
  if (!grant) {
    game_.state().back();
    return HookResult::Repeat;
  }
  grant_ = std::move(*grant);
  UnitObject& unit = *grant_.unit;
  if (const Value* method = game_.memory().find("exp_method"); method && method->is_string())
    exp_method_ = method->as_string();
  // Erased once read, so that the method of this grant does not carry over to the next one.
  game_.memory().erase(Value("exp_method"));

  old_exp_ = unit.exp;
  old_level_ = unit.level;
  klass_ = unit.klass ? context_.services().database().classes.get(*unit.klass) : nullptr;
  max_level_ = klass_ ? klass_->max_level : 20;
  // Either the constant or the "AutoPromote" tag turns this on, but the class must have something
  // to turn into, and "NoAutoPromote" overrules both.
  auto_promote_ = (context_.services().database().constants.is_on("auto_promote") || unit.has_tag("AutoPromote")) && klass_ &&
                  !klass_->turns_into.empty() && !unit.has_tag("NoAutoPromote");
  old_mana_ = unit.get_mana();
  max_mana_ = unit.get_max_mana();
  mana_to_gain_ = take_mana_grants(game_, unit);
  // Cuts the gain to what still fits: with 18 of 20 mana, a gain of 5 becomes 2.
  if (old_mana_ + mana_to_gain_ > max_mana_) mana_to_gain_ = max_mana_ - old_mana_;

  // Caps the grant at what reaches the maximum level with nothing left over: at level 18 of 20
  // with 40 experience, the most is 100 * 2 - 40 = 160.
  if (!auto_promote_) grant_.amount = std::min(grant_.amount, 100 * (max_level_ - old_level_) - old_exp_);
  // There is no level below 1 to fall to, so a loss stops at zero experience: with 30 held, -50
  // becomes -30.
  if (old_level_ == 1) grant_.amount = std::max(grant_.amount, -old_exp_);
  // About one 60th of a second for a point, so 30 points fill in 500 ms. The minimum of 1 keeps
  // the divisions by fill_time_ valid when the amount is 0.
  fill_time_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(16.67 * std::abs(grant_.amount)));

  // A loss is accepted at the maximum level too. Mana alone is also enough to keep the screen
  // open, as the next test shows.
  const bool can_receive = unit.level < max_level_ || grant_.amount < 0 || auto_promote_;
  if (!can_receive && mana_to_gain_ == 0 && !is_change_mode(grant_.start_mode)) {
    game_.state().back();
    return HookResult::Repeat;
  }
  const std::optional<ExpStep> first = exp_step_from_text(grant_.start_mode);
  // A grant's mode comes from a save too: one this engine does not know
  // starts as a plain grant rather than leave the screen with no step.
  if (!first) QV_WARNING("Unknown experience grant mode {}; the grant starts as a plain one", grant_.start_mode);
  // The mode's text doubles as the first step, so "promote" goes straight to move_class and no bar
  // is built.
  machine_ = StepStack<ExpStep>(first.value_or(ExpStep::init));
  // The source goes to the level-up screen and into the "unit_level_up" event; a plain grant keeps
  // "exp_gain".
  if (grant_.start_mode == "stat_booster") source_ = "stat_change";
  else if (grant_.start_mode == "promote" || grant_.start_mode == "class_change") source_ = grant_.start_mode;
  return HookResult::None;
}

HookResult ExpState::begin() {
  if (MapCursor* cursor = game_.cursor) cursor->hide();
  return HookResult::None;
}

// The fill sound loops, so it would play on if the screen ended in the middle of a fill.
void ExpState::end() { stop_sound(); }

std::int64_t ExpState::elapsed() const { return context_.get_time() - start_time_; }
void ExpState::restart_clock() { start_time_ = context_.get_time(); }
// Looped because the length of the fill depends on the amount; a matching stop_sound has to follow
// on each way out of the fill.
void ExpState::start_sound() { context_.services().sound().play_sfx(kFillSound, {.loop = true}); }
void ExpState::stop_sound() { context_.services().sound().stop_sfx(kFillSound); }

HookResult ExpState::update() {
  const std::optional<ExpStep> step = machine_.get_state();
  if (!step) return HookResult::None;
  switch (*step) {
    case ExpStep::init: run_init(); break;
    case ExpStep::exp_wait: run_exp_wait(); break;
    case ExpStep::exp0: fill(elapsed()); break;
    case ExpStep::exp100: fill_past_100(elapsed()); break;
    case ExpStep::exp_minus_100: fill_below_0(elapsed()); break;
    case ExpStep::exp_leave: leave_bar(); break;
    case ExpStep::level_up: run_logo(); break;
    case ExpStep::level_screen: run_level_screen(); break;
    case ExpStep::prepare_promote: prepare_promote(); break;
    // Both steps share one handler, which tells them apart by the grant's start mode.
    case ExpStep::promote:
    case ExpStep::class_change: move_class(); break;
    case ExpStep::stat_booster: run_stat_booster(); break;
    case ExpStep::wait: run_wait(); break;
  }
  return HookResult::None;
}

void ExpState::run_init() {
  const bool centred = !grant_.combat;
  SpriteDict& sprites = context_.services().sprites();
  exp_bar_ = std::make_unique<ExpBar>(sprites, old_exp_, centred);
  // Built just when mana changes, so mana_bar_ may be null and its users test it first.
  if (mana_to_gain_ != 0) mana_bar_ = std::make_unique<ManaBar>(sprites, old_mana_, centred, max_mana_);
  restart_clock();
  machine_.change(ExpStep::exp_wait);
}

void ExpState::run_exp_wait() {
  // Passing the old value lets the bar open during the wait without its number moving.
  exp_bar_->update(old_exp_);
  if (mana_bar_) mana_bar_->update(old_mana_);
  if (elapsed() > kFillWaitMs) {
    machine_.change(ExpStep::exp0);
    // The fill measures its progress from here, so the time spent waiting must not count.
    restart_clock();
    start_sound();
  }
}

// A stat booster's changes are left in the game's memory by the item.
void ExpState::run_stat_booster() {
  if (const Value* changes = game_.memory().find("stat_changes"); changes && changes->is_dict())
    for (const auto& [stat, change] : changes->as_dict().entries)
      if (stat.is_string() && change.is_number())
        stat_changes_.set(stat.as_string(), static_cast<int>(change.as_number()));
  // No experience comes with a booster, and the old level is set to the present one, so the
  // level-up screen is given the same level twice.
  grant_.amount = 0;
  old_level_ = grant_.unit->level;
  machine_.change(ExpStep::level_screen);
}

void ExpState::run_wait() {
  if (elapsed() > kFinalWaitMs) game_.state().back();
}

void ExpState::close_bars() {
  exp_bar_->fade_out();
  if (mana_bar_) mana_bar_->fade_out();
}

// Shows the value that matches the elapsed share of fill_time_. From 80 with a grant of 30, half
// the time shows 95; at 100 the step changes to exp100, and a loss that falls below 0 changes to
// exp_minus_100. Neither change restarts the clock, because those steps continue the same
// progress.
void ExpState::fill(std::int64_t elapsed) {
  const double progress = std::clamp(static_cast<double>(elapsed) / static_cast<double>(fill_time_), 0.0, 1.0);
  const double shown = old_exp_ + progress * grant_.amount;
  exp_bar_->update(shown);
  if (mana_bar_) mana_bar_->update(old_mana_ + progress * mana_to_gain_);
  // The cast cuts toward zero, so -0.5 still counts as 0 and the step for losses begins at -1.
  const int whole = static_cast<int>(shown);
  if (whole >= old_exp_ + grant_.amount) stop_sound();
  if (whole >= 100) {
    if (grant_.unit->level >= max_level_) {
      stop_sound();
      if (auto_promote_) {
        exp_bar_->update(100);
        context_.services().sound().play_sfx("Level Up");
      } else {
        exp_bar_->update(99);
      }
      // The step pushed last runs first: the bar closes in exp_leave, and popping that step
      // uncovers prepare_promote.
      machine_.clear();
      machine_.change(ExpStep::prepare_promote);
      machine_.change(ExpStep::exp_leave);
      close_bars();
      restart_clock();
    } else {
      machine_.change(ExpStep::exp100);
    }
  } else if (whole < 0 && grant_.amount < 0) {
    machine_.change(ExpStep::exp_minus_100);
  } else if (elapsed >= fill_time_ + kFillEndMs) {
    stop_sound();
    machine_.clear();
    machine_.change(ExpStep::exp_leave);
    close_bars();
    restart_clock();
  }
}

// Shows the part beyond the level. From 80 with a grant of 30, the bar runs from 0 up to 10 and
// holds there until kLevelChangeMs after the fill time, when the level changes.
void ExpState::fill_past_100(std::int64_t elapsed) {
  const double progress = static_cast<double>(elapsed) / static_cast<double>(fill_time_);
  const double last = old_exp_ + grant_.amount - 100;
  const double shown = std::min(old_exp_ + grant_.amount * progress - 100, last);
  exp_bar_->update(shown);
  if (static_cast<int>(shown) >= static_cast<int>(last)) stop_sound();
  if (elapsed >= fill_time_ + kLevelChangeMs) change_level(1);
}

// The mirror case for a loss: from 20 with a grant of -50, the bar runs down from 100 and holds at
// 100 + 20 - 50 = 70.
void ExpState::fill_below_0(std::int64_t elapsed) {
  const double progress = static_cast<double>(elapsed) / static_cast<double>(fill_time_);
  const double floor = 100 + old_exp_ + grant_.amount;
  const double shown = std::max(100 + old_exp_ + grant_.amount * progress, floor);
  exp_bar_->update(shown);
  if (static_cast<int>(shown) <= static_cast<int>(floor)) stop_sound();
  if (elapsed >= fill_time_ + kLevelChangeMs) change_level(-1);
}

void ExpState::apply_stat_changes(const NidMap<int>& changes) {
  action::apply(std::make_shared<ApplyStatChanges>(grant_.unit, changes, name() == "bonus_exp"));
}

// One level up (the roll of the unit's internal level) or down (the roll
// of the level below, negated); only a gained level is recorded.
void ExpState::change_level(int direction) {
  const std::shared_ptr<UnitObject>& unit = grant_.unit;
  // A copy taken before the roll; the action below needs both these points and the ones the unit
  // holds after it.
  const NidMap<double> growth_points = unit->growth_points;
  // The roll comes before the level action, so the internal level is still the old one: a unit at
  // 7 rolls 7 when it rises and 6 when it falls.
  const int rolled_level = unit->get_internal_level() + (direction > 0 ? 0 : -1);
  stat_changes_ = unit_funcs::get_next_level_up(*unit, rolled_level, exp_method_);
  action::apply(std::make_shared<GrowthPointChange>(unit, growth_points, unit->growth_points));
  if (direction > 0) {
    // Applied ahead of the record below, which reads unit->level and so stores the new level.
    action::apply(std::make_shared<IncLevel>(unit));
    apply_stat_changes(stat_changes_);
    action::apply(std::make_shared<UpdateRecords>(
        "level_gain", Value::tuple({Value(unit->nid), Value(unit->level), Value(unit->klass.value_or(""))})));
  } else {
    // A roll of +2 becomes -2. The negated set replaces stat_changes_, so the level-up screen and
    // the event get the losses as well.
    NidMap<int> negated;
    for (const auto& [stat, change] : stat_changes_) negated.set(stat, -change);
    stat_changes_ = std::move(negated);
    action::apply(std::make_shared<SetLevel>(unit, unit->level - 1));
    apply_stat_changes(stat_changes_);
  }
  make_logo();
  machine_.clear();
  // Pushed beneath exp_leave, so the logo starts once the bar has closed and the experience has
  // been given.
  machine_.change(ExpStep::level_up);
  machine_.change(ExpStep::exp_leave);
  close_bars();
  restart_clock();
}

void ExpState::leave_bar() {
  // Comes before the early return, since both bars close over the same frames and this one would
  // otherwise stay open.
  if (mana_bar_) mana_bar_->update();
  // Returns here until the bar has closed, which also makes the actions below run once for a
  // grant.
  if (!exp_bar_->update()) return;
  const std::shared_ptr<UnitObject>& unit = grant_.unit;
  // Gives the whole amount, not the part the bar shows after wrapping: 30 for a move from 80 to
  // 110.
  action::apply(std::make_shared<GainExp>(unit, grant_.amount));
  if (mana_to_gain_ != 0) action::apply(std::make_shared<ChangeMana>(unit, mana_to_gain_));
  action::apply(std::make_shared<UpdateRecords>(
      "exp_gain", Value::tuple({Value(unit->nid), Value(grant_.amount), Value(unit->klass.value_or(""))})));
  // Uncovers what was pushed beneath: the logo after a level change, prepare_promote at the
  // maximum level, or nothing, in which case the screen closes.
  machine_.back();
  restart_clock();
  if (!machine_.get_state()) game_.state().back();
}

void ExpState::make_logo() {
  const UnitObject& unit = *grant_.unit;
  const bool battle = grant_.combat != nullptr;
  const MapAnimationPrefab* prefab = context_.services().resources().animations.get(battle ? "LevelUpBattle" : "LevelUpMap");
  if (!prefab) {
    logo_.reset();
    return;
  }
  engine::Point at = kBattleLogoAt;
  if (!battle) {
    at = kUnplacedLogoAt;
    // A unit without a position keeps the fixed place set above.
    if (unit.position) {
      const MapCamera& camera = context_.map_presentation().camera;
      // Turns tiles into screen pixels, 16 to a tile, then shifts left and up. With the unit at x
      // 10 and the camera at 2, the logo lands at 8 * 16 - 32 = 96.
      at = {static_cast<int>((unit.position->x - camera.get_x()) * 16) - 32,
            static_cast<int>((unit.position->y - camera.get_y()) * 16) - 16};
    }
  }
  logo_ = std::make_unique<Animation>(*prefab, Vec2(at.x, at.y));
  if (battle) logo_->set_tint_after_delay(kBattleLogoAdditiveFrame);
}

// A project without the logo animation counts it as finished at once, so
// the screen goes on to the level-up screen.
void ExpState::run_logo() {
  // This handler runs on each frame of the logo, so the flag keeps the sound from starting again.
  if (!level_up_sound_played_) {
    context_.services().sound().play_sfx("Level Up");
    level_up_sound_played_ = true;
  }
  if (logo_ && !logo_->update()) return;
  // Paired with the lighten_ui in run_level_screen; move_class darkens the combat for the same
  // screen when no logo is shown.
  if (grant_.combat) grant_.combat->darken_ui();
  machine_.change(ExpStep::level_screen);
  restart_clock();
}

void ExpState::run_level_screen() {
  const std::shared_ptr<UnitObject>& unit = grant_.unit;
  // Built on the first frame of this step, after the level action, so unit->level is already the
  // new level beside old_level_.
  if (!level_up_screen_)
    level_up_screen_ =
        std::make_unique<LevelUpScreen>(game_, unit, stat_changes_, source_, old_level_, unit->level);
  if (!level_up_screen_->update(context_.get_time())) return;
  // Asked for before the event and the skills, because teach may open the feat choice; a back
  // requested after that would take away the choice instead of this screen.
  game_.state().back();
  if (game_.events) {
    EventTrigger trigger{.nid = "unit_level_up", .unit1 = unit};
    trigger.extra.set_item(Value("stat_changes"), stat_dict(stat_changes_));
    trigger.extra.set_item(Value("source"), Value(source_));
    game_.events->trigger(trigger);
  }
  if (grant_.combat) grant_.combat->lighten_ui();
  // Filled by move_class alone, so a plain level-up passes through without a gain. Zero gains are
  // skipped.
  for (const auto& [weapon_type, gain] : new_wexp_)
    if (gain) action::apply(std::make_shared<AddWexp>(unit, weapon_type, gain));
  const std::string& mode = grant_.start_mode;
  if (mode == "stat_booster") return;
  give_new_personal_skills(game_, unit);
  // A unit new to a class may already be past the levels of its early skills, so a change of class
  // can teach all of them up to its level, if the constant allows it. A plain grant teaches those
  // of the exact level.
  if (mode == "class_change") {
    if (context_.services().database().constants.is_on("learn_skills_on_reclass")) give_all_class_skills(game_, unit);
  } else if (mode == "promote") {
    if (context_.services().database().constants.is_on("learn_skills_on_promote")) give_all_class_skills(game_, unit);
  } else {
    give_new_class_skills(game_, unit);
  }
}

void ExpState::prepare_promote() {
  exp_bar_->update();
  // leave_bar restarted the clock, so this holds for kPromoteHandOffMs after the bar closed.
  if (elapsed() <= kPromoteHandOffMs) return;
  const std::shared_ptr<UnitObject>& unit = grant_.unit;
  const std::vector<std::string> options = klass_ ? klass_->turns_into : std::vector<std::string>{};
  if (!auto_promote_ || options.empty()) {
    // Runs after leave_bar has given the amount, so 99 is the value that stays: one short of a new
    // level, with the class unchanged.
    action::apply(std::make_shared<SetExp>(unit, 99));
    game_.state().back();
    return;
  }
  exp_bar_->update(0);
  game_.memory().set_item("current_unit", unit->memo_key());
  // A single option needs no choice, so it is stored as the next class at once; with several, the
  // choice screen opens instead.
  if (options.size() == 1) {
    game_.memory().set_item("next_class", Value(options.front()));
    game_.state().change("promotion");
  } else {
    game_.state().change("promotion_choice");
  }
  // Requested after the promotion state, so the transition lies on top of it and comes first.
  game_.state().change("transition_out");
  machine_.clear();
  // When this screen is updated again, the wait step closes it once kFinalWaitMs has passed on the
  // clock restarted below.
  machine_.change(ExpStep::wait);
  restart_clock();
}

void ExpState::move_class() {
  const std::shared_ptr<UnitObject>& unit = grant_.unit;
  const Value* next = game_.memory().find("next_class");
  // A missing, non-text or unknown class is logged and the screen closes with the unit unchanged.
  if (!next || !next->is_string() || !context_.services().database().classes.get(next->as_string())) {
    QV_ERROR("Experience screen: no class to move {} into", unit->nid);
    game_.state().back();
    return;
  }
  // Copied out, so the code below does not depend on a pointer into the game's memory while
  // actions are applied.
  const NID klass = next->as_string();
  if (grant_.start_mode == "promote") {
    auto promote = std::make_shared<Promote>(unit, klass);
    // Taken from the action before it is applied. The stat changes go to the level-up screen, and
    // the weapon experience is given after that screen is done.
    std::tie(stat_changes_, new_wexp_) = promote->get_data();
    action::apply(promote);
  } else {
    auto change = std::make_shared<ClassChange>(unit, klass);
    std::tie(stat_changes_, new_wexp_) = change->get_data();
    action::apply(change);
  }
  action::apply(std::make_shared<UpdateRecords>(
      "level_gain", Value::tuple({Value(unit->nid), Value(unit->level), Value(klass)})));
  if (grant_.combat) grant_.combat->darken_ui();
  machine_.clear();
  // No bar and no logo here: the level-up screen comes next.
  machine_.change(ExpStep::level_screen);
  restart_clock();
}

Surface ExpState::draw(Surface surface) {
  const std::optional<ExpStep> step = machine_.get_state();
  if (!step) return surface;
  // The steps not listed, such as the two class changes and the final wait, add nothing and return
  // the picture beneath as it came.
  switch (*step) {
    case ExpStep::init:
    case ExpStep::exp_wait:
    case ExpStep::exp0:
    case ExpStep::exp100:
    case ExpStep::exp_minus_100:
    case ExpStep::exp_leave:
    case ExpStep::prepare_promote:
      // In the init step the bars may not exist yet, hence both tests.
      if (mana_bar_) mana_bar_->draw(surface);
      if (exp_bar_) exp_bar_->draw(surface);
      break;
    case ExpStep::level_up:
      if (veil_.empty()) {
        // A copy, so that setting the alpha leaves the sprite dictionary's own surface alone; it
        // is made on the first logo frame and then reused.
        veil_ = engine::copy_surface(context_.services().sprites().get(SpriteDict::BG_BLACK));
        engine::set_alpha(veil_, kLogoVeilAlpha);
      }
      engine::blit(surface, veil_);
      if (logo_) {
        logo_->update();
        logo_->draw(surface);
      }
      break;
    case ExpStep::level_screen:
      if (level_up_screen_) level_up_screen_->draw(surface, context_.get_time());
      break;
    default: break;
  }
  return surface;
}

}  // namespace qv
