#pragma once
// Small actions for the runner and log tests: a move that the log reads as
// a Move, a variable setter, an action that persists through a menu
// cancel, and a fixture that registers them with the engine's markers on
// a fresh game object.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/random_state_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"

namespace qv::test {

// Variables the setter double changes.
inline Value& test_vars() {
  static Value vars = Value::dict();
  return vars;
}

// Sets a variable; reverse restores the old value or removes the key.
class SetVar final : public ActionClass<SetVar> {
 public:
  static constexpr std::string_view name = "SetVar";
  using ActionClass::ActionClass;
  SetVar(std::string nid, Value value)
      : nid(std::move(nid)), value(std::move(value)), old_val(test_vars().get(this->nid)),
        already_exists(test_vars().contains(this->nid)) {}

  std::string nid;
  Value value;
  Value old_val;
  bool already_exists = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(value), QV_FIELD(old_val), QV_FIELD(already_exists))

 protected:
  void on_apply(GameState&) override { test_vars().set_item(Value(nid), value); }
  void on_reverse(GameState&) override {
    if (already_exists) test_vars().set_item(Value(nid), old_val);
    else test_vars().erase(Value(nid));
  }
};

// Moves a unit; the log reads it as a Move. When `status_on_reverse` is
// set, its undo hands a status change to the runner, as lifting a unit off
// status terrain does.
class TestMove final : public ActionClass<TestMove> {
 public:
  static constexpr std::string_view name = "Move";
  using ActionClass::ActionClass;
  TestMove(std::shared_ptr<UnitObject> unit, Point new_pos, bool status_on_reverse = false)
      : unit(std::move(unit)), old_pos(this->unit->position), new_pos(new_pos),
        status_on_reverse(status_on_reverse) {}

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_pos;
  Point new_pos;
  bool status_on_reverse = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(new_pos), QV_FIELD(status_on_reverse))

 protected:
  void on_apply(GameState&) override { unit->position = new_pos; }
  void on_reverse(GameState&) override {
    unit->position = old_pos;
    if (status_on_reverse) action::apply(std::make_shared<SetVar>("status", Value(unit->nid)));
  }
};

// Survives the cancel of a unit's move, as equipping an item does.
class KeepThrough final : public ActionClass<KeepThrough> {
 public:
  static constexpr std::string_view name = "KeepThrough";
  static constexpr bool persist_through_menu_cancel = true;
  using ActionClass::ActionClass;
  explicit KeepThrough(std::string nid) : nid(std::move(nid)) {}

  std::string nid;
  QV_ACTION_FIELDS(QV_FIELD(nid))

 protected:
  void on_apply(GameState&) override { test_vars().set_item(Value(nid), Value(true)); }
  void on_reverse(GameState&) override { test_vars().erase(Value(nid)); }
};

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_singletons();
    test_vars() = Value::dict();
    ActionRegistry& registry = game().action_registry();
    // The log's markers and the recorded random draws; TestMove stands in
    // for the engine's Move.
    registry.add<MarkPhase>();
    registry.add<LockTurnwheel>();
    registry.add<MarkActionGroupStart>();
    registry.add<MarkActionGroupEnd>();
    registry.add<Message>();
    registry.add<RecordRandomState>();
    registry.add<RecordOtherRandomState>();
    registry.add<SetVar>();
    registry.add<TestMove>();
    registry.add<KeepThrough>();
  }
  void TearDown() override { reset_singletons(); }

  static std::shared_ptr<UnitObject> add_unit(const std::string& nid, std::optional<Point> position = {}) {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->position = position;
    game().register_unit(unit);
    return unit;
  }

  static ActionLog& log() { return game().action_log(); }

  template <typename A, typename... Args>
  static std::shared_ptr<A> apply(Args&&... args) {
    auto made = std::make_shared<A>(std::forward<Args>(args)...);
    action::apply(made);
    return made;
  }

  // The class names of the log's entries.
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : log().actions) names.emplace_back(entry->class_name());
    return names;
  }
};

}  // namespace qv::test
