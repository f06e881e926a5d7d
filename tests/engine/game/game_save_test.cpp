// The whole-game save on the demo's Prologue: a save, a load and a second
// save agree byte for byte; a load resumes without arriving anyone; the
// random streams and uid counters continue as a playthrough needs; the
// summary names the level; and damaged state dictionaries are refused
// before they touch the game.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/engine_actions.h"
#include "engine/board/game_board.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/native_components.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_check.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"
#include "utilities/static_random.h"

namespace qv::test {
namespace {

// Remembers where the cursor was put.
class RecordingCursor final : public MapCursor {
 public:
  // The game owns the cursor, so the positions go into a list the test holds and can read at any
  // time.
  explicit RecordingCursor(std::vector<Point>& placed) : placed_(placed) {}
  void set_pos(Point pos) override { placed_.push_back(pos); }
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}

 private:
  std::vector<Point>& placed_;
};

class CursorFactory final : public ControllerFactory {
 public:
  explicit CursorFactory(std::vector<Point>& placed) : placed_(placed) {}
  // Replaces the cursor alone; other controllers come from the base factory. Each cursor made here
  // writes to the same list, so positions from before a reload stay in it until a test clears
  // them.
  std::unique_ptr<MapCursor> make_cursor(GameState&) override { return std::make_unique<RecordingCursor>(placed_); }

 private:
  std::vector<Point>& placed_;
};

// Empty when equal; else the text around the first byte that differs.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  // Stops at the first difference, or at the end of the shorter text when one is the start of the
  // other.
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // Begins up to 120 bytes before the difference. With a difference at byte 500 the excerpt covers
  // 380 to 619; near the start it is held at 0, since the unsigned subtraction would wrap around.
  const std::size_t from = at < 120 ? 0 : at - 120;
  // The first argument is labelled "after" and the second "before", so callers pass the newer text
  // first.
  return "after: " + a.substr(from, 240) + "\nbefore: " + b.substr(from, 240);
}

class GameSaveTest : public ::testing::Test {
 protected:
  // The scratch folder first: the demo's cross-save records are read there.
  ScenarioFolder folder;
  // Has to be declared after the folder, as members are built in order of declaration, and before
  // `g`, which refers into it.
  DemoGame demo{DemoGame::Stores::working_folder};
  GameState& g = demo.game();

  void SetUp() override {
    // The save types must be known before a test writes or reads bytes, and the actions before a
    // log is restored from them.
    register_game_save_types(g.save_types());
    register_engine_actions(g.action_registry());
    install_controller_factory(std::make_unique<CursorFactory>(placed));
  }
  // The Prologue after a move and a fatigue change, at turn 2.
  void play_prologue() {
    // Leaves something in many parts of the state, such as variables, talk pairs and the action
    // log, so that a part lost by a save or load shows up as a difference.
    g.build_new();
    g.start_level("0");
    // Mid-turn, every unit on the map has updated its sight, as a load does.
    for (const auto& unit : g.get_all_units()) UpdateFogOfWar(unit).apply(game());
    g.turncount = 2;
    auto vesk = g.get_unit("Vesk");
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_TRUE(vesk && vesk->position);
    // The teleport goes before the fatigue change, and that order matters: a later test undoes the
    // move as the last but one action in the log.
    action::apply(std::make_shared<Teleport>(vesk, Point{vesk->position->x, vesk->position->y + 1}));
    action::apply(std::make_shared<ChangeFatigue>(g.get_unit("Alden"), 2));
    g.level_vars.set("seen", Value(true));
    g.talk_options.emplace_back("Alden", "Brisa");
    g.talk_hidden.emplace("Alden", "Brisa");
  }

  // Takes the next free uid from the counter and is not registered, so its uid tells where the
  // counter stands.
  static std::shared_ptr<ItemObject> new_sword() { return ItemObject::from_prefab(*db().items.get("Iron Sword")); }

  // A save gives a pair, the state first and the summary second; the bytes hold the state alone.
  std::string state_bytes() { return write_save_bytes(g.save().first, g.save_types()); }

  // Build anew and load these bytes, as loading a slot does.
  void reload(const std::string& bytes) {
    // The order follows a slot being loaded: the state is read and checked first, so nothing has
    // been changed if it turns out to be damaged. Then the state machine is emptied, a new game is
    // built, and the load fills it.
    const Value state = read_save_bytes(bytes, g.save_types());
    ASSERT_EQ(check_state_dict(state), "");
    g.state().restore(Value::tuple({Value::list(), Value::list()}));
    g.build_new();
    g.load(state);
  }

  std::vector<Point> placed;
};

TEST_F(GameSaveTest, SaveLoadSaveGivesTheSameStateAndResumesWithoutArriving) {
  play_prologue();
  const std::string first = state_bytes();
  const Value state = g.save().first;
  std::vector<std::string> keys;
  for (const auto& [key, _] : state.as_dict().entries) keys.push_back(key.as_string());
  // Compared as a list, so the order of the keys is pinned along with their names. There is no
  // "initiative" key here; the next test shows it coming last when a tracker exists.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "units", "items", "skills", "terrain_status_registry", "regions", "level", "overworlds",
                      "turncount", "playtime", "game_vars", "level_vars", "current_mode", "teams", "parties",
                      "current_party", "state", "action_log", "events", "supports", "records", "speak_styles",
                      "market_items", "unlocked_lore", "dialog_log", "already_triggered_events", "talk_options",
                      "talk_hidden", "base_convos", "current_random_state", "bounds", "fog_state", "roam_info"}));

  // Forgets where playing put the cursor, so a position found below was set by the load.
  placed.clear();
  LogCapture log;
  reload(first);
  EXPECT_FALSE(log.contains("Arrive ")) << "a load puts units back on the board without arriving them";
  // Comparing through the helper gives a short excerpt on failure instead of two whole saves.
  EXPECT_EQ(first_difference(state_bytes(), first), "");
  EXPECT_EQ(g.turncount, 2);
  ASSERT_NE(g.level(), nullptr);
  EXPECT_TRUE(g.level_vars.get("seen").truthy());
  EXPECT_EQ(g.get_unit("Alden")->get_fatigue(), 2);
  // Looked up again after the reload, because a new build empties the registries and a pointer
  // from before would not be the loaded unit.
  auto vesk = g.get_unit("Vesk");
  EXPECT_EQ(g.board->get_unit(vesk->position), vesk.get());
  // Calling back() on an empty list is undefined, so this must stop the test first.
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.back(), *g.get_unit("Alden")->position);  // Alden is the "Lord"
  // The restored log still undoes the move.
  action::reverse(g.action_log().actions.at(g.action_log().actions.size() - 2));
  // His position is read again after the undo, so this checks that unit and board went back
  // together.
  EXPECT_EQ(g.board->get_unit(vesk->position), vesk.get());
}

TEST_F(GameSaveTest, TheInitiativeOrderTravelsLastWhenATrackerExists) {
  // Switched on before the level starts, since the tracker has to exist by the time the game is
  // played and saved.
  db().constants.get("initiative")->set_value(Value(true));
  play_prologue();
  ASSERT_NE(g.initiative, nullptr);
  // Two steps take the order to index 1, the value expected again once the save is loaded.
  g.initiative->next();
  g.initiative->next();
  const Value state = g.save().first;
  EXPECT_EQ(state.as_dict().entries[state.size() - 1].first, Value("initiative"));
  // A copy, because the reload puts another tracker in place of this one.
  const std::vector<NID> line = g.initiative->unit_line;
  reload(state_bytes());
  ASSERT_NE(g.initiative, nullptr);
  EXPECT_EQ(g.initiative->unit_line, line);
  EXPECT_EQ(g.initiative->current_idx, 1);
}

TEST_F(GameSaveTest, LoadLevelStartsTheLevelFromASaveOrRefusesADamagedOne) {
  play_prologue();
  // Set before the file is written, so finding it after load_level shows that the saved variables
  // were taken over.
  g.game_vars.set("from_save", Value(true));
  write_save_file("level.p", g.save().first, g.save_types());
  { std::ofstream("damaged.p") << "{\"format\": \"quorvane-save\""; }
  g.build_new();
  LogCapture log;
  load_level("0", "level.p");
  EXPECT_TRUE(log.contains("Load Level 0"));
  ASSERT_NE(g.level(), nullptr);
  EXPECT_EQ(g.level()->nid, "0");
  EXPECT_TRUE(g.game_vars.get("from_save").truthy());

  // The file is cut off before its closing brace and cannot be read. The refusal is logged with
  // the file name, and level and variables from the load before it remain.
  load_level("0", "damaged.p");
  EXPECT_TRUE(log.contains("damaged.p"));
  // The refused save leaves the game as it was.
  ASSERT_NE(g.level(), nullptr);
  EXPECT_TRUE(g.game_vars.get("from_save").truthy());
}

TEST_F(GameSaveTest, ALoadRestartsGrowthAndOtherStreamsButContinuesCombat) {
  play_prologue();
  const std::int64_t seed = g.game_vars.get("_random_seed").as_int();
  // Seeds again so that the two draws below are the first of their streams, whatever the Prologue
  // has used up.
  static_random::set_seed(seed);
  const std::int64_t first_growth = static_random::get_growth();
  const std::int64_t first_other = static_random::get_other(0, 1000);
  // Moves the combat stream on by five draws, and the next line takes a second growth, so each
  // stream stands away from its start when the save is made.
  for (int i = 0; i < 5; ++i) static_random::get_combat();
  static_random::get_growth();
  const std::string bytes = state_bytes();
  // Drawn after the bytes were taken: it is the sixth combat value, and the loaded stream must
  // give the same one. Growth and the other stream must give their first values again.
  const std::int64_t next_combat = static_random::get_combat();
  reload(bytes);
  EXPECT_EQ(static_random::get_combat(), next_combat);
  EXPECT_EQ(static_random::get_growth(), first_growth);
  EXPECT_EQ(static_random::get_other(0, 1000), first_other);
}

TEST_F(GameSaveTest, ItemUidsContinueAfterTheHighestLoaded) {
  g.build_new();
  // The gaps tell the highest uid from a count: three items with 250 as the highest must lead to
  // 251, not 103.
  for (UID uid : {100, 175, 250}) {
    auto item = new_sword();
    item->uid = uid;
    g.register_item(item);
  }
  reload(state_bytes());
  EXPECT_EQ(new_sword()->uid, 251);
  // With no item registered the counter falls back to its starting value of 100.
  g.item_registry().clear();
  set_next_uids(g);
  EXPECT_EQ(new_sword()->uid, 100);
}

TEST_F(GameSaveTest, TheSummaryNamesTheLevelTheNextLevelOrTheOverworld) {
  play_prologue();
  const Value summary = g.save().second;
  std::vector<std::string> keys;
  for (const auto& [key, _] : summary.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"playtime", "realtime", "version", "title", "mode", "level_nid",
                                            "level_title"}));
  EXPECT_EQ(summary.get("version"), Value("2026.02.17a"));
  EXPECT_EQ(summary.get("title"), Value("Quorvane Demo"));
  EXPECT_EQ(summary.get("mode"), Value("Normal"));
  EXPECT_EQ(summary.get("level_nid"), Value("0"));
  EXPECT_EQ(summary.get("level_title"), Value("Prologue"));
  // The clock differs from run to run, so the kind is checked and not the value.
  EXPECT_TRUE(summary.get("realtime").is_float());

  g.build_new();  // between levels
  // Without a level the summary names the one to come, if this variable holds it; once the
  // variable is gone the nid is none and the title reads "Overworld".
  g.game_vars.set("_next_level_nid", Value("0"));
  EXPECT_EQ(g.save().second.get("level_nid"), Value("0"));
  EXPECT_EQ(g.save().second.get("level_title"), Value("Prologue"));
  g.game_vars.pop("_next_level_nid");
  EXPECT_TRUE(g.save().second.get("level_nid").is_none());
  EXPECT_EQ(g.save().second.get("level_title"), Value("Overworld"));
}

TEST_F(GameSaveTest, OptionalKeysTakeTheirDefaults) {
  play_prologue();
  Value state = g.save().first;
  state.erase(Value("current_mode"));
  // Present but empty, unlike the keys that are erased, so both ways of lacking a value are
  // covered.
  state.set_item(Value("teams"), Value::list());
  for (const char* key : {"terrain_status_registry", "market_items", "talk_hidden", "roam_info", "events"})
    state.erase(Value(key));
  ASSERT_EQ(check_state_dict(state), "");
  g.state().restore(Value::tuple({Value::list(), Value::list()}));
  g.build_new();
  // Spoils what build_new has just filled in. Otherwise the defaults would already be there, and
  // the checks would pass even if the load left mode and teams alone.
  g.current_mode->nid = "Changed";
  g.teams.clear();
  g.load(state);
  EXPECT_EQ(g.current_mode->nid, GameState::default_difficulty_mode().nid);
  EXPECT_EQ(g.teams.size(), db().teams.size());
  EXPECT_TRUE(g.talk_hidden.empty());
}

TEST_F(GameSaveTest, ADamagedStateIsRefusedWithItsFaultAndADanglingReferenceDropped) {
  play_prologue();
  const Value good = g.save().first;
  ASSERT_EQ(check_state_dict(good), "");
  // Either `fault` or `repair` is set, and the other is null. A fault refuses the whole save; a
  // repair drops the one dangling reference and lets the rest load.
  struct Case {
    const char* what;
    std::function<void(Value&)> damage;
    const char* fault;   // refused with this, or
    const char* repair;  // loaded with this repair
  };
  // Returns a reference into the state, so the damage is done in place. The key has to exist, and
  // at(0) throws if its list is empty.
  const auto first_of = [](Value& state, const char* key) -> Value& { return state.find(key)->items().at(0); };
  // A fault begins with the path to the bad value, such as items[0].uid. The dangling uids 9999,
  // 9998 and 9997 all differ, so a repair message can be tied to the reference that caused it.
  const std::vector<Case> cases = {
      {"missing key", [](Value& s) { s.erase(Value("units")); }, "units: missing", nullptr},
      {"wrong kind", [](Value& s) { s.set_item(Value("turncount"), Value("two")); }, "turncount: expected", nullptr},
      {"unreadable item", [&](Value& s) { first_of(s, "items").erase(Value("uid")); }, "items[0].uid: missing",
       nullptr},
      {"sub-item", [&](Value& s) { first_of(s, "items").set_item(Value("subitems"), Value::list({Value(9999)})); },
       nullptr, "sub-item 9999"},
      {"command item", [&](Value& s) { first_of(s, "items").set_item(Value("command_item"), Value(9998)); }, nullptr,
       "command item 9998"},
      {"child skill", [&](Value& s) { first_of(s, "skills").set_item(Value("subskill"), Value(9997)); }, nullptr,
       "child skill 9997"},
      {"level unit", [](Value& s) { s.find("level")->find("units")->push_back(Value("Ghost")); }, nullptr,
       "unit 'Ghost'"},
  };
  for (const Case& c : cases) {
    // Starts from the good state each time, so damages do not add up; a missing "units" key, for
    // one, would otherwise get all later cases refused.
    Value state = good;
    c.damage(state);
    const CheckedSave checked = check_save(state);
    if (c.fault) {
      EXPECT_NE(checked.fault.find(c.fault), std::string::npos) << c.what << ": " << checked.fault;
    } else {
      EXPECT_EQ(checked.fault, "") << c.what;
      // Exactly one repair shows that nothing beyond the planted reference was dropped, and guards
      // the access to the first entry below.
      ASSERT_EQ(checked.repairs.size(), 1u) << c.what;
      EXPECT_NE(checked.repairs[0].find(c.repair), std::string::npos) << c.what << ": " << checked.repairs[0];
    }
  }
}

}  // namespace
}  // namespace qv::test
