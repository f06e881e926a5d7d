/*
 * Works through a list of units one at a time, as a small state machine in update. In processing,
 * a unit's hooks fill actions_ and playback_; a unit that can be shown moves on to start and
 * running, and another is settled on the spot. In start the playback and the actions are released
 * together, and running waits for the health bar before looking for a death. current_ holds the
 * unit across these stages and is cleared when it is done, which is what lets processing take the
 * next one.
 */
#include "engine/screens/battle/status_upkeep_state.h"

#include <array>
#include <utility>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/combat/map_health_box.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/phase_controller.h"
#include "engine/sound/sound_thread.h"

namespace qv {
namespace {

constexpr std::int64_t kShowDelayMs = 400;
constexpr std::int64_t kAfterBarMs = 800;
constexpr int kTintMs = 333;

NID upkeep_current_team(const GameState& g) { return g.phase ? g.phase->get_current() : NID("player"); }

// Parts that are missing or not numbers stay 0, so (255, "x") gives 255, 0, 0, and a value that is
// no sequence gives black.
std::array<int, 3> colour_of(const Value& value) {
  std::array<int, 3> colour{0, 0, 0};
  if (!value.is_list() && !value.is_tuple()) return colour;
  const std::vector<Value>& parts = value.items();
  for (std::size_t i = 0; i < colour.size() && i < parts.size(); ++i)
    if (parts[i].is_number()) colour[i] = static_cast<int>(parts[i].as_number());
  return colour;
}

}  // namespace

StatusUpkeepState::StatusUpkeepState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

StatusUpkeepState::~StatusUpkeepState() = default;

HookResult StatusUpkeepState::start() {
  GameState& g = game_context_.game_state();
  if (g.cursor) g.cursor->hide();
  // The list is fixed here for the whole run, so units that join the team while it plays are not
  // picked up.
  build_units(g);
  current_.reset();
  health_box_.reset();
  animations_.clear();
  stage_ = Stage::processing;
  last_update_ = wait_ms_ = 0;
  actions_.clear();
  playback_ = PlaybackList();
  return HookResult::None;
}

void StatusUpkeepState::build_units(GameState& g) {
  units_.clear();
  const NID team = upkeep_current_team(g);
  // Under initiative only the acting unit is handled, whatever its team; without one the list
  // stays empty and the state pops on its first update.
  if (game_context_.services().database().constants.is_on("initiative")) {
    if (g.initiative)
      if (auto acting = g.initiative->get_current_unit()) units_.push_back(std::move(acting));
    return;
  }
  for (const auto& unit : g.get_all_units())
    if (!unit->dead && unit->team == team) units_.push_back(unit);
  if (!game_context_.services().database().constants.is_on("pairup") && !game_context_.services().database().constants.is_on("traveler_time_decrement")) return;
  // Carried units are judged by their own team, not the carrier's. They are added at the end and
  // update takes from the end, so they come before the others.
  for (const auto& carrier : g.get_all_units()) {
    if (!carrier->traveler) continue;
    const auto partner = g.get_unit(*carrier->traveler);
    if (partner && partner->team == team) units_.push_back(partner);
  }
}

bool StatusUpkeepState::can_process(const GameState& g, const UnitObject& unit) const {
  // A carried unit has no position of its own but still counts while its rescuer's position can be
  // found.
  return unit.position.has_value() || g.get_rescuers_position(unit).has_value();
}

void StatusUpkeepState::run_hooks(UnitObject& unit) {
  // Both lists are emptied first, or the previous unit's effects would be applied again to this
  // one.
  actions_.clear();
  playback_ = PlaybackList();
  const bool upkeep = is_upkeep();
  // Skills add their actions before items and abilities do, and apply_actions keeps that order.
  if (upkeep) skill_system::on_upkeep(actions_, playback_, unit);
  else skill_system::on_endstep(actions_, playback_, unit);
  for (const auto& item : get_all_items_and_abilities(unit)) {
    if (upkeep) item_system::on_upkeep(actions_, playback_, &unit, item.get());
    else item_system::on_endstep(actions_, playback_, &unit, item.get());
  }
}

HookResult StatusUpkeepState::update() {
  GameState& g = game_context_.game_state();
  if (health_box_) health_box_->update();
  const std::int64_t now = context().get_time();
  switch (stage_) {
    case Stage::processing: {
      if (!current_ && !units_.empty()) {
        current_ = units_.back();
        units_.pop_back();
      }
      // Still no unit means the list is used up. The marker goes in before the pop, and only for
      // the start-of-phase run.
      if (!current_) {
        if (is_upkeep()) action::apply(std::make_shared<MarkPhase>(upkeep_current_team(g)));
        g.state().back();
        return HookResult::Repeat;
      }
      run_hooks(*current_);
      // Playback alone is not enough: a carried unit has no tile to show, so its playback is
      // dropped and only its actions are applied below.
      if (!playback_.empty() && current_->position) {
        // The cursor is placed on the unit before the camera state is pushed, and play_playback
        // later takes the spot for its animations from the cursor.
        if (g.cursor) g.cursor->set_pos(*current_->position);
        g.state().change("move_camera");
        current_->sprite().change_state("selected");
        // The box is made before the actions are applied, so it is already there when the hit
        // points change.
        health_box_ = controller_factory().make_health_box(current_);
        stage_ = Stage::start;
        last_update_ = now;
        return HookResult::None;
      }
      if (!actions_.empty() && can_process(g, *current_)) {
        apply_actions();
        check_death(g);
      }
      current_.reset();
      // Repeat goes straight on to the next unit without waiting for another frame.
      return HookResult::Repeat;
    }
    case Stage::start:
      // The comparison is strict: at 400 ms the unit still waits, at 401 ms its effects play.
      if (now - last_update_ > kShowDelayMs) {
        play_playback();
        apply_actions();
        // The box is updated after the actions and before its time is read, so the wait reflects
        // the changed hit points. If the bar needs 500 ms, wait_ms_ becomes 1300.
        if (health_box_) health_box_->update();
        stage_ = Stage::running;
        last_update_ = now;
        wait_ms_ = (health_box_ ? health_box_->get_time_for_change() : 0) + kAfterBarMs;
      }
      return HookResult::None;
    case Stage::running:
      if (now - last_update_ > wait_ms_) {
        // The death check reads current_, so it has to come before the reset.
        check_death(g);
        current_.reset();
        stage_ = Stage::processing;
      }
      return HookResult::None;
  }
  return HookResult::None;
}

void StatusUpkeepState::apply_actions() {
  for (const auto& action : actions_) action::apply(action);
}

void StatusUpkeepState::play_playback() {
  GameState& g = game_context_.game_state();
  for (const PlaybackBrush& record : playback_) {
    switch (record.kind()) {
      case PlaybackKind::UnitTintAdd:
      case PlaybackKind::UnitTintSub:
        if (UnitObject* unit = record.unit("unit"))
          unit->sprite().begin_flicker(kTintMs, colour_of(record.value("color")),
                                       record.kind() == PlaybackKind::UnitTintAdd ? "add" : "sub");
        break;
      case PlaybackKind::CastSound:
      case PlaybackKind::HitSound:
        if (record.value("sound").is_string()) game_context_.services().sound().play_sfx(record.value("sound").as_string());
        break;
      case PlaybackKind::CastAnim: {
        const Value& nid = record.value("anim");
        const MapAnimationPrefab* anim = nid.is_string() ? game_context_.services().resources().animations.get(nid.as_string()) : nullptr;
        // The animation sits on the cursor's tile, not on a unit named by the record; with no
        // cursor it is skipped.
        const std::optional<Point> at = g.cursor ? g.cursor->get_position() : std::nullopt;
        if (anim && at) animations_.push_back(std::make_unique<MapAnimation>(*anim, Vec2(at->x, at->y)));
        break;
      }
      case PlaybackKind::DamageNumbers: {
        const Value& damage = record.value("damage");
        UnitObject* unit = record.unit("unit");
        // Zero damage shows no number.
        if (unit && damage.is_int() && damage.as_int() != 0)
          unit->sprite().add_damage_number(static_cast<int>(damage.as_int()));
        break;
      }
      default:
        break;
    }
  }
}

// Needs current_ to be set and the actions to be applied already, since it judges the unit by its
// present hit points. A survivor's sprite goes back to "normal", which ends the "selected" pose
// given in update.
void StatusUpkeepState::check_death(GameState& g) {
  UnitObject& unit = *current_;
  if (unit.get_hp() > 0) {
    unit.sprite().change_state("normal");
    return;
  }
  // A dying passenger is first separated from its carrier at the carrier's tile, before the death
  // is started. A carrier that is itself off the map is left alone.
  if (const auto carrier = g.get_rescuer(unit); carrier && carrier->position)
    action::execute(std::make_shared<Separate>(g, carrier, current_, carrier->position));
  if (g.death) g.death->should_die(unit);
  g.state().change("dying");
  // Through the runner, unlike a combat's kill records, so a rewind past
  // the death takes the record back too.
  action::apply(std::make_shared<UpdateRecords>("death", Value::list({Value(), Value(unit.nid)})));
  if (g.events) g.events->trigger(EventTrigger{.nid = "unit_death", .unit1 = current_, .position = unit.position});
  skill_system::on_death(unit);
}

Surface StatusUpkeepState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  GameState& g = game_context_.game_state();
  const Vec2 camera = g.camera ? Vec2(g.camera->get_x(), g.camera->get_y()) : Vec2(0, 0);
  // Each animation is advanced once per draw, and those that report they are finished are removed
  // before the rest are painted.
  std::erase_if(animations_, [](const std::unique_ptr<MapAnimation>& anim) { return anim->update(); });
  // The negated camera position turns map coordinates into screen coordinates.
  for (const auto& anim : animations_) anim->draw(surface, Vec2(-camera.x, -camera.y));
  if (health_box_) health_box_->draw(surface);
  return surface;
}

}  // namespace qv
