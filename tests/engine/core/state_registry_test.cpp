/*
 * Checks how a state name becomes a state object: the name picks a table row, the row gives a
 * class name, and the class name leads to a registered class or, without one, to PlaceholderState.
 * The tests follow that path by building states directly, by restoring a saved stack and by
 * running a StateMachine on a small stack. TestContext supplies memory, time and the machine
 * pointer. A test that builds states makes its own context and registry, so a registration in one
 * does not reach another.
 */
#include "engine/core/state_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/placeholder_state.h"
#include "engine/core/state_names.h"
#include "engine/core/transitions.h"
#include "engine/platform/surface_ops.h"
#include "harness/log_capture.h"
#include "state_test_support.h"

namespace qv::test {
namespace {

TEST(StateNameTable, HoldsTheEngineNamesAndClasses) {
  const auto table = state_name_table();
  ASSERT_EQ(table.size(), 122u);

  std::set<std::string_view> names;
  std::map<std::string_view, int> uses;
  for (const StateNameRow& row : table) {
    names.insert(row.name);
    ++uses[row.class_name];
  }
  EXPECT_EQ(names.size(), 122u);
  // Ten fewer classes than names: of the shared classes below, six serve two names and two serve
  // three, so 6 * 1 + 2 * 2 = 10.
  EXPECT_EQ(uses.size(), 112u);

  std::map<std::string_view, int> shared;
  for (const auto& [class_name, count] : uses)
    if (count > 1) shared.emplace(class_name, count);
  const std::map<std::string_view, int> expected_shared = {
      {"TitleSaveState", 2},        {"ExpState", 2},          {"StatusUpkeepState", 2},
      {"PrepManageState", 2},       {"PrepManageSelectState", 2}, {"BaseSupportsState", 2},
      {"PrepItemsState", 3},        {"BaseSoundRoomState", 3}};
  EXPECT_EQ(shared, expected_shared);
  EXPECT_EQ(table.front().name, "title_start");
}

TEST(StateNameTable, TransparencyOfEachName) {
  const std::set<std::string_view> drawn_over = {
      "title_new_child", "transition_in", "transition_out", "transition_pop",
      "transition_double_pop", "transition_to", "transition_to_with_pop", "option_child",
      "movement", "move_camera", "subitem_child", "item_child", "item_targeting", "alert", "exp",
      "bonus_exp", "feat_choice", "event", "mock_event", "player_choice", "text_entry",
      "text_confirm", "minimap", "optimize_all_choice", "base_convos_child", "base_codex_child",
      "overworld_movement", "overworld_game_option_menu", "overworld_party_option_menu",
      "overworld_on_node", "overworld_next_level", "dialog_log", "party_transfer_confirm"};
  // A row outside the set must be opaque, so a name that becomes transparent fails here until it
  // is added above.
  for (const StateNameRow& row : state_name_table())
    EXPECT_EQ(row.transparent, drawn_over.contains(row.name)) << row.name;

  // The states that a push of each name builds carry the same flag.
  TestContext context;
  StateRegistry registry;
  // With the transition classes registered, the loop below compares the flag on real transition
  // states as well as on placeholders.
  register_transition_states(registry);
  for (const StateNameRow& row : state_name_table()) {
    std::unique_ptr<State> state = registry.build(row.name, context);
    ASSERT_NE(state, nullptr) << row.name;
    EXPECT_EQ(state->name(), row.name);
    EXPECT_EQ(state->transparent, row.transparent) << row.name;
  }
}

// A stand-in for a screen class that serves several names.
class SharedClassState : public State {
 public:
  using State::State;
};

TEST(StateRegistry, OneClassServesSeveralNamesAndKeepsThePushedName) {
  TestContext context;
  StateRegistry registry;
  // False although the table names ExpState: has_class reports registrations, while build still
  // succeeds with a placeholder that carries the class name.
  EXPECT_FALSE(registry.has_class("ExpState"));
  auto placeholder = registry.build("bonus_exp", context);
  auto* as_placeholder = dynamic_cast<PlaceholderState*>(placeholder.get());
  ASSERT_NE(as_placeholder, nullptr);
  EXPECT_EQ(as_placeholder->class_name(), "ExpState");

  registry.register_class<SharedClassState>("ExpState");
  registry.register_class<SharedClassState>("TitleSaveState");
  for (const char* name : {"exp", "bonus_exp", "title_save", "in_chapter_save"}) {
    auto state = registry.build(name, context);
    EXPECT_NE(dynamic_cast<SharedClassState*>(state.get()), nullptr) << name;
    EXPECT_EQ(state->name(), name);
  }
  // Names of other classes still build placeholders.
  EXPECT_NE(dynamic_cast<PlaceholderState*>(registry.build("free", context).get()), nullptr);
}

TEST(StateRegistry, SavedStackWithASharedClassKeepsItsName) {
  TestContext context;
  StateRegistry registry;
  registry.register_class<SharedClassState>("TitleSaveState");
  // Classes are registered before this line because the registry is moved into the machine.
  StateMachine machine(context, std::move(registry));
  // TestContext::state() dereferences this pointer, so it is set before a restored state can ask
  // for the machine.
  context.machine = &machine;
  ASSERT_TRUE(machine.restore(Value::tuple({Value::list({"free", "in_chapter_save"}), Value::list()})));
  EXPECT_EQ(machine.current(), "in_chapter_save");
  EXPECT_NE(dynamic_cast<SharedClassState*>(machine.current_state()), nullptr);
}

TEST(StateRegistry, UnknownNamesAndClasses) {
  TestContext context;
  StateRegistry registry;
  EXPECT_EQ(registry.build("no_such_state", context), nullptr);
  EXPECT_FALSE(registry.contains("no_such_state"));
  // Capturing starts after the unknown name was built, so the one warning counted belongs to
  // registering a class that no row names.
  LogCapture capture;
  registry.register_class<SharedClassState>("NoSuchClass");
  EXPECT_FALSE(registry.has_class("NoSuchClass"));
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}

TEST(PlaceholderState, ShowsItsNameAndLeavesWithBack) {
  TestContext context;
  StateMachine machine(context);
  context.machine = &machine;
  machine.load_states(std::vector<std::string>{"title_main", "base_main"});
  Surface surface(240, 160, false);
  LogCapture capture;
  // The last loaded name is the top of the stack, so these events reach base_main, and none of
  // them may remove it.
  for (const char* button : {"", "SELECT", "START", "INFO"}) machine.update(button, surface);
  EXPECT_EQ(machine.current(), "base_main");
  EXPECT_TRUE(capture.contains("base_main"));
  EXPECT_TRUE(capture.contains("BaseMainState"));
  machine.update("BACK", surface);
  EXPECT_EQ(machine.current(), "title_main");
}

// Two pixels tell the cases apart: a transparent placeholder changes the centre and leaves the
// corner white, an opaque one changes both. The surface is passed by value and read back here, so
// the test relies on copies sharing their pixels.
TEST(PlaceholderState, DrawsOverTheStateBelowOnlyWhenTransparent) {
  TestContext context;
  StateRegistry registry;
  Surface surface(240, 160, false);
  const engine::Color white{255, 255, 255, 255};

  engine::fill(surface, white);
  registry.build("alert", context)->draw(surface);
  EXPECT_EQ(surface.get_at(0, 0), white);
  EXPECT_NE(surface.get_at(120, 80), white);

  engine::fill(surface, white);
  registry.build("base_main", context)->draw(surface);
  EXPECT_NE(surface.get_at(0, 0), white);
  EXPECT_NE(surface.get_at(120, 80), white);
}

}  // namespace
}  // namespace qv::test
