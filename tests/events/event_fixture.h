#pragma once
// Running events over the demo database: a hand-stepped engine clock, the
// real command catalog with `level_var` standing in as a recorder of the
// names it is given, conditions answered from a table, and the engine's
// sprites and the demo's fonts for the text boxes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/controller_factory.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/time_source.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/conditions.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_manager.h"
#include "events/event_state.h"
#include "harness/demo_game.h"

namespace qv::test {

class TableConditions final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs&) override {
    if (auto found = values.find(std::string(text)); found != values.end()) return found->second;
    throw ScriptError("NameError: name '" + std::string(text) + "' is not defined", "");
  }
  std::map<std::string, Value> values{{"True", Value(true)}, {"False", Value(false)}};
};

// Each game and level gets a new event manager; the "event" state runs the
// newest.
class ManagerFactory final : public ControllerFactory {
 public:
  std::unique_ptr<EventQueue> make_events() override {
    auto manager = std::make_unique<EventManager>(game());
    made = manager.get();
    return manager;
  }
  EventManager* made = nullptr;
};

class EventFixture : public DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    clock = std::make_shared<engine::ManualTimeSource>(10000);
    engine::set_time_source(clock);
    engine::update_time();
    auto table = std::make_unique<TableConditions>();
    conditions_table = table.get();
    conditions::install_evaluator(std::move(table));
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    reset_catalog();
    register_event_commands(get_catalog());
    get_catalog().add("level_var", [this](Event& event, const CommandArguments& args, const FlagSet&) {
      const std::string name = args.text("nid");
      ran.push_back(name);
      // "pause" stands for a command that pushed a screen.
      if (name == "pause") event.state = EventRunState::paused;
    });
  }
  void TearDown() override {
    reset_catalog();
    DemoFixture::TearDown();
  }

  // The game's stack runs events: a new event manager for each level,
  // the "event" state registered, and the Prologue begun under "free".
  void start_prologue_with_events() {
    db().events.restore(Value::list());
    auto owned = std::make_unique<ManagerFactory>();
    factory = owned.get();
    install_controller_factory(std::move(owned));
    register_event_states(g.state_registry(), g, [this] { return factory->made; });
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
  }

  std::shared_ptr<Event> make(const std::string& script, const EventTrigger& trigger = generic_trigger(),
                              const std::string& name = "Test") {
    EventPrefab prefab(name);
    prefab.level_nid = "0";
    prefab.set_source(script);
    return std::make_shared<Event>(prefab, trigger, g);
  }
  void frame(std::int64_t ms = 16) {
    clock->advance(ms);
    engine::update_time();
  }

  std::shared_ptr<engine::ManualTimeSource> clock;
  ManagerFactory* factory = nullptr;
  TableConditions* conditions_table = nullptr;
  std::vector<std::string> ran;
};

}  // namespace qv::test
