// A new playthrough and the levels it starts: the demo's first chapters,
// seeds, the default difficulty, parties, placement on the map, epochs and
// the controllers the game wires.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/core/epoch.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/level_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"
#include "utilities/static_random.h"

namespace qv::test {
namespace {

// Keeps the order of the list it is given, so a comparison of its result checks order as well as
// membership.
std::vector<std::string> nids(const std::vector<std::shared_ptr<UnitObject>>& units) {
  std::vector<std::string> out;
  for (const auto& unit : units) out.push_back(unit->nid);
  return out;
}

class DemoGameTest : public DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
  }
};

TEST_F(DemoGameTest, BuildsANewGameAndStartsTheFirstTwoChapters) {
  LogCapture log;
  g.build_new();
  g.start_level("0");
  // Both searches return iterators into the same list of captured lines, which is what lets them
  // be compared for order further down.
  const auto building = std::find_if(log.lines().begin(), log.lines().end(),
                                     [](const auto& line) { return line.message == "Building New Game"; });
  const auto starting = std::find_if(log.lines().begin(), log.lines().end(),
                                     [](const auto& line) { return line.message == "Starting Level 0"; });
  // These two guards must come before the order check: if "Starting Level 0" were absent, its
  // iterator would be the end, and any found "Building New Game" line would still compare as
  // earlier.
  ASSERT_NE(building, log.lines().end());
  ASSERT_NE(starting, log.lines().end());
  EXPECT_LT(building, starting);

  // The expected list is in registry order. Units 104 and 105 are registered without a tile, and
  // the enemy list below leaves them out, so being registered and standing on the map are two
  // separate things.
  EXPECT_EQ(nids(g.units()),
            (std::vector<std::string>{"Alden", "Brisa", "Vesk", "101", "102", "103", "104", "105", "201"}));
  EXPECT_EQ(g.get_unit("Alden")->position, (Point{2, 12}));
  EXPECT_EQ(g.get_unit("Vesk")->position, (Point{17, 1}));
  EXPECT_EQ(g.get_unit("104")->position, std::nullopt);
  EXPECT_EQ(g.get_unit("105")->position, std::nullopt);
  std::vector<std::string> regions;
  for (const auto& region : g.regions()) regions.push_back(region->nid);
  EXPECT_EQ(regions, (std::vector<std::string>{"Village", "Armory", "Throne", "Start", "Hill Fog", "Ford", "Chest"}));
  EXPECT_EQ(g.current_party(), "Eastern Guard");
  // Walks the level's own unit list and not the registry; the nid is streamed so that a failure
  // names the unit with the wrong party.
  for (const auto& unit : g.level()->units) EXPECT_EQ(unit->party, "Eastern Guard") << unit->nid;
  EXPECT_EQ(nids(g.get_enemy_units()), (std::vector<std::string>{"Vesk", "101", "102", "103"}));
  EXPECT_EQ(g.level_nid(), "0");
  ASSERT_NE(g.tilemap(), nullptr);
  EXPECT_EQ(g.tilemap()->width, 20);
  EXPECT_EQ(g.party().name, "Eastern Guard");

  const auto alden = g.get_unit("Alden");
  // The list is copied here, so the later comparison is with what he carried in level 0, even if
  // starting level 1 changed his own list.
  const auto aldens_items = alden->items;
  // Two empty lists would compare equal and prove nothing, so he must start with at least one
  // item.
  ASSERT_FALSE(aldens_items.empty());
  // Moves him off (2, 12), where level 0 put him. Level 1 is expected to put him on (2, 12) too,
  // so without this step a position merely left over from level 0 would pass.
  alden->position = Point{5, 5};
  g.start_level("1");
  EXPECT_EQ(g.get_unit("Alden"), alden) << "the same unit object carries over";
  EXPECT_EQ(alden->items, aldens_items) << "with its items";
  EXPECT_EQ(alden->position, (Point{2, 12}));
  EXPECT_EQ(g.level()->units[0], alden);
  EXPECT_EQ(g.level_nid(), "1");
}

TEST_F(DemoGameTest, SeedsTheRandomStreamsFromTheSettingOrAtRandom) {
  // A setting of zero or more is taken as the seed itself: 7 must turn up both in the game
  // variable, which goes into the save, and in the random streams.
  settings().set(setting::random_seed, 7);
  g.build_new();
  EXPECT_EQ(g.game_vars["_random_seed"], Value(7));
  EXPECT_EQ(static_random::get_seed(), 7);

  // With -1 the game picks a seed of its own. The value can't be foretold, so the test checks its
  // range, 0 to 1023 with both ends allowed, and that the streams were seeded with the same number
  // the variable holds.
  settings().set(setting::random_seed, -1);
  g.build_new();
  const Value seed = g.game_vars["_random_seed"];
  ASSERT_TRUE(seed.is_int());
  EXPECT_GE(seed.as_int(), 0);
  EXPECT_LE(seed.as_int(), 1023);
  EXPECT_EQ(static_random::get_seed(), seed.as_int());
}

// Edits the first mode in the database before each build and checks what the new game makes of it.
// A choice left to the player falls back to no permadeath and "Fixed" growths, while a choice the
// database makes is followed, so CLASSIC with RANDOM gives true and "Random".
TEST_F(DemoGameTest, TheDefaultModeTakesTheFirstDatabaseModeWithTrueHit) {
  struct Case {
    PermadeathOption permadeath;
    GrowthOption growths;
    bool expected_permadeath;
    std::string expected_growths;
  };
  for (const Case& c : {Case{PermadeathOption::PLAYER_CHOICE, GrowthOption::PLAYER_CHOICE, false, "Fixed"},
                        Case{PermadeathOption::CLASSIC, GrowthOption::RANDOM, true, "Random"},
                        Case{PermadeathOption::CASUAL, GrowthOption::FIXED, false, "Fixed"}}) {
    // A reference into the database and not a copy, so the edits reach the next build_new, and the
    // address can be compared with what g.mode() returns.
    DifficultyModePrefab& first = db().difficulty_modes[0];
    first.permadeath_choice = c.permadeath;
    first.growths_choice = c.growths;
    // Set to Classic so that the two sources of the hit rule differ; were both True Hit, the check
    // below could not tell which one answered.
    first.rng_choice = RNGOption::CLASSIC;
    g.build_new();
    ASSERT_TRUE(g.current_mode);
    EXPECT_EQ(g.current_mode->nid, first.nid);
    EXPECT_EQ(g.current_mode->permadeath, c.expected_permadeath);
    EXPECT_EQ(g.current_mode->growths, c.expected_growths);
    EXPECT_EQ(g.rng_mode(), "True Hit") << "the mode's own option wins over the database's Classic";
    EXPECT_EQ(g.mode(), &first);
  }
  // Clears the option on the running game's mode. The database still says Classic from the last
  // pass of the loop, and that is now the answer.
  g.current_mode->rng_mode.reset();
  EXPECT_EQ(g.rng_mode(), "Classic") << "without an option of its own the database choice applies";
}

TEST_F(DemoGameTest, AUnitStartingOffTheMapStartsOnTheNearestFreeTileAndPartylessUnitsJoinTheGivenParty) {
  LevelPrefab& level = *db().levels.get("0");
  // The prefab is edited before the game is built, since the level reads its starting positions
  // from it. (0, 0) is the lowest corner and still on the map, so Alden must stay there without
  // being moved.
  level.units[0].placement().starting_position = Point{0, 0};   // Alden
  // On a map 20 wide the columns run from 0 to 19, so x = 20 is the first one outside. The nearest
  // free tile is one step to the left, (19, 5).
  level.units[1].placement().starting_position = Point{20, 5};  // Brisa: x = map width
  LogCapture log;
  g.build_new();
  g.start_level("0", NID("Western Guard"));

  EXPECT_EQ(g.get_unit("Alden")->position, (Point{0, 0}));
  ASSERT_NE(g.get_unit("Brisa"), nullptr);
  EXPECT_EQ(g.get_unit("Brisa")->position, (Point{19, 5}));
  // The unit's position and the board's record of who stands on a tile are kept apart, so the
  // corrected tile has to show in both.
  EXPECT_EQ(g.board->get_unit(Point{19, 5}), g.get_unit("Brisa").get());
  EXPECT_TRUE(log.contains("levels.json: Level 0, unit \"Brisa\", field \"starting_position\": (20, 5) is outside "
                           "the 20x14 map; placed on (19, 5)"));
  EXPECT_EQ(g.current_party(), "Western Guard");
  for (const auto& unit : g.level()->units) EXPECT_EQ(unit->party, "Western Guard") << unit->nid;
  // This has to be asked before get_party, which builds a party it cannot find, as the next test
  // shows; in the other order the check would pass whatever the level set-up did.
  ASSERT_TRUE(g.parties.contains("Western Guard")) << "the level set-up builds the missing party";
  EXPECT_EQ(g.get_party("Western Guard").leader_nid, "Alden");
}

TEST_F(DemoGameTest, APartyTheDatabaseLacksIsBuiltUnderItsOwnNid) {
  g.build_new();
  // Captured after the build, so the count below covers the lookups alone.
  LogCapture log;
  // Asks for a nid the database does not know. The party takes its name and leader from "Eastern
  // Guard" but keeps the nid it was asked for, so later lookups under that nid find it.
  PartyObject& party = g.get_party("nope");
  EXPECT_EQ(party.nid, "nope");
  EXPECT_EQ(party.name, "Eastern Guard");
  EXPECT_EQ(party.leader_nid, "Alden");
  EXPECT_EQ(&g.get_party("nope"), &party) << "found afterwards under the nid asked for";
  // Both lookups lie behind this count: the first one warns, and the second finds the party
  // already built and adds nothing.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  // The saved form must carry the nid asked for as well, or a load would bring the party back
  // under another key.
  EXPECT_EQ(g.parties.find("nope")->get()->save().find_text("nid")->as_string(), "nope");
}

// Each reference a level unit makes that the project cannot answer is
// named once, with the unit, as the level sets up; the board adds no
// nameless warning of its own.
TEST_F(DemoGameTest, EveryUnknownReferenceOfALevelUnitIsNamedOnceWithTheUnit) {
  // Here `field`, `unit` and `missing` are the quoted names the warning must contain. `spoil`
  // plants the bad reference, either in the prefab of unit 101 or in the party handed to
  // start_level.
  struct Case {
    const char* field;
    const char* unit;
    const char* missing;
    std::function<void(GenericUnit&, std::optional<NID>&)> spoil;
  };
  const std::vector<Case> cases = {
      {"klass", "101", "Ghost", [](GenericUnit& raider, auto&) { raider.klass = "Ghost"; }},
      {"klass", "101", "Hover",
       [](GenericUnit& raider, auto&) {
         // Works on a copy under a new nid, so other units of the original class keep a valid
         // movement group. The class reference itself resolves here; it is the group behind it,
         // "Hover", that is missing, and the warning is still expected to name the field "klass".
         Klass wisp = *db().classes.get(raider.klass);
         wisp.nid = "Wisp";
         wisp.movement_group = "Hover";
         db().classes.append(std::move(wisp));
         raider.klass = "Wisp";
       }},
      {"faction", "101", "Pirates", [](GenericUnit& raider, auto&) { raider.faction = "Pirates"; }},
      {"ai", "101", "Lurk", [](GenericUnit& raider, auto&) { raider.ai = "Lurk"; }},
      {"party", "Alden", "Ghosts", [](GenericUnit&, std::optional<NID>& with_party) { with_party = "Ghosts"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Reads the project afresh for each case. Otherwise the class "Ghost" from the first case
    // would still be on unit 101 in later ones and could add warnings of its own.
    db().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    // Stays empty except in the party case, so the other cases start the level without naming a
    // party.
    std::optional<NID> with_party;
    c.spoil(*db().levels.get("0")->units.get("101")->as_generic(), with_party);
    g.build_new();
    // Starts after build_new and stays open through the movement queries below, so a warning
    // repeated when the board looks up a group would be counted too.
    LogCapture log;
    g.start_level("0", with_party);
    // Let the board build every movement grid the units ask for.
    for (const auto& unit : g.get_all_units()) g.path_system->get_valid_moves(*unit);
    std::size_t naming = 0;
    for (const auto& line : log.lines()) {
      // This fragment marks the warning that names no unit. It is looked for in lines of all
      // levels, not just in warnings.
      EXPECT_EQ(line.message.find("has no entry ;"), std::string::npos) << line.message;
      // A line counts when it is a warning that quotes both names, for example unit "101" together
      // with "Ghost". The quotes keep a longer name that merely contains the text from matching.
      if (line.level == LogLevel::Warning && line.message.find(fmt::format("unit \"{}\"", c.unit)) != std::string::npos &&
          line.message.find(fmt::format("\"{}\"", c.missing)) != std::string::npos) {
        ++naming;
        EXPECT_NE(line.message.find(fmt::format("field \"{}\"", c.field)), std::string::npos) << line.message;
      }
    }
    // Zero would mean the bad reference went unmentioned, and two that set-up and board both
    // reported it.
    EXPECT_EQ(naming, 1u);
  }
}

TEST_F(DemoGameTest, StartGameKeepsTheObjectAndTheUnitsUntilANewGameAndEveryResetStartsAnEpoch) {
  g.build_new();
  g.start_level("0");
  // What screens handed each other in the old playthrough: a value and an object.
  g.memory().set_item("next_state", Value("base_main"));
  g.memory_objects().set("base_bg", std::make_shared<int>(1));
  // Returns the one shared game and not a new one, which is why the references can be compared by
  // address below.
  GameState& first = start_game();
  EXPECT_FALSE(g.memory().contains("next_state"));
  EXPECT_FALSE(g.memory_objects().contains("base_bg")) << "the memory's objects go with its values";
  GameState& second = start_game();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, &g);
  EXPECT_EQ(g.state().state_names(), std::vector<std::string>{"title_start"});
  EXPECT_EQ(g.level(), nullptr);
  EXPECT_NE(g.get_unit("Alden"), nullptr) << "units stay registered at the title";

  // A token is taken on each side of the reset; tokens are compared for difference alone, as their
  // values carry no meaning here.
  const EpochToken before_clear = epoch::get_state();
  g.clear();
  const EpochToken after_clear = epoch::get_state();
  EXPECT_NE(before_clear, after_clear);
  // Building resets as well, so it must give a token that differs from the one clear() left.
  g.build_new();
  EXPECT_NE(epoch::get_state(), after_clear);
  EXPECT_EQ(g.get_unit("Alden"), nullptr) << "a new game empties the registries";
  EXPECT_TRUE(g.units().empty());
}

TEST_F(DemoGameTest, TheEditorsLevelEntryPointStartsAFreshGameOnThatLevel) {
  LogCapture log;
  // The free function and not the game's own method: no build_new is needed before it, and it
  // returns the shared game.
  GameState& started = start_level("1");
  EXPECT_EQ(&started, &g);
  EXPECT_TRUE(log.contains("Start Level 1"));
  EXPECT_EQ(g.level_nid(), "1");
  EXPECT_EQ(g.get_unit("Corvin")->position, (Point{2, 11}));
  // State changes wait until they are processed, so this step has to come before the names are
  // read.
  g.state().process_temp_state();
  EXPECT_EQ(g.state().state_names(), std::vector<std::string>{"start_level_asset_loading"});
}

TEST_F(DemoGameTest, ALevelFromABareMapTakesTheFirstPartyAndNoRoaming) {
  g.build_new();
  // Filled in beforehand so that the comparison with an empty RoamInfo below shows a reset and not
  // a value that was empty all along.
  g.roam_info = RoamInfo{true, NID("Alden")};
  LogCapture log;
  // The test keeps a share in the map, so it can check by address that the level uses this very
  // object.
  auto map = std::shared_ptr<TileMapObject>(TileMapObject::from_prefab(*resources().tilemaps.get("chapter_1")));
  g.build_level_from_scratch("sandbox", map);
  EXPECT_TRUE(log.contains("Building Level sandbox"));
  EXPECT_EQ(g.level()->name, "sandbox");
  EXPECT_EQ(g.tilemap(), map.get());
  EXPECT_EQ(g.current_party(), "Eastern Guard");
  EXPECT_EQ(g.roam_info, RoamInfo{});
  EXPECT_TRUE(g.get_all_units().empty());
}

TEST_F(DemoGameTest, ALevelFromABareMapTakesTheUnitsOfTheLastMapOffIt) {
  // Puts units on a map first, so there is something for the bare map to take off.
  start_level("1");
  const std::shared_ptr<UnitObject> corvin = g.get_unit("Corvin");
  ASSERT_EQ(corvin->position, (Point{2, 11}));
  ASSERT_FALSE(g.get_all_units().empty());
  auto map = std::shared_ptr<TileMapObject>(TileMapObject::from_prefab(*resources().tilemaps.get("chapter_1")));
  g.build_level_from_scratch("sandbox", map);
  // Still registered, no longer on any tile: the new level has no units.
  EXPECT_EQ(g.get_unit("Corvin"), corvin);
  // The unit itself must forget its tile; a stale (2, 11) would make it count as standing on a map
  // it was not placed on.
  EXPECT_EQ(corvin->position, std::nullopt);
  EXPECT_TRUE(g.get_all_units().empty());
  EXPECT_EQ(g.board->get_unit(Point{2, 11}), nullptr);
  // A unit put on the new map stands where it was put.
  g.arrive(*corvin, Point{3, 4});
  EXPECT_EQ(g.board->get_unit(Point{3, 4}), corvin.get());
  // Counts the units on the map, not the registered ones: the others from level 1 remain off it,
  // so the single arrival gives one.
  EXPECT_EQ(g.get_all_units().size(), 1u);
}

// A factory that records what the game asked it for, in order.
class RecordingFactory : public ControllerFactory {
 public:
  // Holds a reference to the test's list, since the factory itself is handed over on installing
  // and the test has to read the record from outside.
  explicit RecordingFactory(std::vector<std::string>& calls) : calls_(calls) {}
  // Records the request and does nothing more, unlike the makers below, which go on to the base
  // class so that the game gets real controllers.
  void reset_map_sprites() override { calls_.push_back("map sprites"); }
  std::unique_ptr<MapCamera> make_camera(GameState& game) override {
    calls_.push_back("camera");
    return ControllerFactory::make_camera(game);
  }
  std::unique_ptr<MapCursor> make_cursor(GameState& game) override {
    calls_.push_back("cursor");
    return ControllerFactory::make_cursor(game);
  }
  std::unique_ptr<GameBoard> make_board(const TileMapObject& tilemap) override {
    // The argument goes into the record too, so the expected list also pins which map and, for the
    // boundary, which size was asked for.
    calls_.push_back("board " + tilemap.nid);
    return ControllerFactory::make_board(tilemap);
  }
  std::unique_ptr<ThreatBoundary> make_boundary(int width, int height) override {
    calls_.push_back("boundary " + std::to_string(width) + "x" + std::to_string(height));
    return ControllerFactory::make_boundary(width, height);
  }

 private:
  std::vector<std::string>& calls_;
};

TEST_F(DemoGameTest, ControllersComeFromTheInstalledFactoryInLevelOrder) {
  std::vector<std::string> calls;
  install_controller_factory(std::make_unique<RecordingFactory>(calls));
  g.build_new();
  // Drops whatever the build asked for, leaving the requests of the level start alone.
  calls.clear();
  g.start_level("0");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"map sprites", "camera", "cursor", "board chapter_1", "boundary 20x14"}))
      << "a level starts with no cached map sprites; the cursor follows the level's new camera; the board comes "
         "with the level set-up";
  // With a level running, the map is drawn through the game's own camera; once clear() has removed
  // it, the same call must still give a usable one.
  EXPECT_EQ(&g.map_presentation().camera, g.camera);
  EXPECT_EQ(g.events->save(), Value::list());
  EXPECT_EQ(g.dialog_log->save(), Value::list());
  EXPECT_EQ(g.speak_styles->save(), Value::dict());
  EXPECT_FALSE(g.is_displaying_overworld());

  g.clear();
  EXPECT_EQ(g.camera, nullptr);
  EXPECT_EQ(g.cursor, nullptr);
  EXPECT_NE(&g.map_presentation().camera, nullptr) << "without a level the stand-ins draw";
}

// The overworld's view and controller as its screens would install them.
class OverworldView final : public MapViewDrawer {
 public:
  Surface draw(engine::Rect, std::optional<engine::Rect>) override { return Surface(); }
  bool shows_overworld() const override { return true; }
};

// Its answers differ on purpose from those of the running level: level "1" against "0", and a map
// object of its own. The selection is a public member, so a test can both read what the game
// selected and change it.
class FakeOverworld final : public OverworldController {
 public:
  std::optional<NID> next_level() const override { return NID("1"); }
  TileMapObject* tilemap() const override { return map.get(); }
  std::optional<NID> selected_entity_nid() override { return selected; }
  void select_entity(const NID& party_nid) override { selected = party_nid; }

  std::optional<NID> selected;
  std::shared_ptr<TileMapObject> map = std::make_shared<TileMapObject>();
};

TEST_F(DemoGameTest, WhileTheOverworldShowsItAnswersForTheLevelMapAndParty) {
  g.build_new();
  g.start_level("0");
  auto overworld = std::make_unique<FakeOverworld>();
  // Taken before the pointer is moved into the game, which then owns the controller; the reference
  // holds until the reset at the end.
  FakeOverworld& controller = *overworld;
  g.overworld_controller = std::move(overworld);
  g.set_current_party(NID("Eastern Guard"));
  EXPECT_EQ(controller.selected, "Eastern Guard") << "setting the party selects its entity";
  // A controller alone does not switch the game over: the map view must also say that it shows the
  // overworld, so level and map still come from level 0.
  EXPECT_FALSE(g.is_displaying_overworld());
  EXPECT_EQ(g.level_nid(), "0");

  g.map_view = keep(std::make_unique<OverworldView>());
  EXPECT_TRUE(g.is_displaying_overworld());
  EXPECT_EQ(g.level_nid(), "1") << "the level the overworld leads to";
  EXPECT_EQ(g.tilemap(), controller.map.get());
  // Changes the selection behind the game's back, without set_current_party, so the next read has
  // to ask the controller.
  controller.selected = "Western Guard";
  EXPECT_EQ(g.current_party(), "Western Guard") << "reading takes the selected entity's party";
  g.map_view = keep(std::make_unique<EmptyMapView>());
  EXPECT_EQ(g.current_party(), "Western Guard") << "and keeps it once the overworld is gone";
  g.overworld_controller.reset();
}

TEST_F(DemoGameTest, RoamInfoComesFromTheLevelAndTravelsAsItsOwnRecord) {
  // Set in the database before the level starts, since the level takes its roaming from there.
  db().levels.get("0")->roam = true;
  db().levels.get("0")->roam_unit = "Alden";
  g.build_new();
  g.start_level("0");
  EXPECT_TRUE(g.is_roam());
  EXPECT_EQ(g.get_roam_unit(), g.get_unit("Alden"));
  g.clear_roam_unit();
  EXPECT_EQ(g.get_roam_unit(), nullptr);

  const RoamInfo info{true, NID("Brisa")};
  const Value saved = info.save();
  // Must hold before as_record is called on the value in the next line.
  ASSERT_TRUE(saved.is_record());
  EXPECT_EQ(saved.as_record().type, "RoamInfo");
  EXPECT_EQ(RoamInfo::restore(saved), info);
  SaveTypes types;
  register_roam_save_types(types);
  EXPECT_TRUE(types.is_record_type("RoamInfo"));
  // The check answers with something non-empty when it refuses; here "roam" holds the text "yes",
  // which is no truth value.
  EXPECT_EQ((*types.record_check("RoamInfo"))(Value::dict({{"roam", "yes"}})).empty(), false)
      << "a payload that does not read is refused";
}

}  // namespace
}  // namespace qv::test
