/*
 * Drives small recording actions through the runner and through direct calls, then checks what
 * they leave in the log, the variables and the query cache, and how they survive saving. The
 * fixture registers the action classes by name before each test, because a restore looks a class
 * up by the name in its saved form. Bodies write to one shared trace, which the fixture empties,
 * while the list of epochs seen is emptied by the test that stamps with it. The codec tests keep a
 * lookup scope alive around each save and restore, since the codec finds its game through that
 * scope.
 */
#include "engine/actions/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_doubles.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/qvcached.h"
#include "harness/log_capture.h"
#include "utilities/save_format.h"

namespace qv::test {
namespace {

// The order in which the pieces of one operation ran.
std::vector<std::string>& trace() {
  // A local static outlives each test, so lines would pile up from one test to the next if SetUp
  // did not clear them.
  static std::vector<std::string> lines;
  return lines;
}

// The number of distinct epochs seen so far at the moment of the call.
std::vector<EpochToken> seen_epochs;
// Turns an epoch token, which can be compared but not usefully printed, into its place in the
// order of first sighting. The first epoch met gives "body@0", a second call in the same epoch
// finds the stored token and gives 0 again, and the next new epoch gives 1. The numbers start at 0
// only if seen_epochs was cleared beforehand.
std::string stamp(const std::string& what) {
  const EpochToken now = epoch::get_state();
  std::size_t i = 0;
  while (i < seen_epochs.size() && !(seen_epochs[i] == now)) ++i;
  if (i == seen_epochs.size()) seen_epochs.push_back(now);
  return what + "@" + std::to_string(i);
}

// The smallest action there is: no fields, and a body that leaves one trace line, so its saved
// fields and debug text carry nothing beyond the class name.
class Inner final : public ActionClass<Inner> {
 public:
  static constexpr std::string_view name = "Inner";
  using ActionClass::ActionClass;
  QV_ACTION_FIELDS()

 protected:
  void on_apply(GameState&) override { trace().push_back("inner"); }
};

// Applies an Inner through the runner inside its own body.
class Outer final : public ActionClass<Outer> {
 public:
  static constexpr std::string_view name = "Outer";
  using ActionClass::ActionClass;
  QV_ACTION_FIELDS()

 protected:
  // The log size is read while this body is still running. It reads 0 in a fresh log because the
  // nested Inner is not logged and the entry for Outer is added only after the body returns.
  void on_apply(GameState&) override {
    action::apply(std::make_shared<Inner>());
    trace().push_back("outer logged " + std::to_string(game().action_log().actions.size()));
  }
};

class Throwing final : public ActionClass<Throwing> {
 public:
  static constexpr std::string_view name = "Throwing";
  using ActionClass::ActionClass;
  QV_ACTION_FIELDS()

 protected:
  void on_apply(GameState&) override { fail(); }
  void on_execute(GameState&) override { fail(); }
  void on_reverse(GameState&) override { fail(); }

 private:
  // Changes the recording count before it throws, so a runner that merely unwound its depth would
  // still leave the log stopped once too often. All three operations share it, which lets one
  // class test each runner path.
  static void fail() {
    game().action_log().stop_recording();
    throw std::runtime_error("body failed");
  }
};

// Gains a skill-like change that recalculates its unit after apply and
// reverse, and rebuilds its sprite around apply.
class Recalculated final : public ActionClass<Recalculated> {
 public:
  static constexpr std::string_view name = "Recalculated";
  // Execute is not listed, yet a replay recalculates as well, because the inherited replay goes
  // through the wrapped apply.
  static constexpr ActionOperations recalculates_unit = ActionOperation::Apply | ActionOperation::Reverse;
  static constexpr ActionOperations rebuilds_unit_sprite = static_cast<ActionOperations>(ActionOperation::Apply);
  using ActionClass::ActionClass;
  // The parameter hides the member of the same name, so the move takes from the parameter and
  // fills the member.
  explicit Recalculated(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

  std::shared_ptr<UnitObject> unit;
  QV_ACTION_FIELDS(QV_FIELD(unit))

 protected:
  // Stamping inside the body records the epoch in force while it runs, to be compared with the
  // stamp that the recalculation hook leaves.
  void on_apply(GameState&) override { trace().push_back(stamp("body")); }
  void on_reverse(GameState&) override { trace().push_back(stamp("body")); }
};

// Runs a given body.
class Peek final : public ActionClass<Peek> {
 public:
  static constexpr std::string_view name = "Peek";
  using ActionClass::ActionClass;
  // Must be set before the action is applied, since calling an empty std::function throws
  // std::bad_function_call.
  std::function<void()> body;
  QV_ACTION_FIELDS()

 protected:
  void on_apply(GameState&) override { body(); }
};

// Counts its constructions, to show a restore runs none.
int constructions = 0;
// Carries one field of each shape the codec treats differently: a list of actions, a list of
// units, a tuple that mixes a unit with a number, and a pair without any object in it.
class Holder final : public ActionClass<Holder> {
 public:
  static constexpr std::string_view name = "Holder";
  using ActionClass::ActionClass;
  // The count rises here, so a test builds its original first, sets the count to zero and then
  // restores.
  Holder(std::vector<std::shared_ptr<Action>> subactions, std::vector<std::shared_ptr<UnitObject>> units)
      : subactions(std::move(subactions)), units(std::move(units)) {
    ++constructions;
  }

  std::vector<std::shared_ptr<Action>> subactions;
  std::vector<std::shared_ptr<UnitObject>> units;
  std::tuple<std::shared_ptr<UnitObject>, std::int64_t> pair{nullptr, 0};
  std::pair<std::string, std::int64_t> plain{"", 0};
  QV_ACTION_FIELDS(QV_FIELD(subactions), QV_FIELD(units), QV_FIELD(pair), QV_FIELD(plain))
};

class ActionRunnerTest : public ActionTest {
 protected:
  // The base SetUp comes first because the registry belongs to the game that it prepares. Peek is
  // left out, as no test restores one by name.
  void SetUp() override {
    ActionTest::SetUp();
    trace().clear();
    ActionRegistry& registry = game().action_registry();
    registry.add<Inner>();
    registry.add<Outer>();
    registry.add<Throwing>();
    registry.add<Recalculated>();
    registry.add<Holder>();
  }
};

// Covers both ways into an operation. The runner counts depth, so the Inner started inside Outer
// is nested and stays out of the log, and action_index 0 points at the single entry. A direct call
// to apply does not raise that depth, so the same Inner then counts as top level and is logged,
// while Outer itself is not.
TEST_F(ActionRunnerTest, OnlyTheTopLevelActionIsLoggedAfterItsBody) {
  auto outer = apply<Outer>();
  EXPECT_EQ(trace(), (std::vector<std::string>{"inner", "outer logged 0"}));
  EXPECT_EQ(entries(), std::vector<std::string>{"Outer"});
  EXPECT_EQ(log().action_index, 0);
  EXPECT_EQ(log().action_depth, 0);

  // Directly called operations never log; runner calls inside them at top
  // level do.
  outer->apply(game());
  EXPECT_EQ(entries(), (std::vector<std::string>{"Outer", "Inner"}));
}

// Stops and starts are counted and not merely switched. Two stops and one start leave one stop
// outstanding, so nothing is logged. The next start balances it, and one more start puts the count
// ahead by one, which a later stop uses up without ending the recording.
TEST_F(ActionRunnerTest, RecordingCountsNestedStopsAndStarts) {
  log().stop_recording();
  log().stop_recording();
  log().start_recording();
  EXPECT_FALSE(log().is_recording());
  auto set = apply<SetVar>("x", Value(1));
  action::execute(std::make_shared<SetVar>("y", Value(2)));
  EXPECT_TRUE(log().actions.empty());

  // Not recording: reverse undoes only the given action, the log untouched.
  action::reverse(set);
  // The variable "y" was set after "x" and is still there. A recorded reverse of "x" would have
  // undone it too.
  EXPECT_FALSE(test_vars().contains("x"));
  EXPECT_EQ(test_vars().get("y"), Value(2));

  log().start_recording();
  EXPECT_TRUE(log().is_recording());
  // A start without a stop keeps recording through one later stop.
  log().start_recording();
  log().stop_recording();
  EXPECT_TRUE(log().is_recording());
}

// Reversing a logged action walks back from the newest entry down to that action. From SetVar a,
// KeepThrough, SetVar b, reversing the first undoes b, passes over the persistent entry and undoes
// a. KeepThrough then sits alone at index 0.
TEST_F(ActionRunnerTest, TopLevelReverseUndoesLaterEntriesButPersistentOnes) {
  auto first = apply<SetVar>("a", Value(1));
  apply<KeepThrough>("kept");
  apply<SetVar>("b", Value(2));
  auto newest = apply<SetVar>("c", Value(3));

  action::reverse(newest);
  EXPECT_EQ(entries(), (std::vector<std::string>{"SetVar", "KeepThrough", "SetVar"}));
  EXPECT_FALSE(test_vars().contains("c"));

  action::reverse(first);
  EXPECT_EQ(entries(), std::vector<std::string>{"KeepThrough"});
  EXPECT_EQ(log().action_index, 0);
  EXPECT_EQ(test_vars(), Value::dict({{"kept", true}}));
}

TEST_F(ActionRunnerTest, TopLevelReverseOfAnActionNotInTheLogUndoesItAlone) {
  apply<SetVar>("a", Value(1));
  auto stray = std::make_shared<SetVar>("b", Value(2));
  // The direct call changes the variable without making a log entry, which is what makes this
  // action a stray to the runner.
  stray->apply(game());
  LogCapture capture;
  action::reverse(stray);
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_FALSE(test_vars().contains("b"));
  EXPECT_EQ(test_vars().get("a"), Value(1));
  EXPECT_EQ(entries(), std::vector<std::string>{"SetVar"});
}

TEST_F(ActionRunnerTest, AFailingBodyLeavesDepthAndRecordingAsTheyWere) {
  using RunnerCall = void (*)(GameState&, const std::shared_ptr<Action>&);
  // The runner functions are overloaded, with and without a game argument, so the cast to
  // RunnerCall picks the form that takes the game.
  const std::vector<std::function<void(const std::shared_ptr<Action>&)>> runs = {
      [](const std::shared_ptr<Action>& a) { static_cast<RunnerCall>(action::apply)(game(), a); },
      [](const std::shared_ptr<Action>& a) { static_cast<RunnerCall>(action::execute)(game(), a); },
      [](const std::shared_ptr<Action>& a) { static_cast<RunnerCall>(action::reverse)(game(), a); }};
  log().stop_recording();  // so reverse goes through the nested path
  for (const auto& run : runs) {
    EXPECT_THROW(run(std::make_shared<Throwing>()), std::runtime_error);
    // Depth must return to 0, or the next top-level action would count as nested and go unlogged.
    // The record count must be the 1 left by the stop before the loop, although each body stopped
    // the recording once more before it threw.
    EXPECT_EQ(log().action_depth, 0);
    EXPECT_EQ(log().record, 1);
  }
}

TEST_F(ActionRunnerTest, EveryOperationStartsANewEpochWhenItEnds) {
  int computed = 0;
  // Each real computation raises the counter, so a recomputed answer differs from the one before
  // it. The first query(1) gives 1 + 1 = 2, repeats give 2 from the cache, and after a new epoch
  // it gives 1 + 2 = 3.
  auto query = qvcached([&](int x) { return x + ++computed; });
  auto outer = std::make_shared<Outer>();
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"runner apply", [&] { action::apply(outer); }},
      {"runner execute", [&] { action::execute(outer); }},
      {"runner reverse", [&] { action::reverse(outer); }},
      {"direct apply", [&] { outer->apply(game()); }},
      {"direct reverse", [&] { outer->reverse(game()); }},
  };
  for (const auto& [label, operation] : operations) {
    const int before = query(1);
    operation();
    EXPECT_NE(query(1), before) << label;
  }

  // Inside a body the epoch is still the old one.
  const int cached = query(1);
  auto peek = std::make_shared<Peek>();
  int inside = 0;
  // The query runs in the middle of the operation and must still get the cached answer. The new
  // epoch begins when the operation ends, so the same query afterwards is computed again.
  peek->body = [&] { inside = query(1); };
  peek->apply(game());
  EXPECT_EQ(inside, cached);
  EXPECT_NE(query(1), cached);
}

// Applies, replays and reverses one action while both the body and the hook stamp their trace
// lines. The order of the lines shows that recalculation comes after the body, and the equal
// numbers show that the epoch has not moved on between them.
TEST_F(ActionRunnerTest, RecalculationFollowsTheBodyAndPrecedesTheEpoch) {
  auto unit = add_unit("Alden", Point{2, 3});
  // Earlier tests may have left tokens here, and the expected stamps count from 0.
  seen_epochs.clear();
  action::install_unit_recalculation(
      [](UnitObject& recalculated) { trace().push_back(stamp("recalc " + recalculated.nid)); });
  // Counts the sprites made: a freed sprite's memory may be reused by its
  // successor, so addresses cannot tell a rebuilt sprite from the old one.
  int made = 0;
  install_unit_sprite_factory([&made](UnitObject&) {
    ++made;
    return std::make_unique<NullUnitSprite>();
  });
  unit->sprite().add_animation("Glow", true, true);
  unit->sprite().add_animation("Sparkle");
  // Read after the animations are added, so that sprites made while setting up the unit are not
  // taken for the rebuild.
  const int made_before = made;

  auto action = std::make_shared<Recalculated>(unit);
  action::apply(action);
  // The base replay runs the wrapped apply: body and recalculation again.
  action->execute(game());
  action->reverse(game());
  // Body and recalculation of one operation share its epoch; the next
  // operation sees a new one.
  EXPECT_EQ(trace(), (std::vector<std::string>{"body@0", "recalc Alden@0", "body@1", "recalc Alden@1", "body@2",
                                               "recalc Alden@2"}));

  // The sprite was built anew around apply and kept its animations in order.
  EXPECT_GT(made, made_before);
  // The new sprite comes from the factory without animations, so the rebuild has to carry them
  // over, each with its flag and in the old order.
  EXPECT_EQ(unit->sprite().animations(),
            (std::vector<UnitSpriteAnimation>{{"Glow", true}, {"Sparkle", false}}));
}

// Recalculating chooses the unit's equipment again: an equipped item that
// no longer answers as equippable leaves its slot.
TEST_F(ActionRunnerTest, RecalculationChoosesTheEquipmentAgain) {
  auto unit = add_unit("Alden", Point{2, 3});
  auto plain = std::make_shared<ItemObject>("Plain", "Plain", "");
  unit->add_item(plain);
  unit->equip(plain);
  // Equipping fills the slot without the check that recalculation makes, so the unit can start out
  // holding an item that it is about to lose.
  ASSERT_EQ(unit->get_weapon(), plain);

  action::apply(std::make_shared<Recalculated>(unit));
  EXPECT_EQ(unit->get_weapon(), nullptr);
  EXPECT_EQ(unit->items, (std::vector<std::shared_ptr<ItemObject>>{plain})) << "the item stays carried";
}

// Checks the exact saved form first and the way back second. The scope has to outlive both,
// because units are written as names and looked up in its game again.
TEST_F(ActionRunnerTest, SavedFormsTagObjectsAndRoundTripWithoutConstructors) {
  const action_codec::LookupScope scope(game());
  auto u1 = add_unit("U1");
  auto u2 = add_unit("U2", Point{1, 2});
  auto holder = std::make_shared<Holder>(
      std::vector<std::shared_ptr<Action>>{std::make_shared<MarkPhase>("enemy"), std::make_shared<SetVar>("x", 1)},
      std::vector<std::shared_ptr<UnitObject>>{u1, u2});
  holder->pair = {u2, 4};
  holder->plain = {"p", 5};
  const Value fields = holder->save_fields();

  // A list of units becomes a "list" tag around elements that each carry their own "unit" tag and
  // the name of the unit.
  const Value units = Value::tuple(
      {"list", Value::list({Value::tuple({"unit", "U1"}), Value::tuple({"unit", "U2"})})});
  EXPECT_EQ(*fields.find("units"), units);
  // One unit in the tuple is enough to have each element tagged, the number 4 included. The pair
  // checked next holds no object and is saved whole under a single "generic" tag.
  EXPECT_EQ(*fields.find("pair"), Value::tuple({"tuple", Value::tuple({Value::tuple({"unit", "U2"}),
                                                                       Value::tuple({"generic", 4})})}));
  EXPECT_EQ(*fields.find("plain"), Value::tuple({"generic", Value::tuple({"p", 5})}));
  // The first items()[1] steps past the "list" tag to the elements, and items()[0] picks the first
  // sub-action, which is saved as its class name with its own tagged fields.
  EXPECT_EQ(fields.find("subactions")->items()[1].items()[0],
            Value::tuple({"action", Value::tuple({"MarkPhase", Value::dict({{"phase_name", Value::tuple(
                                                                                              {"generic", "enemy"})}})})}));

  constructions = 0;
  const std::shared_ptr<Action> restored = action_codec::restore_action(holder->save());
  EXPECT_EQ(constructions, 0);
  ASSERT_TRUE(restored->same_as(*holder));
  const auto& copy = dynamic_cast<const Holder&>(*restored);
  EXPECT_EQ(copy.units, holder->units);  // the registered objects themselves
  EXPECT_EQ(std::get<0>(copy.pair), u2);
  ASSERT_EQ(copy.subactions.size(), 2u);
  // Sub-actions belong to their holder and come back as new objects with equal contents, whereas
  // units are looked up and come back as the very same objects.
  EXPECT_NE(copy.subactions[0], holder->subactions[0]);
  EXPECT_EQ(copy.subactions[0]->text(), "MarkPhase: phase_name: enemy");

  // A unit no longer registered restores as nothing.
  game().unregister_unit(*u1);
  const std::shared_ptr<Action> again = action_codec::restore_action(holder->save());
  const auto& after = dynamic_cast<const Holder&>(*again);
  EXPECT_EQ(after.units[0], nullptr);
  EXPECT_EQ(after.units[1], u2);
}

TEST_F(ActionRunnerTest, PlainValuesAreTaggedInsideOnlyWhereTheyHoldObjects) {
  const action_codec::LookupScope scope(game());
  add_unit("U1");
  const Value unit = Value::make_object("UnitObject", "U1");
  struct Case {
    const char* label;
    Value value;
    Value saved;
  };
  // A container without objects stays whole under "generic". Once it holds a unit it gets a tag of
  // its own, and so do its elements. A dict is then saved as a list of pairs in which the key
  // stays bare and the value is tagged.
  const std::vector<Case> cases = {
      {"number", Value(3), Value::tuple({"generic", 3})},
      {"unit", unit, Value::tuple({"unit", "U1"})},
      {"list", Value::list({unit, 1}),
       Value::tuple({"list", Value::list({Value::tuple({"unit", "U1"}), Value::tuple({"generic", 1})})})},
      {"plain tuple", Value::tuple({1, "a"}), Value::tuple({"generic", Value::tuple({1, "a"})})},
      {"tuple with a unit", Value::tuple({unit, 2}),
       Value::tuple({"tuple", Value::tuple({Value::tuple({"unit", "U1"}), Value::tuple({"generic", 2})})})},
      {"dict with a unit", Value::dict({{"who", unit}}),
       Value::tuple({"dict", Value::list({Value::tuple({"who", Value::tuple({"unit", "U1"})})})})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Action::save_obj(c.value), c.saved) << c.label;
    EXPECT_EQ(Action::restore_obj(c.saved), c.value) << c.label;
  }

  // What saves cannot write is dropped with one error line.
  LogCapture capture;
  const Value odd = Value::make_object("Banner", "b");
  EXPECT_EQ(Action::save_obj(odd), Value::tuple({"generic", Value()}));
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.contains("save_obj: dropping unpicklable value of type"));
}

// Each case breaks one thing in an otherwise simple saved action. The expected text need only
// occur somewhere in the error, and an exception of any other type leaves the loop and fails the
// test.
TEST_F(ActionRunnerTest, BadSavesAreRefusedNamingClassAndField) {
  const action_codec::LookupScope scope(game());
  struct Case {
    const char* label;
    Value saved;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unregistered class", Value::tuple({"Teleporter", Value::dict()}), "class Teleporter is not registered"},
      {"field of the wrong kind",
       Value::tuple({"LockTurnwheel", Value::dict({{"lock", Value::tuple({"generic", "yes"})}})}),
       "LockTurnwheel action: field \"lock\""},
      {"untagged field", Value::tuple({"MarkPhase", Value::dict({{"phase_name", "player"}})}),
       "MarkPhase action: field \"phase_name\""},
      {"not a pair", Value::list({"MarkPhase"}), "expected (class name, fields)"},
      {"a field missing", Value::tuple({"LockTurnwheel", Value::dict()}), "LockTurnwheel action: field \"lock\": missing"},
      {"another class's field",
       Value::tuple({"MarkPhase", Value::dict({{"phase_name", Value::tuple({"generic", "player"})},
                                               {"lock", Value::tuple({"generic", true})}})}),
       "MarkPhase action: field 'lock': not a field of MarkPhase"},
  };
  for (const Case& c : cases) {
    try {
      action_codec::restore_action(c.saved);
      ADD_FAILURE() << c.label << ": restored";
    } catch (const ActionRestoreError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.label << ": " << error.what();
    }
  }
}

// The codec reads the game of the innermost scope alive: its registered
// objects and its action classes; with no scope it refuses to guess.
TEST_F(ActionRunnerTest, TheCodecReadsTheGameOfTheScopeInForce) {
  const Value tagged = Value::tuple({"unit", "Elsewhere"});
  const Value saved_phase =
      Value::tuple({"MarkPhase", Value::dict({{"phase_name", Value::tuple({"generic", "player"})}})});
  // Even a plain number, which needs no lookup, is refused when no scope is alive.
  EXPECT_THROW(Action::save_obj(Value(3)), std::logic_error);
  EXPECT_THROW(Action::restore_obj(tagged), std::logic_error);
  EXPECT_THROW(action_codec::restore_action(saved_phase), std::logic_error);

  GameState other;
  other.register_unit(std::make_shared<UnitObject>("Elsewhere"));
  const Value elsewhere = Value::make_object("UnitObject", "Elsewhere");
  {
    const action_codec::LookupScope outer(other);
    EXPECT_EQ(Action::restore_obj(tagged), elsewhere);
    // The other game registers none of the classes the test gave the game.
    EXPECT_THROW(action_codec::restore_action(saved_phase), ActionRestoreError);
    {
      // The inner scope hides the outer one until its block ends. The unit is known only to the
      // other game, so here it restores as nothing, while the action class is found. After the
      // block the outer game answers again.
      const action_codec::LookupScope inner(game());
      EXPECT_EQ(Action::restore_obj(tagged), Value());
      EXPECT_EQ(action_codec::restore_action(saved_phase)->text(), "MarkPhase: phase_name: player");
    }
    EXPECT_EQ(Action::restore_obj(tagged), elsewhere);
  }
  EXPECT_THROW(Action::restore_obj(tagged), std::logic_error);
}

// A constructor snapshots the game it is handed, not the global one.
TEST_F(ActionRunnerTest, ConstructorsSnapshotTheGameTheyAreGiven) {
  GameState other;
  other.game_vars.set("gold", Value(5));
  other.level_vars.set("_turns", Value(2));
  game().level_vars.set("_turns", Value(9));

  const SetGameVar there(other, "gold", Value(7));
  EXPECT_EQ(there.old_val, Value(5));
  EXPECT_TRUE(there.already_exists);
  const SetGameVar here(game(), "gold", Value(7));
  EXPECT_EQ(here.old_val, Value());
  EXPECT_FALSE(here.already_exists);
  EXPECT_EQ(SetLevelVar(other, "_turns", Value(3)).old_val, Value(2));
  EXPECT_EQ(SetLevelVar(game(), "_turns", Value(3)).old_val, Value(9));
}

TEST_F(ActionRunnerTest, DebugTextsShowFieldsInOrder) {
  auto unit = add_unit("U", Point{3, 1});
  EXPECT_EQ(MarkPhase("player").text(), "MarkPhase: phase_name: player");
  EXPECT_EQ(Inner().text(), "Inner");
  EXPECT_EQ(MarkActionGroupStart(unit, "free").text(), "MarkActionGroupStart: unit: Unit U: (3, 1), state: free");
  // The old value is None and the flag False because "x" was not set when the action was built,
  // and it has not been applied since.
  EXPECT_EQ(SetVar("x", Value::list({1, "a"})).text(),
            "SetVar: nid: x, value: [1, 'a'], old_val: None, already_exists: False");
  EXPECT_EQ(RecordOtherRandomState(5, 9).text(), "RecordOtherRandomState: old: 5, new: 9");
}

// Takes a log with several kinds of fields through real save bytes. The units are not part of
// those bytes, so the restored move must find the one still registered in the game.
TEST_F(ActionRunnerTest, ALogSurvivesBytesAndBack) {
  const action_codec::LookupScope scope(game());
  auto unit = add_unit("U", Point{1, 1});
  apply<MarkPhase>("player");
  apply<MarkActionGroupStart>(unit, "free");
  apply<TestMove>(unit, Point{3, 1});
  apply<Message>("U attacked V");
  apply<LockTurnwheel>(true);
  apply<RecordOtherRandomState>(7, 8);
  log().set_first_free_action();
  // Stopped after the entries are made, as nothing is logged while recording is off. It leaves a
  // record count of 1 for the restored log to show.
  log().stop_recording();

  const std::string bytes = write_save_bytes(log().save(), game().save_types());
  const std::unique_ptr<ActionLog> restored = ActionLog::restore(read_save_bytes(bytes, game().save_types()), game());
  // The loop below indexes both lists by the length of the original, so unequal lengths must end
  // the test here.
  ASSERT_EQ(restored->actions.size(), log().actions.size());
  for (std::size_t i = 0; i < log().actions.size(); ++i)
    EXPECT_TRUE(restored->actions[i]->same_as(*log().actions[i])) << i;
  // Six entries were logged, so the index of the newest is 5, and the first free action was marked
  // at that same point.
  EXPECT_EQ(restored->action_index, 5);
  EXPECT_EQ(restored->first_free_action, 5);
  EXPECT_EQ(restored->record, 1);
  EXPECT_EQ(restored->actions[2]->unit_field(), unit);
}

}  // namespace
}  // namespace qv::test
