#pragma once
// The board fixture with what moving units need to be watched: a sprite
// that records every change, the sound rig in place of the program's sound
// controller (its mixer lists the effects played), a hand-stepped frame
// clock, an event queue whose triggers answer as told, and the action
// classes of the movement and turn families registered.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/engine_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/actions/action_log.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/objects/flicker_clearing.h"
#include "engine/objects/unit_sprite.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/conditions.h"
#include "engine/sound/sound_thread.h"
#include "engine/sound/sound_rig.h"

namespace qv::test {

class RecordingUnitSprite final : public UnitSprite, public ClearsFlicker {
 public:
  void change_state(std::string_view s, std::string_view dir) override {
    state_ = s;
    dir_ = dir;
    states.emplace_back(s);
  }
  void set_transition(std::string_view t) override { transition_ = t; }
  void set_image_state(std::string_view s) override { image_state_ = s; }
  void handle_net_position(Point v) override { facing = v; }
  std::string_view state() const override { return state_; }
  std::string_view image_state() const override { return image_state_; }
  std::string_view transition_state() const override { return transition_; }
  Point offset() const override { return offset_; }
  void set_offset(Point o) override {
    offset_ = o;
    offsets.push_back(o);
  }
  void reset() override {
    offset_ = {};
    roam_.reset();
    ++resets;
  }
  void load_sprites() override { ++loads; }
  std::optional<bool> add_animation(std::string_view nid, bool, bool contingent, double speed_adj,
                                    BlendMode tint) override {
    for (const auto& a : animations_)
      if (a.nid == nid) return false;
    animations_.push_back({std::string(nid), contingent, speed_adj, tint});
    return true;
  }
  bool remove_animation(std::string_view nid) override { return std::erase_if(animations_, [&](auto& a) { return a.nid == nid; }) > 0; }
  std::vector<UnitSpriteAnimation> animations() const override { return animations_; }
  void begin_flicker(int, std::array<int, 3>, std::string_view) override {}
  void start_flicker(int start, int total, std::array<int, 3> color, std::string_view, bool) override {
    flickers.push_back({start, total, color});
  }
  void clear_flicker() override { flickers.clear(); }
  void start_vibrate(int, int) override {}
  using UnitSprite::add_damage_number;
  void add_damage_number(int, std::string_view) override {}
  void set_roam_position(std::optional<std::pair<double, double>> p) override { roam_ = p; }
  std::optional<std::pair<double, double>> get_roam_position() const override { return roam_; }

  std::string dir() const { return dir_; }

  std::vector<std::string> states;
  std::vector<Point> offsets;
  struct Flicker {
    int start;
    int total;
    std::array<int, 3> color;
  };
  std::vector<Flicker> flickers;
  std::optional<Point> facing;
  int resets = 0;
  int loads = 0;

 private:
  std::string state_ = "normal";
  std::string dir_;
  std::string image_state_ = "passive";
  std::string transition_ = "normal";
  Point offset_{};
  std::optional<std::pair<double, double>> roam_;
  std::vector<UnitSpriteAnimation> animations_;
};

// Answers each trigger from a table by nid (absent: no event ran) and
// lists the triggers fired.
class ScriptedEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  bool trigger(const EventTrigger& t) override {
    fired.push_back(t.nid);
    for (const auto& [nid, ran] : answers)
      if (nid == t.nid) return ran;
    return false;
  }
  std::vector<std::pair<std::string, bool>> answers;
  std::vector<std::string> fired;
};

// Region conditions: "True" holds, anything else does not.
class PlainConditions final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs&) override { return Value(text == "True"); }
};

class MovementTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ActionRegistry& registry = g.action_registry();
    register_engine_actions(registry);
    install_unit_sprite_factory([](UnitObject&) { return std::make_unique<RecordingUnitSprite>(); });
    rig.resources->add_sfx("Surprise");
    saved_sound_ = replace_sound_thread(std::move(rig.controller));
    clock = std::make_shared<engine::ManualTimeSource>(1000);
    engine::set_time_source(clock);
    engine::update_time();
    auto owned_events = std::make_unique<ScriptedEvents>();
    events = owned_events.get();
    g.events = std::move(owned_events);
    conditions::install_evaluator(std::make_unique<PlainConditions>());
  }
  void TearDown() override {
    replace_sound_thread(std::move(saved_sound_));
    BoardTest::TearDown();
  }

  static RecordingUnitSprite& sprite_of(UnitObject& unit) { return static_cast<RecordingUnitSprite&>(unit.sprite()); }

  // Advances the frame clock by `ms` and starts a new frame.
  void step_clock(std::int64_t ms) {
    clock->advance(ms);
    engine::update_time();
  }

  // How many times the mixer was asked to play the effect, once the sounds
  // the model queued are played as the frame's end plays them.
  int plays_of(const std::string& sfx) {
    game().play_cues();
    int n = 0;
    for (const auto& play : rig.mixer->plays) n += play.sample.find(sfx) != std::string::npos;
    return n;
  }

  // The class names of the logged actions, oldest first.
  std::vector<std::string> logged() {
    std::vector<std::string> names;
    for (const auto& action : g.action_log().actions) names.emplace_back(action->class_name());
    return names;
  }

  SoundRig rig;
  std::shared_ptr<engine::ManualTimeSource> clock;
  ScriptedEvents* events = nullptr;

 private:
  std::unique_ptr<SoundController> saved_sound_;
};

}  // namespace qv::test
