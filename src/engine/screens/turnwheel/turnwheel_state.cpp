/*
 * Runs the rewind as a screen over the live map. begin() stops the log's recording and prepares
 * its groups and the display, take_input() steps the log, and confirm() or back_out() starts the
 * countdown transition_out, which update() runs down before close() changes the state stack. end()
 * reverses what begin() did to the recording and the music volume, so the two must stay paired.
 * During the confirmation flash darken() and lighten() just move a target, and draw_veil() follows
 * it one level per frame.
 */
#include "engine/screens/turnwheel/turnwheel_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "data/resources/resources.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/markers.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/named_particle_systems.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/screen_registration.h"
#include "engine/sound/sound_thread.h"
#include "utilities/constants.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {

constexpr int kConfirmFrames = 60;
constexpr int kBackOutFrames = 24;
// Width in pixels of the strip along each screen side where a SELECT with the mouse steps the
// wheel.
constexpr int kEdge = 16;
// The veil has levels 0 (clear) to 8 (black). With steps of 4, two calls of darken() ask for full
// black.
constexpr int kFullBlack = 8;
constexpr int kDarkStep = 4;

bool contains(const std::vector<std::string>& directions, std::string_view a, std::string_view b) {
  return std::any_of(directions.begin(), directions.end(), [&](const std::string& d) { return d == a || d == b; });
}

// The lock in force with the pointer at `index`: the newest lock at or
// below it (stepping sets the log's lock so), else unlocked.
bool locked_at(const ActionLog& log, int index) {
  // An index past the end is cut to the last action. Index -1, the position before the first
  // action, skips the loop and counts as unlocked.
  for (int i = std::min(index, static_cast<int>(log.actions.size()) - 1); i >= 0; --i)
    if (const auto* lock = dynamic_cast<const LockTurnwheel*>(log.actions[static_cast<std::size_t>(i)].get()))
      return lock->lock;
  return false;
}

// Whether a step can stop where the log is turned back and unlocked. A
// turn stops before its start marker and, when it has one, at its end
// marker; a phase at its marker; the trailing actions are no stop.
bool has_confirmable_position(const ActionLog& log) {
  const int last = static_cast<int>(log.actions.size()) - 1;
  // With the pointer on the last action nothing is turned back, so that position does not count.
  // In a log of 10 actions, 8 can qualify and 9 cannot.
  const auto confirmable = [&](int index) { return index < last && !locked_at(log, index); };
  for (const ActionLog::Group& group : log.action_groups) {
    if (const auto* move = std::get_if<ActionLog::MoveGroup>(&group)) {
      // A turn that begins at action 4 is tested at 3. An end of 0 means that the turn has no end
      // marker, so it must not be tested as a position.
      if (confirmable(move->begin - 1) || (move->end != 0 && confirmable(move->end))) return true;
    } else if (const auto* phase = std::get_if<ActionLog::PhaseGroup>(&group)) {
      if (confirmable(phase->action_index)) return true;
    }
  }
  return false;
}

// A number variable as a number; nothing when absent or not a number.
std::optional<double> number_var(const PrimitiveCounter& vars, std::string_view key) {
  const Value value = vars.get(key, Value());
  if (!value.is_number()) return std::nullopt;
  return value.as_number();
}

}  // namespace

std::array<FlowerLaunch, 96> warp_flower_launches() {
  constexpr double kSpeeds[] = {0.5, 1.0, 2.0, 2.5, 3.5, 4.0};
  std::array<FlowerLaunch, 96> launches;
  // Six speeds times 16 flowers fill the 96 places exactly, so another speed needs a larger array
  // here and in the header. Flower 4 leaves at pi/2 in the faster rings and at 9 pi/16 in the
  // slowest.
  std::size_t i = 0;
  for (std::size_t s = 0; s < std::size(kSpeeds); ++s)
    for (int n = 0; n < 16; ++n) {
      // The slowest ring sits between the others' petals.
      const double angle = n * std::numbers::pi / 8 + (s == 0 ? std::numbers::pi / 16 : 0.0);
      launches[i++] = {angle, kSpeeds[s]};
    }
  return launches;
}

TurnwheelState::TurnwheelState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

ActionLog& TurnwheelState::action_log() const { return game_context_.game_state().action_log(); }

HookResult TurnwheelState::begin() {
  fluid.reset_on_change_state();
  GameState& g = game_context_.game_state();
  // A later begin() repeats just the input reset, the recording stop and the volume change; the
  // groups, the position and the flags stay as they were.
  const bool first = !opened_;
  if (first) {
    g.level_vars.set("_resurrect", Value::set());
    Value& memory = context().memory();
    force = memory.get("force_turnwheel").truthy();
    activated_by_player = !memory.get("event_turnwheel").truthy();
    // Cleared once read, so that a later opening which sets neither flag is not taken as forced or
    // as an event's.
    memory.set_item(Value("force_turnwheel"), Value(false));
    memory.set_item(Value("event_turnwheel"), Value(false));
    g.game_vars.set("turnwheel_starting_turn", Value(g.turncount));
    mouse_indicator_.emplace();
    // A death still playing out is applied now, so that the log holds its
    // Die before the groups are built and the wheel can undo it.
    if (g.death)
      for (const auto& unit : g.units())
        if (unit->is_dying) g.death->force_death(*unit);
  }
  // Comes after the forced deaths, which the log still has to record, and before any stepping,
  // which must not add actions of its own.
  action_log().stop_recording();
  if (first) game_context_.sound().play_sfx("TurnwheelIn2");
  // A volume of 0.4 plays as 0.2 until end() restores it. end() must have run before begin() does
  // so again, or the halved volume would be kept as the normal one.
  normal_volume = game_context_.sound().get_music_volume();
  game_context_.sound().set_music_volume(normal_volume / 2);
  if (!first) return HookResult::None;

  if (Surface image = game_context_.services().sprites().get("focus_fade", "")) bg.emplace(std::move(image), true);
  std::vector<std::string> lines = action_log().set_up();
  display.emplace(g, std::move(lines), g.turncount);
  // Worked out once, after set_up() has prepared the log, and kept for trapped().
  has_confirmable_position_ = has_confirmable_position(action_log());
  transition_out = 0;
  turnwheel_activated = false;
  darken_background = 0;
  target_dark = 0;
  end_effect.reset();
  warp_particles.reset();
  // Starting as FORWARD makes the first move_back() take the turning step too.
  last_direction = Direction::FORWARD;
  opened_ = true;
  return HookResult::None;
}

HookResult TurnwheelState::take_input(std::string_view event) {
  fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  // Once the screen is closing, input does nothing, so a second SELECT cannot finalize the log or
  // spend a use again.
  if (transition_out > 0) return HookResult::None;

  // Forward wins if opposite directions arrive together. The step comes before the SELECT test, so
  // a SELECT in the same frame is judged at the new position.
  if (contains(directions, "DOWN", "RIGHT")) move_forward();
  else if (contains(directions, "UP", "LEFT")) move_back();

  if (event == "SELECT") {
    // A SELECT in an edge strip is a step and must not also confirm, so this test comes first.
    if (check_mouse_position()) return HookResult::None;
    // Where the log cannot be used, SELECT leaves the wheel as BACK does, provided that nothing
    // forces it and no lock holds.
    if (action_log().can_use()) confirm();
    else if (!force && !action_log().locked) back_out();
    else refuse();
  } else if (event == "BACK") {
    // The lock is not asked here: backing out replays everything, so it may start from a locked
    // position.
    if (!force) back_out();
    else refuse();
  }
  return HookResult::None;
}

bool TurnwheelState::check_mouse_position() {
  const std::optional<engine::Point> mouse = game_context_.services().input().get_real_mouse_position();
  if (!mouse) return false;
  // The sides are tested before top and bottom, which settles the corners: top right steps
  // forward, bottom left steps back.
  if (mouse->x <= kEdge) move_back();
  else if (mouse->x >= WINWIDTH - kEdge) move_forward();
  else if (mouse->y <= kEdge) move_back();
  else if (mouse->y >= WINHEIGHT - kEdge) move_forward();
  else return false;
  return true;
}

void TurnwheelState::move_forward() {
  game_context_.sound().play_sfx("Select 1");
  ActionLog& log = action_log();
  ActionLog::StepLines old_message;
  // Both directions share the position they stop at: turning round first
  // takes the step that re-establishes it.
  if (last_direction == Direction::BACKWARD) {
    log.current_unit.reset();
    old_message = log.forward();
  }
  ActionLog::StepLines message = log.forward();
  // If the second step gave no lines, those of the turning step are shown; if neither gave any,
  // the display keeps its text.
  if (!message) message = std::move(old_message);
  if (message && display) display->change_text(std::move(*message), game_context_.game_state().turncount);
  last_direction = Direction::FORWARD;
}

void TurnwheelState::move_back() {
  game_context_.sound().play_sfx("Select 2");
  ActionLog& log = action_log();
  ActionLog::StepLines old_message;
  if (last_direction == Direction::FORWARD) {
    log.current_unit.reset();
    old_message = log.backward();
  }
  ActionLog::StepLines message = log.backward();
  if (!message) message = std::move(old_message);
  if (message && display) display->change_text(std::move(*message), game_context_.game_state().turncount);
  // Set even when neither step gave lines, so the next move_forward() still counts as a change of
  // direction.
  last_direction = Direction::BACKWARD;
}

void TurnwheelState::confirm() {
  game_context_.sound().play_sfx("TurnwheelOut");
  action_log().finalize();
  transition_out = kConfirmFrames;
  if (display) display->fade_out();
  turnwheel_effect();
  if (bg) bg->fade_out();
  turnwheel_activated = true;
  GameState& g = game_context_.game_state();
  // A count of 3 becomes 2. The unlimited -1, a 0 reached through the debug setting and an absent
  // variable are left alone.
  if (const std::optional<double> uses = number_var(g.game_vars, "_current_turnwheel_uses"); uses && *uses > 0)
    g.game_vars.set("_current_turnwheel_uses", Value(static_cast<std::int64_t>(*uses) - 1));
}

// turnwheel_activated stays false on this path, so close() leaves the pending events alone and
// fires no trigger.
void TurnwheelState::back_out() {
  action_log().reset();
  transition_out = kBackOutFrames;
  if (display) display->fade_out();
  if (bg) bg->fade_out();
}

// Does not look at the present position: if the opening found a confirmable one anywhere, the
// forced wheel refuses and the player has to step there.
bool TurnwheelState::trapped() const {
  return force && (action_log().action_groups.empty() || !has_confirmable_position_);
}

void TurnwheelState::refuse() {
  if (trapped()) {
    QV_WARNING("The forced turnwheel has no position that can be confirmed; leaving it with nothing changed");
    back_out();
    return;
  }
  game_context_.sound().play_sfx("Error");
}

HookResult TurnwheelState::update() {
  if (transition_out > 0) {
    // Set to 60, the countdown closes the screen on the 60th update. At 0 this block is no longer
    // entered, so close() is not called again.
    --transition_out;
    if (transition_out == 0) close();
  }
  if (warp_particles) warp_particles->update();
  if (end_effect) end_effect->update();
  return HookResult::None;
}

void TurnwheelState::close() {
  GameState& g = game_context_.game_state();
  StateMachine& stack = context().state();
  if (activated_by_player) {
    // This screen and the option menu beneath it.
    stack.back();
    stack.back();
  } else {
    stack.clear();
    stack.change("free");
    if (g.phase) g.phase->set_player();
  }
  if (turnwheel_activated && g.events) {
    // Clearing comes before the trigger; the other way round it would drop the new event as well.
    g.events->clear();
    EventTrigger trigger;
    trigger.nid = "on_turnwheel";
    g.events->trigger(trigger);
  }
}

// The flash needs its effect, a palette and a built animation, and is left out if one is absent.
// The flower burst starts either way.
void TurnwheelState::turnwheel_effect() {
  Resources& res = game_context_.services().resources();
  const EffectAnimation* effect = res.combat_effects.get("TurnwheelFlash");
  if (effect && !effect->palettes.empty()) {
    const auto& [palette_name, palette_nid] = effect->palettes.front();
    if (const Palette* palette = res.combat_palettes.get(palette_nid)) {
      end_effect = battle_animation_maker().get_effect_anim(*effect, palette_name, *palette, nullptr, nullptr);
      if (end_effect) {
        // Pairing makes this screen the animation's owner, the receiver of darken() and lighten(),
        // before the animation starts.
        end_effect->pair(*this, nullptr, true, false);
        end_effect->start_anim("Attack");
      }
    }
  }
  initiate_warp_flowers();
}

void TurnwheelState::initiate_warp_flowers() {
  constexpr Vec2 kCenter{WINWIDTH / 2.0, WINHEIGHT / 2.0};
  warp_particles = create_warp_flower_system(false);
  // Speed is passed before angle, the reverse of the field order in FlowerLaunch.
  for (const FlowerLaunch& launch : warp_flower_launches())
    warp_particles->add_particle(kCenter, launch.speed, launch.angle);
}

void TurnwheelState::darken() { target_dark = std::min(target_dark + kDarkStep, kFullBlack); }

void TurnwheelState::lighten() { target_dark = std::max(target_dark - kDarkStep, 0); }

// The order sets the layers: the veil covers the map, the background and the display, while the
// mouse indicator, the flowers and the flash stay visible over it.
Surface TurnwheelState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (bg) bg->draw(surface);
  if (display) display->draw(surface);
  draw_veil(surface);
  if (mouse_indicator_) mouse_indicator_->draw(surface);
  if (warp_particles) warp_particles->draw(surface);
  if (end_effect) end_effect->draw(surface);
  return surface;
}

void TurnwheelState::draw_veil(Surface& surface) {
  // Both have to be 0: with the target back at 0 but the level still above it, the veil must go on
  // fading.
  if (darken_background == 0 && target_dark == 0) return;
  // The picture is rebuilt when the level changes, not on each frame. Level 0 gives a translucency
  // of 1 (clear), level 2 gives 0.75 and level 8 gives 0 (black).
  if (!veil_ || veil_level_ != darken_background) {
    if (const Surface black = game_context_.services().sprites().get("bg_black", ""))
      veil_ = image_mods::make_translucent(black, 1 - darken_background / static_cast<double>(kFullBlack));
    veil_level_ = darken_background;
  }
  if (veil_) engine::blit(surface, veil_, {0, 0});
  // Drawing itself moves the level, after the blit. From 0 to a target of 8 takes eight drawn
  // frames, and the ninth shows full black.
  if (darken_background < target_dark) ++darken_background;
  else if (darken_background > target_dark) --darken_background;
}

void TurnwheelState::end() {
  GameState& g = game_context_.game_state();
  // Stepping through the log can leave units in other places, so the threat boundary is reset.
  if (g.boundary) g.boundary->reset();
  game_context_.sound().set_music_volume(normal_volume);
  action_log().start_recording();
}

void register_turnwheel_states(StateRegistry& registry, GameContext& context) {
  register_screen<TurnwheelState>(registry, "TurnwheelState", context);
}

}  // namespace qv
