#include "engine/screens/combat/animation_combat.h"

#include <algorithm>
#include <random>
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
constexpr double kSkipSpeed = 0.25;
// Where a fighter without a map tile enters from: the screen's centre tile.
constexpr Point kScreenCentreTile{112, 72};

template <typename T>
std::shared_ptr<T> shared_of(GameState& game, T* unit) {
  return unit ? game.shared_unit(*unit) : nullptr;
}

}  // namespace

std::map<std::string, std::vector<std::string>, std::less<>>& AnimationCombat::proc_memory() {
  static std::map<std::string, std::vector<std::string>, std::less<>> memory;
  return memory;
}

AnimationCombat::AnimationCombat(GameState& game, UnitPtr attacker_, ItemPtr main_item_, UnitPtr defender_,
                                 ItemPtr def_item_, std::vector<std::string> script, int total_rounds, bool arena,
                                 DeathEventCheck death_event_waits)
    : BaseCombat(Unstarted{}, game, attacker_, main_item_, defender_, std::move(script), total_rounds),
      arena_(arena),
      death_event_waits_(std::move(death_event_waits)) {
  def_item = std::move(def_item_);
  def_items = {def_item};
  flags.arena_combat = arena;

  // Sides.
  const bool attacker_right = duel::attacker_on_right(attacker->team, defender->team, db().teams.enemies());
  right = attacker_right ? attacker : defender;
  left = attacker_right ? defender : attacker;
  right_item = attacker_right ? main_item : def_item;
  left_item = attacker_right ? def_item : main_item;

  if (attacker->position && defender->position)
    distance = std::abs(attacker->position->x - defender->position->x) +
               std::abs(attacker->position->y - defender->position->y);
  at_range = distance - 1;
  view_pos = defender->position ? *defender->position : attacker->position ? *attacker->position : Point{0, 0};

  state_machine = std::make_unique<CombatPhaseSolver>(
      attacker, main_item, items, defenders, splashes, target_positions, defender, def_item, script_, total_rounds_,
      [this](const PlaybackList& records) { set_stats(records); });
  SimpleCombat::state = arena_ ? "arena_init" : "init";
  bg_black_progress = arena_ ? 0 : 1;

  left_hp_bar = std::make_unique<hud::CombatHealthBar>(*left);
  right_hp_bar = std::make_unique<hud::CombatHealthBar>(*right);
  setup_dark();
  setup_ui();
  focus_right = attacker_right;
  setup_pan();
  setup_shake();
  llast_gauge = left->get_guard_gauge();
  rlast_gauge = right->get_guard_gauge();

  BattleAnimationMaker& maker = battle_animation_maker();
  left_battle_anim = maker.get_battle_anim(*left, left_item.get(), distance, nullptr, false, true);
  right_battle_anim = maker.get_battle_anim(*right, right_item.get(), distance, nullptr, false, true);
  if (db().constants.is_on("pairup")) {
    const auto partner_of = [&](const UnitPtr& unit, const ItemPtr& other_item) -> std::pair<UnitPtr, ItemPtr> {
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
  set_stats(PlaybackList{});
}

AnimationCombat::~AnimationCombat() = default;

// --- pacing ---

void AnimationCombat::set_state(std::string name) { SimpleCombat::state = std::move(name); }

bool AnimationCombat::all_done() const {
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim && !(*anim)->done()) return false;
  return true;
}

bool AnimationCombat::mains_done() const {
  return (!left_battle_anim || left_battle_anim->done()) && (!right_battle_anim || right_battle_anim->done());
}

bool AnimationCombat::ui_hidden() const { return truthy(game_.game_vars.get("_hide_ui")); }

bool AnimationCombat::update() {
  std::string& step = SimpleCombat::state;
  const std::string before = step;
  const std::int64_t now = engine::get_time();
  const std::int64_t elapsed = now - last_update;
  const bool hidden = ui_hidden();

  if (step == "init") {
    start_combat();
    if (attacker) attacker->sprite().change_state("combat_attacker");
    if (defender) defender->sprite().change_state("combat_defender");
    if (game_.cursor) game_.cursor->set_pos(view_pos);
    if (!skip_) game_.state().change("move_camera");
    set_stats(playback);
    set_state("red_cursor");
  } else if (step == "red_cursor") {
    if (elapsed > kCursorMs || skip_) {
      if (game_.cursor) game_.cursor->hide();
      if (game_.highlight)
        if (ReachPainter* painter = game_.highlight->reach_painter()) painter->remove_all_highlights();
      set_state("fade_in");
    }
  } else if (step == "fade_in") {
    viewbox_ = build_viewbox(static_cast<double>(elapsed));
    if (elapsed > kZoomMs) {
      viewbox_ = build_viewbox(kZoomMs);
      pair_battle_animations(kEntranceFrames);
      if (attacker) attacker->sprite().change_state("selected");
      set_state("entrance");
    }
  } else if (step == "entrance") {
    const double fraction = std::min(1.0, static_cast<double>(elapsed) / kTenFrames);
    platform_offset = fraction;
    if (!hidden) bar_offset = name_offset = fraction;
    if (elapsed > kTenFrames || skip_) {
      platform_offset = 1;
      if (!hidden) bar_offset = name_offset = 1;
      if (battle_background) battle_background->fade_in(static_cast<int>(kTwentyFiveFrames));
      set_state("init_pause");
    }
  } else if (step == "arena_init") {
    start_combat();
    set_stats(playback);
    pair_battle_animations(0);
    platform_offset = 1;
    if (!hidden) bar_offset = name_offset = 1;
    set_state("arena_fade_in");
  } else if (step == "arena_fade_in") {
    bg_black_progress = std::min(1.0, static_cast<double>(elapsed) / kTenFrames);
    if (elapsed > kTenFrames || skip_) {
      bg_black_progress = 1;
      set_state("init_pause");
    }
  } else if (step == "init_pause") {
    if (elapsed > kTwentyFiveFrames || skip_) {
      if (battle_background) battle_background->fade_in(0);
      start_event(true);
      set_state("battle_music");
    }
  } else if (step == "battle_music") {
    start_battle_music();
    bool transformed = false;
    for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
      if (*anim && (*anim)->is_transform()) {
        (*anim)->initiate_transform();
        transformed = true;
      }
    set_state(transformed ? "transform" : "pre_proc");
  } else if (step == "transform") {
    if (all_done()) {
      BattleAnimationMaker& maker = battle_animation_maker();
      const auto normal = [&](std::shared_ptr<BattleAnimation>& anim, const UnitPtr& unit, ItemObject* item) {
        if (anim && anim->is_transform() && unit)
          if (auto fresh = maker.get_battle_anim(*unit, item, distance)) anim = std::move(fresh);
      };
      normal(left_battle_anim, left, left_item.get());
      normal(right_battle_anim, right, right_item.get());
      if (left_partner) normal(lp_battle_anim, left_partner, left_partner->get_weapon().get());
      if (right_partner) normal(rp_battle_anim, right_partner, right_partner->get_weapon().get());
      pair_battle_animations(0);
      set_state("pre_proc");
    }
  } else if (step == "pre_proc") {
    if (mains_done() && proc_icons.empty()) {
      if (!next_pre_proc()) {
        proc_memory().clear();
        set_state("begin_phase");
      }
    }
  } else if (step == "begin_phase") {
    if (!begin_phase()) return false;
  } else if (step == "combat_effect") {
    const bool playing = (left_battle_anim && left_battle_anim->effect_playing()) ||
                         (right_battle_anim && right_battle_anim->effect_playing());
    if (!playing && elapsed > kEffectMs) {
      if (playback.contains("attack_proc")) set_up_proc_animation("attack_proc");
      else if (playback.contains("defense_proc")) set_up_proc_animation("defense_proc");
      else {
        proc_memory().clear();
        set_up_combat_animation();
      }
    }
  } else if (step == "attack_proc" || step == "defense_proc") {
    if (mains_done() && proc_icons.empty()) {
      if (step == "attack_proc" && playback.contains("attack_proc")) set_up_proc_animation("attack_proc");
      else if (playback.contains("defense_proc")) set_up_proc_animation("defense_proc");
      else {
        proc_memory().clear();
        set_up_combat_animation();
      }
    }
  } else if (step == "anim") {
    // A strike that changed no hit points (a miss) has no "hp_change" step
    // to let the pose go on past its wait for the hit; it goes on here.
    if (committed_ && !resumed_ && current_battle_anim && !current_battle_anim->done() &&
        current_battle_anim->can_proceed()) {
      current_battle_anim->resume();
      resumed_ = true;
    }
    if (all_done()) {
      // A pose that ended without its hit command still commits its phase.
      if (!committed_) {
        commit_phase();
        handle_playback(false);
      }
      if (SimpleCombat::state == "anim") set_state("end_phase");
    }
  } else if (step == "combat_hit") {
    clean_up_deaths();
    const Actors actors = get_actors();
    if (actors.unit && actors.item && actors.anim)
      if (auto effect = item_system::on_hit_effect(actors.unit.get(), actors.item.get(), actors.target.get(),
                                                   actors.target_item.get(), "attack"))
        if (auto anim = actors.anim->get_effect(*effect, false, "Effect")) actors.anim->add_effect(std::move(anim));
    set_state("hp_change");
  } else if (step == "hp_change") {
    const bool bars_done = left_hp_bar->done() && right_hp_bar->done();
    if (elapsed > kTwentySevenFrames && bars_done && (!current_battle_anim || current_battle_anim->can_proceed())) {
      if (current_battle_anim) current_battle_anim->resume();
      resumed_ = true;
      if (!delay_death_) start_dying();
      set_state("anim");
    }
  } else if (step == "end_phase") {
    end_phase();
    set_state("begin_phase");
  } else if (step == "delayed_death") {
    start_dying();
    set_state("anim_delayed_death");
  } else if (step == "anim_delayed_death") {
    if (all_done()) {
      delay_death_ = false;
      set_state("end_combat");
    }
  } else if (step == "end_combat") {
    if (mains_done()) {
      focus_exp();
      move_camera();
      set_state("exp_pause");
    }
  } else if (step == "exp_pause") {
    if (elapsed > kTwentySevenFrames || skip_) {
      std::shared_ptr<ExpHost> host = weak_from_this().lock();
      // Not shared (a test's own duel): the experience screen borrows it.
      if (!host) host = std::shared_ptr<ExpHost>(std::shared_ptr<void>(), static_cast<ExpHost*>(this));
      clean_up1(host);
      set_state("exp_wait");
    }
  } else if (step == "exp_wait") {
    set_state("revert_transform");
  } else if (step == "revert_transform") {
    if (!skip_) revert_transforms();
    set_state("fade_out_wait");
  } else if (step == "fade_out_wait") {
    if (elapsed > kLeaveMs || skip_) {
      if (!arena_) {
        for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
          if (*anim) (*anim)->finish();
        if (battle_background) battle_background->fade_out(static_cast<int>(exit_time()));
      }
      set_state(arena_ ? "arena_out" : "name_tags_out");
    }
  } else if (step == "name_tags_out") {
    const double gone = std::min(1.0, static_cast<double>(elapsed) / static_cast<double>(exit_time()));
    if (!hidden) name_offset = 1 - gone;
    if (elapsed > exit_time()) {
      if (!hidden) name_offset = 0;
      set_state("all_out");
    }
  } else if (step == "all_out") {
    const double gone = std::min(1.0, static_cast<double>(elapsed) / static_cast<double>(exit_time()));
    platform_offset = 1 - gone;
    if (!hidden) bar_offset = 1 - gone;
    if (elapsed > exit_time()) {
      platform_offset = 0;
      if (!hidden) bar_offset = 0;
      set_state("fade_out");
    }
  } else if (step == "fade_out") {
    viewbox_ = build_viewbox(static_cast<double>(kZoomMs - elapsed));
    if (elapsed > kZoomMs) {
      viewbox_ = build_viewbox(0);
      finish_music();
      clean_up2();
      release_animations();
      end_skip();
      return true;
    }
  } else if (step == "arena_out") {
    bg_black_progress = 1 - std::min(1.0, static_cast<double>(elapsed) / static_cast<double>(exit_time()));
    if (elapsed > exit_time()) {
      bg_black_progress = 0;
      finish_music();
      clean_up2();
      release_animations();
      end_skip();
      return true;
    }
  }

  if (SimpleCombat::state != before) {
    QV_DEBUG("New Animation Combat State: {}", SimpleCombat::state);
    last_update = now;
  }
  left_hp_bar->update(skip_);
  right_hp_bar->update(skip_);
  update_anims();
  return false;
}

void AnimationCombat::skip() {
  skip_ = true;
  battle_animation_maker().set_battle_anim_speed(kSkipSpeed);
}

void AnimationCombat::end_skip() {
  skip_ = false;
  battle_animation_maker().set_battle_anim_speed(1);
}

std::optional<engine::Rect> AnimationCombat::viewbox() const {
  if (!viewbox_) return std::nullopt;
  return engine::Rect{viewbox_->x, viewbox_->y, viewbox_->width, viewbox_->height};
}

duel::ViewBox AnimationCombat::build_viewbox(double time_ms) const {
  const Vec2 camera = game_.camera ? Vec2(game_.camera->get_x(), game_.camera->get_y()) : Vec2();
  return duel::build_viewbox(time_ms, Vec2(view_pos.x, view_pos.y), camera);
}

Point AnimationCombat::screen_position(const UnitPtr& unit) const {
  if (!unit || !unit->position) return kScreenCentreTile;
  const double cx = game_.camera ? game_.camera->get_x() : 0;
  const double cy = game_.camera ? game_.camera->get_y() : 0;
  return {static_cast<int>((unit->position->x - cx) * 16), static_cast<int>((unit->position->y - cy) * 16)};
}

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
  if (!state_machine->get_state()) {
    QV_DEBUG("End Combat");
    if (delay_death_) {
      set_state("delayed_death");
      handle_combat_death();
    } else {
      set_state("end_combat");
    }
    actions.clear();
    playback = PlaybackList{};
    return false;
  }
  std::tie(actions, playback) = state_machine->do_phase();
  for (const PlaybackBrush& record : playback) full_playback.append(record);
  committed_ = false;
  resumed_ = false;
  if (actions.empty() && playback.empty()) {
    QV_DEBUG("Set Up Next State");
    state_machine->setup_next_state();
    return false;
  }
  const Actors actors = get_actors();
  current_battle_anim = actors.anim;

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
        set_state("combat_effect");
        return true;
      }
    }
  }
  if (playback.contains("attack_proc")) set_up_proc_animation("attack_proc");
  else if (playback.contains("defense_proc")) set_up_proc_animation("defense_proc");
  else {
    proc_memory().clear();
    set_up_combat_animation();
  }
  return true;
}

void AnimationCombat::end_phase() {
  const auto track = [](int& copy, const UnitPtr& unit) {
    if (unit && copy != unit->get_guard_gauge()) copy += unit->get_gauge_inc();
  };
  track(llast_gauge, left);
  track(rlast_gauge, right);
}

void AnimationCombat::set_up_combat_animation() {
  set_state("anim");
  const Actors actors = get_actors();
  current_battle_anim = actors.anim;
  BattleAnimation* anim = actors.anim;
  const bool boss_crit = special_boss_crit(actors.target.get(), false);
  const auto pose = duel::choose_pose(playback, boss_crit,
                                      [anim](std::string_view name) { return anim && anim->has_pose(name); });
  if (anim && pose) anim->start_anim(*pose);
  focus_right = actors.slot == duel::Slot::right_main || actors.slot == duel::Slot::right_partner;
  move_camera();
}

bool AnimationCombat::special_boss_crit(const UnitObject* target, bool after_attack) const {
  if (!target) return false;
  const std::vector<std::string> tags = target->tags();
  const duel::BossCheck check{db().constants.is_on("boss_crit"),
                              std::find(tags.begin(), tags.end(), "Boss") != tags.end(), target->get_hp()};
  return duel::special_boss_crit(playback, check, after_attack);
}

// --- the strike ---

void AnimationCombat::apply_actions() {
  for (const std::shared_ptr<Action>& made : actions) action::apply(made);
}

void AnimationCombat::commit_phase() {
  if (committed_) return;
  committed_ = true;
  apply_actions();
  state_machine->setup_next_state();
}

void AnimationCombat::start_hit(bool sound, bool miss) {
  commit_phase();
  handle_playback(sound);
  if (miss) miss_anim();
}

void AnimationCombat::spell_hit() {
  commit_phase();
  handle_playback(true);
  const bool damaging = playback.contains("damage_hit") || playback.contains("damage_crit");
  if (!damaging && !playback.contains("heal_hit")) {
    if (current_battle_anim) current_battle_anim->resume();
  }
  if (get_damage() <= 0 && damaging) no_damage();
}

void AnimationCombat::handle_playback(bool sound) {
  const Actors actors = get_actors();
  for (const PlaybackBrush& record : playback) {
    switch (record.kind()) {
      case PlaybackKind::DamageHit:
      case PlaybackKind::DamageCrit:
      case PlaybackKind::HealHit:
        last_update = engine::get_time();
        set_state("combat_hit");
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
        if (!sound || !name.is_string() || truthy(record.value("map_only"))) break;
        static std::mt19937 coin_flips{std::random_device{}()};
        const int coin = std::uniform_int_distribution<int>(0, 1)(coin_flips);
        for (const std::string& played :
             duel::hit_sounds(name.as_string(), special_boss_crit(actors.target.get(), true), coin))
          get_sound_thread().play_sfx(played);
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
  for (int idx = 0; idx < length; ++idx)
    damage_numbers.push_back(std::make_unique<widgets::DamageNumber>(plan->digits[static_cast<std::size_t>(idx)], idx,
                                                                     length, std::any(plan->left), plan->colour));
}

int AnimationCombat::get_damage() const { return duel::phase_damage(playback); }

void AnimationCombat::shake() {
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
  if (unit == right) focus_right = true;
  else if (unit == left) focus_right = false;
}

void AnimationCombat::pan_back() {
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
  if (attacker->team == "player") focus_on(attacker);
  else if (defender && defender->team == "player") focus_on(defender);
}

std::string AnimationCombat::left_team() const { return left->team; }
std::string AnimationCombat::right_team() const { return right->team; }

std::string AnimationCombat::get_color(const std::string& team) const {
  const std::shared_ptr<TeamObject>* held = game_.teams.find(team);
  return held && *held ? (*held)->combat_color : std::string("red");
}

// --- figures ---

void AnimationCombat::set_stats(const PlaybackList& records) {
  const CombatCalcs& calcs = combat_calcs();
  const bool crit_on = db().constants.is_on("crit");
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
  std::optional<CombatStats> d_stats;
  std::optional<CombatStats> d_assist;
  if (def_item && calcs.can_counterattack(*attacker, main_item.get(), *defender, def_item.get())) {
    d_stats = figures(*defender, def_item.get(), *attacker, main_item.get(), "defense", defense_info, false);
    d_assist = none;
    if (UnitPtr partner = strike_partner(defender))
      d_assist = figures(*partner, partner->get_weapon().get(), *attacker, main_item.get(), "defense", defense_info,
                         true);
  }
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
  if (get_sound_thread().battle_fade_in(*song, {.from_start = db().constants.is_on("restart_battle_music")}))
    battle_music = *song;
}

void AnimationCombat::finish_music() {
  if (!battle_music) return;
  get_sound_thread().battle_fade_back(get_sound_thread().get_current_song(),
                                      db().constants.is_on("restart_battle_music"));
  battle_music.reset();
}

// --- skill announcements ---

bool AnimationCombat::add_proc_icon(UnitObject* unit, SkillObject* skill) {
  if (!unit || !skill) return false;
  if (skill_system::get_hide_skill_icon(*unit, *skill)) return false;
  std::vector<std::string>& shown = proc_memory()[unit->nid];
  if (std::find(shown.begin(), shown.end(), skill->nid) != shown.end()) return false;
  const bool is_right = unit == right.get();
  const bool right_side = is_right || unit == strike_partner(right).get();
  const bool left_side = unit == left.get() || unit == strike_partner(left).get();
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
  if (anim)
    if (auto effect = anim->get_effect(skill->nid, false, "Attack")) anim->add_effect(std::move(effect));
  add_proc_icon(unit, skill);
}

// Takes the last record of the kind out of the phase records.
void AnimationCombat::set_up_proc_animation(std::string_view kind) {
  set_state(std::string(kind));
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < playback.size(); ++i)
    if (playback[i].nid() == kind) last = i;
  if (!last) return;
  const PlaybackBrush record = playback[*last];
  PlaybackList rest;
  for (std::size_t i = 0; i < playback.size(); ++i)
    if (i != *last) rest.append(playback[i]);
  playback = std::move(rest);
  mark_proc(record);
}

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
    for (const PlaybackBrush& record : full_playback)
      if ((record.kind() == PlaybackKind::MarkHit || record.kind() == PlaybackKind::MarkCrit ||
           record.kind() == PlaybackKind::MarkMiss) &&
          record.unit("defender") == unit.get())
        killer = record.unit("attacker");
    EventTrigger trigger{.nid = "combat_death", .unit1 = unit, .position = unit->position};
    trigger.unit2 = shared_of(game_, killer);
    if (death_event_waits_(trigger)) return true;
  }
  return false;
}

void AnimationCombat::start_dying() {
  bool someone_fell = false;
  const auto fall = [&](const UnitPtr& unit, const std::shared_ptr<BattleAnimation>& anim) {
    if (!unit || unit->get_hp() > 0) return;
    someone_fell = true;
    if (anim) anim->start_dying_animation();
  };
  fall(left, left_battle_anim);
  fall(right, right_battle_anim);
  if (someone_fell && current_battle_anim && current_battle_anim->get_state() != "dying")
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
  if (left && !left->is_dying) revert(left_battle_anim, left, left_item.get());
  if (right && !right->is_dying) revert(right_battle_anim, right, right_item.get());
  if (left_partner) revert(lp_battle_anim, left_partner, left_partner->get_weapon().get());
  if (right_partner) revert(rp_battle_anim, right_partner, right_partner->get_weapon().get());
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
    if (!first || !second || !first->position || !second->position) continue;
    first->sprite().add_animation("support_up", false);
    second->sprite().add_animation("support_up", false);
  }
}

// --- drawing (the picture is the screen's) ---

void AnimationCombat::draw(Surface& surface) { screen_.draw(*this, surface); }

}  // namespace qv
