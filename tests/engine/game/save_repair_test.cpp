// Loading the demo's saves through their slot: valid saves load byte for
// byte; a save that cannot be restored is refused naming the file and the
// first bad path, leaving the game, the screens and the files as they
// were; what a save may hold wrong but loadable is repaired with one
// warning naming the save, the record and the field; a save made before
// the project changed loads and plays on; a level's own record is fitted
// to its map as it starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/resources/tilemap_prefab.h"
#include "engine/actions/action_codec.h"
#include "engine/board/game_board.h"
#include "engine/game/save_check.h"
#include "engine/game/save_slots.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "harness/log_capture.h"
#include "engine/game/demo_save_fixture.h"
#include "utilities/file_utils.h"
#include "utilities/primitive_counter.h"
#include "data/database/klass.h"
#include "data/database/unit_prefab.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The path is relative, so the tests expect a saves directory under the working directory. It
// serves both as the file to read and write and as the text that picks this slot's lines out of
// the log.
const fs::path kSlotState = "saves/quorvane_demo-0.p";

// The unit dict of that nid in a state dictionary.
Value& unit_of(Value& state, const std::string& nid) {
  // Scans the list and returns a reference into the state itself, so an edit through it damages
  // the save in place. Use the reference at once: growing or shrinking the units list may leave it
  // dangling.
  for (Value& unit : state.find("units")->items())
    if (unit.get("nid") == Value(nid)) return unit;
  // A reference cannot stand for "not found", so a misspelt nid throws here instead of letting a
  // case run with its damage never done.
  throw std::runtime_error("no unit " + nid);
}

// Several items may share a nid, as Alden and unit 102 each have a Vulnerary, and the first in the
// list wins. Cases that edit "Vulnerary" therefore touch one item, the one the refusal test
// expects at items[1].
Value& item_of(Value& state, const std::string& nid) {
  for (Value& item : state.find("items")->items())
    if (item.get("nid") == Value(nid)) return item;
  throw std::runtime_error("no item " + nid);
}

// The action log is saved as a pair: element 0 holds the logged entries, given here, and element 1
// the turnwheel's floor. Each entry is itself a pair of the action's class name and a dict of its
// fields.
Value& log_entries(Value& state) { return state.find("action_log")->items()[0]; }

// Built as a list, because the check asks for "a list of two integers".
Value position(int x, int y) { return Value::list({x, y}); }

// Takes a game through its file and back. A test saves with save_slot, edits the returned
// dictionary, puts it on disk with write_slot and loads it with load_slot, then reads the captured
// log and the game g. Damage thus passes through the real file format and not just through memory.
class SaveRepairTest : public DemoSaveFixture {
 protected:
  // Saves the game into slot 0 and gives its state dictionary.
  Value save_slot() {
    // EXPECT and not ASSERT, since gtest's fatal assertions return without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(suspend_game(g, "battle", 0));
    // Must come before the read below, which would otherwise race with a save still being written.
    wait_for_saves();
    return read_save_file(kSlotState, g.save_types());
  }
  // Replaces the state file alone. The .pmeta file that load_slot opens stays as it was, so
  // save_slot has to come first.
  void write_slot(const Value& state) { write_save_file(kSlotState, state, g.save_types()); }
  bool load_slot() {
    // The slot is built anew for each load, because building it already judges the file: the
    // refusal test finds damaged set before load_game is called. A slot kept from before a
    // write_slot would hold a judgement of the older file.
    SaveSlot slot("saves/quorvane_demo-0.pmeta", 0);
    return load_game(g, slot);
  }
  // The warnings and errors of a capture that name the slot's file.
  static std::vector<std::string> slot_warnings(const LogCapture& log) {
    std::vector<std::string> out;
    // Lines below Warning, and warnings that do not name the slot's file, are passed over, so
    // unrelated logging cannot upset the exact counts the tests make. The path may stand anywhere
    // in the message; tests that need it at the front check that themselves.
    for (const LogCapture::Line& line : log.lines())
      if (line.level >= LogLevel::Warning && line.message.find(kSlotState.string()) != std::string::npos)
        out.push_back(line.message);
    return out;
  }
  // Empty when equal; else the text around the first byte that differs.
  static std::string first_difference(const std::string& a, const std::string& b) {
    if (a == b) return {};
    // Ends at the first differing byte or at the end of the shorter text. When one text is the
    // start of the other, at equals the shorter one's length.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    // Steps back 150 bytes for context. The test for small values keeps the unsigned subtraction
    // from wrapping: at 100 gives 0, at 1000 gives 850 and so bytes 850 to 1149. Since from is
    // never past the end of either text, substr cannot throw.
    const std::size_t from = at < 150 ? 0 : at - 150;
    return "now: " + a.substr(from, 300) + "\nbefore: " + b.substr(from, 300);
  }
};

// Compares the whole game as bytes before saving and after loading, at three points of play, so a
// field lost or changed on the way shows up without being named here.
TEST_F(SaveRepairTest, ValidSavesLoadByteForByteWithoutAWord) {
  for (const Moment moment : {Moment::TurnOne, Moment::MidTurn, Moment::AfterTurnwheel}) {
    SCOPED_TRACE(static_cast<int>(moment));
    play(moment);
    const std::string before = state_bytes();
    const Value saved = save_slot();
    // Asks the checker directly as well as reading the log below, so a repair made without a
    // warning would still fail the test.
    EXPECT_TRUE(check_save(saved).repairs.empty());
    // Replaces the played game with a new one. Without it the byte comparison would pass even if
    // the load did nothing. It also precedes the capture, which keeps messages from the building
    // out of it.
    g.build_new();
    LogCapture log;
    ASSERT_TRUE(load_slot());
    EXPECT_EQ(slot_warnings(log), std::vector<std::string>{});
    // Comparing the difference with an empty string makes a failure print about 300 bytes around
    // the fault instead of two whole states.
    EXPECT_EQ(first_difference(state_bytes(), before), "");
  }
}

// Saves once, then damages that save in one way per case and tries to load it over the running
// game. No new game is built between cases: a refusal must leave the game alone, so one baseline
// serves them all.
TEST_F(SaveRepairTest, AnUnrestorableSaveIsRefusedAtItsFirstBadPathAndChangesNothing) {
  play(Moment::MidTurn);
  const Value good = save_slot();
  struct Case {
    const char* what;
    std::function<void(Value&)> damage;
    // Text that must follow the file's name in the slot's fault. It may be just the beginning of
    // the message, as in "turncount: expected".
    const char* path;
  };
  // The indices in the paths follow the save's own order: Alden is units[0], Brisa units[1], Vesk
  // units[2]. The ChangeFatigue case renames a logged Teleport but keeps its fields, so the first
  // field foreign to the new class is what gets reported. The floor of 40 is refused because the
  // log holds just three actions.
  const std::vector<Case> cases = {
      {"a position that is no pair", [](Value& s) { unit_of(s, "Brisa").set_item(Value("position"), Value("x")); },
       "units[1].position: expected a list of two integers"},
      {"a huge number", [](Value& s) { s.set_item(Value("turncount"), Value(1e308)); }, "turncount: expected"},
      {"an item without a uid", [](Value& s) { item_of(s, "Vulnerary").erase(Value("uid")); }, "items[1].uid: missing"},
      {"a record without a nid", [](Value& s) { unit_of(s, "Vesk").erase(Value("nid")); }, "units[2].nid: missing"},
      {"a malformed terrain status key",
       [](Value& s) { s.set_item(Value("terrain_status_registry"), Value::dict({{Value::tuple({1}), Value(3)}})); },
       "terrain_status_registry[(1,)]: expected an (x, y, skill nid) key"},
      {"a fog entry that is no position",
       [](Value& s) { s.set_item(Value("fog_state"), Value::set({Value("a")})); }, "fog_state[0]"},
      {"a tilemap the project lacks",
       [](Value& s) { s.find("level")->find("tilemap")->set_item(Value("nid"), Value("gone")); },
       "level.tilemap: names the tilemap 'gone'"},
      {"a logged action with no fields",
       [](Value& s) { log_entries(s).items()[0] = Value::tuple({Value("Teleport"), Value::dict()}); },
       "action_log[0]: Cannot restore Teleport action: field \"unit\": missing"},
      {"a logged action with another class's fields",
       [](Value& s) { log_entries(s).items()[0].items()[0] = Value("ChangeFatigue"); },
       "action_log[0]: Cannot restore ChangeFatigue action: field 'old_pos': not a field of ChangeFatigue"},
      {"a turnwheel floor past the log", [](Value& s) { s.find("action_log")->items()[1] = Value(40); },
       "action_log: the turnwheel's floor 40"},
  };
  // Taken after save_slot and before the first refused load, so that what saving itself may change
  // is not mistaken for an effect of the load.
  const std::string running = state_bytes();
  const Value screens = g.state().save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts again from the good save, so faults do not pile up and the first bad path is the one
    // this case made.
    Value state = good;
    c.damage(state);
    write_slot(state);
    // Read after the damage is written, so the comparison at the end catches a load that rewrites,
    // repairs or removes the refused file.
    const std::string on_disk = read_whole_file(kSlotState);
    LogCapture log;
    // Builds the slot here instead of calling load_slot, because its damaged flag and fault text
    // are examined afterwards.
    SaveSlot slot("saves/quorvane_demo-0.pmeta", 0);
    EXPECT_TRUE(slot.damaged);
    EXPECT_FALSE(load_game(g, slot));
    EXPECT_NE(slot.fault.find("saves/quorvane_demo-0.p: " + std::string(c.path)), std::string::npos) << slot.fault;
    EXPECT_EQ(state_bytes(), running);
    EXPECT_EQ(g.state().save(), screens);
    EXPECT_EQ(read_whole_file(kSlotState), on_disk);
  }
}

// Counterpart of the refusal test: these faults leave a save that can still be loaded. Each case
// checks three things: the exact warnings, the state of the loaded game, and that saving the
// repaired game gives a save with nothing left to repair.
TEST_F(SaveRepairTest, LoadableFaultsAreRepairedByOneRuleWithOneWarningEach) {
  play(Moment::MidTurn);
  const Value good = save_slot();
  struct Case {
    const char* what;
    std::function<void(Value&)> damage;
    // Each text is a part of the message, but the number of entries must match the number of
    // warnings exactly.
    std::vector<const char*> warnings;  // one per repair, in order
    // Run on the loaded game after the warnings have matched. It shows that the repair reached the
    // game's objects and was not merely reported.
    std::function<void(GameState&)> holds;
  };
  // Reads the tile from the state being damaged. Mid-turn it is (2, 11), the tile the warnings
  // name.
  const auto alden_at = [](Value& s) { return unit_of(s, "Alden").get("position"); };
  // Gives a uid, not a nid, since units refer to their items by uid. For Alden it is 100, the Iron
  // Sword.
  const auto first_uid = [](Value& s, const char* nid) { return unit_of(s, nid).get("items").items()[0]; };
  // Warnings are listed in the order the checker reports them, which need not be the order of the
  // damage: market_items is erased last in its case but reported first. Board bounds include both
  // corners, so (0, 0, 19, 13) spans the whole 20x14 map, 280 tiles. Bounds that would shut out a
  // player's unit are refused outright and not trimmed, even when they fit the map, as (10, 0, 19,
  // 13) does with Alden at x 2.
  const std::vector<Case> cases = {
      {"a unit on another unit's tile",
       [&](Value& s) { unit_of(s, "Brisa").set_item(Value("position"), alden_at(s)); },
       {"unit \"Brisa\" (units[1]), field \"position\": (2, 11) is held by an earlier unit; placed on"},
       [](GameState& g) {
         EXPECT_NE(g.get_unit("Brisa")->position, g.get_unit("Alden")->position);
         // The unit's position and the board's record of who stands where are separate, so both
         // are checked. A repair that moved just one would leave a unit that cannot be found on
         // its own tile.
         EXPECT_EQ(g.board->get_unit(g.get_unit("Brisa")->position), g.get_unit("Brisa").get());
       }},
      {"a unit off the map", [](Value& s) { unit_of(s, "Vesk").set_item(Value("position"), position(99, 99)); },
       {"field \"position\": (99, 99) is outside the 20x14 map; placed on (19, 13)"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Vesk")->position, (Point{19, 13})); }},
      {"a unit carrying itself", [](Value& s) { unit_of(s, "Alden").set_item(Value("traveler"), Value("Alden")); },
       {"unit \"Alden\" (units[0]), field \"traveler\": carries itself; the unit carries nobody"},
       [](GameState& g) { EXPECT_FALSE(g.get_unit("Alden")->traveler); }},
      {"a unit carrying a unit the save lacks",
       [](Value& s) { unit_of(s, "Alden").set_item(Value("traveler"), Value("Ghost")); },
       {"carries unit \"Ghost\", which is not there; the unit carries nobody"},
       [](GameState& g) { EXPECT_FALSE(g.get_unit("Alden")->traveler); }},
      {"two units carrying each other",
       [](Value& s) {
         // Neither unit has the better claim in a carrying loop, so both links go and two warnings
         // are expected. Compare the shared item below, where the earlier unit keeps it.
         unit_of(s, "Alden").set_item(Value("traveler"), Value("Brisa"));
         unit_of(s, "Brisa").set_item(Value("traveler"), Value("Alden"));
       },
       {"unit \"Alden\" (units[0]), field \"traveler\": carries unit \"Brisa\", which carries it",
        "unit \"Brisa\" (units[1]), field \"traveler\": carries unit \"Alden\", which carries it"},
       [](GameState& g) { EXPECT_FALSE(g.get_unit("Alden")->traveler || g.get_unit("Brisa")->traveler); }},
      {"one item held by two units",
       [&](Value& s) { unit_of(s, "Brisa").find("items")->push_back(first_uid(s, "Alden")); },
       {"unit \"Brisa\" (units[1]), field \"items\": holds item 100, which an earlier unit holds; it stays with that "
        "unit"},
       [](GameState& g) {
         const auto sword = g.get_unit("Alden")->items.at(0);
         const auto& brisa = g.get_unit("Brisa")->items;
         EXPECT_EQ(std::count(brisa.begin(), brisa.end(), sword), 0);
       }},
      {"an item its own command item",
       [](Value& s) { item_of(s, "Vulnerary").set_item(Value("command_item"), item_of(s, "Vulnerary").get("uid")); },
       {"field \"command_item\": names itself as its command item; the link is dropped"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Alden")->items.at(1)->command_item, nullptr); }},
      {"an item naming a sub-item the save lacks",
       [](Value& s) { item_of(s, "Vulnerary").set_item(Value("subitems"), Value::list({9999})); },
       {"field \"subitems\": names sub-item 9999, which the save does not hold; the link is dropped"},
       [](GameState& g) { EXPECT_TRUE(g.get_unit("Alden")->items.at(1)->subitems.empty()); }},
      {"a skill its own child skill",
       [](Value& s) {
         Value& skill = s.find("skills")->items().at(0);
         skill.set_item(Value("subskill"), skill.get("uid"));
       },
       {"field \"subskill\": names itself as its child skill; the link is dropped"},
       [](GameState& g) {
         // Looks through the whole registry, so the check need not know which skill was damaged.
         for (const auto& [uid, skill] : g.registries().skill_registry) EXPECT_NE(skill->subskill, skill);
       }},
      {"a faction and an AI the project lacks",
       [](Value& s) {
         unit_of(s, "Vesk").set_item(Value("faction"), Value("Pirates"));
         unit_of(s, "Vesk").set_item(Value("ai"), Value("Dance"));
       },
       {"field \"faction\": names faction \"Pirates\", which the project does not have; dropped",
        "field \"ai\": names AI \"Dance\", which the project does not have; dropped"},
       [](GameState& g) { EXPECT_FALSE(g.get_unit("Vesk")->faction || g.get_unit("Vesk")->ai); }},
      {"the level naming a unit the save lacks",
       [](Value& s) { s.find("level")->find("units")->push_back(Value("Ghost")); },
       {"level \"0\" (level), field \"units\": names unit 'Ghost', which the save does not hold; dropped"},
       [](GameState& g) { EXPECT_EQ(g.level()->get_unit("Ghost"), nullptr); }},
      {"a fog region of a huge radius",
       [](Value& s) {
         // A fog region keeps its radius as text in sub_nid. The bound of 34 equals the map's
         // width plus height, 20 + 14, while its farthest tiles are 19 + 13 = 32 steps apart, so
         // the bounded fog can still cover the map from any tile.
         for (Value& region : s.find("regions")->items())
           if (region.get("nid") == Value("Hill Fog")) region.set_item(Value("sub_nid"), Value("99999999"));
       },
       {"region \"Hill Fog\" (regions[4]), field \"position\": radius 99999999 bounded by the 20x14 map to 34"},
       [](GameState& g) { EXPECT_EQ(g.get_region("Hill Fog")->sub_nid, "34"); }},
      {"board bounds past the map",
       [](Value& s) { s.set_item(Value("bounds"), Value::tuple({0, 0, 1000, 1000})); },
       {"(0, 0, 1000, 1000) do not fit the 20x14 map; made (0, 0, 19, 13)"},
       [](GameState& g) { EXPECT_EQ(g.board->get_all_positions_in_bounds().size(), 20u * 14u); }},
      {"board bounds that would leave the player's units outside",
       [](Value& s) { s.set_item(Value("bounds"), Value::tuple({-5, -5, 3, 3})); },
       {"board (bounds), field \"bounds\": (-5, -5, 3, 3) would leave player unit 'Alden' at (2, 11) outside them; "
        "refused, the board spans the whole 20x14 map"},
       [](GameState& g) { EXPECT_EQ(g.board->get_all_positions_in_bounds().size(), 20u * 14u); }},
      {"board bounds within the map leaving the player's units outside",
       [](Value& s) { s.set_item(Value("bounds"), Value::tuple({10, 0, 19, 13})); },
       {"field \"bounds\": (10, 0, 19, 13) would leave player unit 'Alden' at (2, 11) outside them; refused"},
       [](GameState& g) { EXPECT_EQ(g.board->get_all_positions_in_bounds().size(), 20u * 14u); }},
      {"current HP below 0", [](Value& s) { unit_of(s, "Alden").set_item(Value("current_hp"), Value(-5)); },
       {"unit \"Alden\" (units[0]), field \"current_hp\": HP -5 is below 0; made 0"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Alden")->get_hp(), 0); }},
      {"current HP above the maximum",
       [](Value& s) { unit_of(s, "Alden").set_item(Value("current_hp"), Value(99999)); },
       {"unit \"Alden\" (units[0]), field \"current_hp\": HP 99999 is above"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Alden")->get_hp(), g.get_unit("Alden")->get_max_hp()); }},
      {"a level above the class's range",
       [](Value& s) { unit_of(s, "Brisa").set_item(Value("level"), Value(999)); },
       {"unit \"Brisa\" (units[1]), field \"level\": level 999 is above"},
       [](GameState& g) {
         const auto brisa = g.get_unit("Brisa");
         // The limit comes from the unit's class in the project, so the expected level is looked
         // up and not written as a number.
         EXPECT_EQ(brisa->level, db().classes.get(*brisa->klass)->max_level);
       }},
      {"a level below 1 and experience below 0",
       [](Value& s) {
         unit_of(s, "Brisa").set_item(Value("level"), Value(0));
         unit_of(s, "Brisa").set_item(Value("exp"), Value(-1));
       },
       {"unit \"Brisa\" (units[1]), field \"level\": level 0 is below 1; made 1",
        "unit \"Brisa\" (units[1]), field \"exp\": experience -1 is below 0; made 0"},
       [](GameState& g) { EXPECT_EQ(std::pair(g.get_unit("Brisa")->level, g.get_unit("Brisa")->exp), std::pair(1, 0)); }},
      {"experience past the next level", [](Value& s) { unit_of(s, "Brisa").set_item(Value("exp"), Value(5000)); },
       {"field \"exp\": experience 5000 is above 99; made 99"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Brisa")->exp, 99); }},
      {"a negative stat and a stat past a billion",
       [](Value& s) {
         unit_of(s, "Vesk").find("stats")->set_item(Value("STR"), Value(-3));
         // 1.5 billion fits a 32-bit integer, whose largest value is 2,147,483,647. The value can
         // therefore be read, and it is the cap of one billion that is tested, unlike the 1e308
         // that makes a save unrestorable.
         unit_of(s, "Vesk").find("stats")->set_item(Value("DEF"), Value(1'500'000'000));
       },
       {"unit \"Vesk\" (units[2]), field \"stats\": stat STR -3 is below 0; made 0",
        "unit \"Vesk\" (units[2]), field \"stats\": stat DEF 1500000000 is above 1000000000; made 1000000000"},
       [](GameState& g) {
         EXPECT_EQ(g.get_unit("Vesk")->stats.get("STR"), 0);
         EXPECT_EQ(g.get_unit("Vesk")->stats.get("DEF"), 1'000'000'000);
       }},
      {"a stat named in no catalog",
       [](Value& s) {
         // The same unknown stat goes into two tables, and each table gives its own warning.
         unit_of(s, "Vesk").find("stats")->set_item(Value("NOSTAT"), Value(5));
         unit_of(s, "Vesk").find("growths")->set_item(Value("NOSTAT"), Value(40));
       },
       {"unit \"Vesk\" (units[2]), field \"stats\": names stat \"NOSTAT\", which no catalog has; dropped",
        "unit \"Vesk\" (units[2]), field \"growths\": names stat \"NOSTAT\", which no catalog has; dropped"},
       [](GameState& g) {
         EXPECT_FALSE(g.get_unit("Vesk")->stats.contains("NOSTAT"));
         EXPECT_FALSE(g.get_unit("Vesk")->growths.contains("NOSTAT"));
       }},
      {"a unit whose HP stat is missing",
       [](Value& s) { unit_of(s, "Vesk").find("stats")->erase(Value("HP")); },
       {"unit \"Vesk\" (units[2]), field \"stats\": has no HP stat; made"},
       [](GameState& g) {
         const auto vesk = g.get_unit("Vesk");
         // The lost HP stat is refilled from the unit's bases in the project, not with an
         // arbitrary number.
         EXPECT_EQ(vesk->stats.get("HP"), db().units.get("Vesk")->bases.get("HP"));
       }},
      {"a class in no catalog", [](Value& s) { unit_of(s, "Brisa").set_item(Value("klass"), Value("NOCLASS")); },
       {"unit \"Brisa\" (units[1]), field \"klass\": names class \"NOCLASS\", which the project does not have; made"},
       [](GameState& g) { EXPECT_EQ(g.get_unit("Brisa")->klass, db().units.get("Brisa")->klass); }},
      {"two items each the other's sub-item",
       [](Value& s) {
         const Value sword = item_of(s, "Iron Sword").get("uid");
         const Value vulnerary = item_of(s, "Vulnerary").get("uid");
         // The sword comes first and keeps its link to the Vulnerary. The Vulnerary's link back to
         // item 100 would close a loop, so that one is dropped and a single warning is expected.
         item_of(s, "Iron Sword").set_item(Value("subitems"), Value::list({vulnerary}));
         item_of(s, "Vulnerary").set_item(Value("subitems"), Value::list({sword}));
       },
       {"field \"subitems\": names item 100, which holds this item already; the link is dropped"},
       [](GameState& g) {
         // One level of sub-items may remain; what must not is a sub-item with sub-items of its
         // own, which either half of the loop would give if both links survived.
         for (const auto& [uid, item] : g.registries().item_registry)
           for (const auto& sub : item->subitems) EXPECT_TRUE(sub->subitems.empty()) << item->str();
       }},
      {"an item owner that is no unit",
       [](Value& s) { item_of(s, "Vulnerary").set_item(Value("owner_nid"), Value("Ghost")); },
       {"field \"owner_nid\": names unit 'Ghost', which the save does not hold; made None"},
       [](GameState& g) {
         for (const auto& [uid, item] : g.registries().item_registry) EXPECT_NE(item->owner_nid, "Ghost");
       }},
      {"a difficulty mode the project lacks",
       [](Value& s) { s.find("current_mode")->set_item(Value("nid"), Value("Gone")); },
       {"difficulty mode (current_mode), field \"nid\": names difficulty mode \"Gone\", which the project does not "
        "have; the mode becomes \"Normal\""},
       [](GameState& g) { EXPECT_EQ(g.current_mode->nid, "Normal"); }},
      {"a party the save and the project lack",
       [](Value& s) { s.set_item(Value("current_party"), Value("Gone")); },
       {"game (current_party), field \"current_party\": names party \"Gone\", which neither the save nor the "
        "project has; made 'Eastern Guard'"},
       [](GameState& g) { EXPECT_EQ(g.current_party(), "Eastern Guard"); }},
      {"a level the project lacks", [](Value& s) { s.find("level")->set_item(Value("nid"), Value("Gone")); },
       {"level \"Gone\" (level), field \"nid\": names level 'Gone', which the project does not have; made \"0\", the "
        "level of its map"},
       [](GameState& g) { EXPECT_EQ(g.level()->nid, "0"); }},
      {"a next level the project lacks",
       [](Value& s) {
         // Game variables are saved in the counter's own form, so the dictionary is turned into a
         // counter, changed and turned back instead of being edited directly.
         PrimitiveCounter vars = PrimitiveCounter::from_value(s.get("game_vars"));
         vars.set("_next_level_nid", Value("Gone"));
         s.set_item(Value("game_vars"), vars.to_value());
       },
       {"game variables (game_vars), field \"_next_level_nid\": names level \"Gone\", which the project does not "
        "have; dropped"},
       [](GameState& g) { EXPECT_TRUE(g.game_vars.get("_next_level_nid").is_none()); }},
      {"a team colour key lost",
       [](Value& s) {
         for (Value& team : s.find("teams")->items())
           if (team.get("nid") == Value("enemy2")) team.erase(Value("combat_color"));
       },
       {"team \"enemy2\" (teams[2]), field \"combat_color\": missing; made \"purple\""},
       [](GameState& g) { EXPECT_EQ((*g.teams.find("enemy2"))->combat_color, "purple"); }},
      {"title screens saved over the level",
       [](Value& s) { s.set_item(Value("state"), Value::tuple({Value::list({"title_start"}), Value::list()})); },
       {"screens (state), field \"state\": (['title_start'], []) holds title screens over a level; made (['free'], [])"},
       [](GameState& g) { EXPECT_EQ(g.state().save().items()[0], Value::list({"free"})); }},
      {"fields the restore does not read or the save lacks",
       [](Value& s) {
         unit_of(s, "Vesk").set_item(Value("bogus"), Value(1));
         unit_of(s, "Vesk").erase(Value("built_guard"));
         s.erase(Value("market_items"));
       },
       {"game (market_items), field \"market_items\": missing; the load's default stands in",
        "unit \"Vesk\" (units[2]), field \"bogus\": 1 is not read; dropped",
        "unit \"Vesk\" (units[2]), field \"built_guard\": missing; made False"},
       [](GameState& g) { EXPECT_FALSE(g.get_unit("Vesk")->built_guard); }},
      {"a logged action naming a unit the save lacks",
       [](Value& s) {
         Value& teleport = log_entries(s).items()[0];
         // The fields are taken out, changed and put back as element 1, leaving the entry's class
         // name as it was.
         Value fields = teleport.items()[1];
         // An action stores a unit as a tagged value, not a bare nid. The tag has to be kept for
         // this to be a well-formed reference to an absent unit, which is repairable; a missing
         // unit field makes the save unrestorable.
         fields.set_item(Value("unit"), action_codec::tagged("unit", Value("Ghost")));
         teleport.items()[1] = fields;
       },
       {"action log (action_log[0]), field \"actions\": Cannot restore Teleport action: field \"unit\": names unit "
        "'Ghost', which the save does not hold; it and the 0 actions before it are dropped"},
       [](GameState& g) { EXPECT_EQ(g.action_log().actions.size(), 2u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value state = good;
    c.damage(state);
    write_slot(state);
    // Gives each case a new game to load into, so nothing from the previous case's repaired game
    // can make this one pass.
    g.build_new();
    LogCapture log;
    ASSERT_TRUE(load_slot());
    const std::vector<std::string> warnings = slot_warnings(log);
    // Has to be fatal: the loop below uses the same index for both lists and would run past the
    // expected texts if there were more warnings than entries.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << testing::PrintToString(warnings);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      // rfind with position 0 can match only at the start, so this asks whether the message begins
      // with the file's name.
      EXPECT_EQ(warnings[i].rfind(kSlotState.string() + ": ", 0), 0u) << warnings[i];
      EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
    }
    c.holds(g);
    // What was repaired saves and loads again without a word.
    EXPECT_TRUE(check_save(g.save().first).repairs.empty());
  }
}

// Here the save is sound and the project moves on beneath it. The save is written first, then the
// project's data is changed in memory and the untouched file is loaded against it.
TEST_F(SaveRepairTest, ASaveMadeBeforeTheProjectChangedLoadsWithAWarningPerChangeAndPlaysOn) {
  play(Moment::MidTurn);
  save_slot();
  // The project since: the Vulnerary renamed (its old nid names nothing),
  // Vesk removed, the Prologue's map cut to 12x10 (Alden, Brisa and 201
  // below row 9, 103 right of column 11, fall off it).
  db().items.remove_key("Vulnerary");
  db().units.remove_key("Vesk");
  resources().tilemaps.get("chapter_1")->resize(12, 10, 0, 0);
  // Comes after the changes to the project, so the new game is built from the changed data, and
  // before the capture, so its own messages are not counted.
  g.build_new();
  LogCapture log;
  ASSERT_TRUE(load_slot());
  const std::vector<std::string> warnings = slot_warnings(log);
  // Counts warnings by the phrase that marks their kind, which leaves the test independent of
  // their order and exact wording.
  std::map<std::string, int> seen;
  for (const std::string& warning : warnings) {
    EXPECT_EQ(warning.rfind(kSlotState.string() + ": ", 0), 0u) << warning;
    for (const char* what : {"the item is dropped", "the unit is dropped", "placed on", "the region leaves the map",
                             "do not fit the 12x10 map", "seen tiles lie outside", "turnwheel stops short"})
      if (warning.find(what) != std::string::npos) ++seen[what];
  }
  EXPECT_EQ(seen["the item is dropped"], 2) << "Alden's and unit 102's Vulnerary";
  EXPECT_EQ(seen["the unit is dropped"], 1) << "Vesk, with his items";
  EXPECT_EQ(seen["placed on"], 4) << "Alden, Brisa, 103 and 201 stood outside 12x10";
  EXPECT_EQ(seen["the region leaves the map"], 6) << "every region but the hill fog";
  EXPECT_EQ(seen["do not fit the 12x10 map"], 1) << "the board bounds";
  EXPECT_EQ(seen["seen tiles lie outside"], 1) << "the fog of war, once";
  EXPECT_EQ(seen["turnwheel stops short"], 1) << "the log's move of Vesk";
  std::size_t counted = 0;
  for (const auto& [what, count] : seen) counted += static_cast<std::size_t>(count);
  // The expected counts add up to 16: 2 + 1 + 4 + 6 + 1 + 1 + 1. A warning of a kind not listed
  // adds to warnings but not to the sum, and so fails here.
  EXPECT_EQ(warnings.size(), counted) << testing::PrintToString(warnings);
  EXPECT_EQ(g.get_unit("Vesk"), nullptr);
  EXPECT_EQ(g.get_unit("Alden")->items.size(), 1u) << "the Iron Sword stays";
  for (const auto& unit : g.get_all_units()) {
    // A unit may have no position at all, and then there is no tile to check.
    if (unit->position) {
      EXPECT_TRUE(g.board->on_map(*unit->position)) << unit->nid;
    }
  }
  // And plays on: a move is applied, undone and saved.
  auto alden = g.get_unit("Alden");
  const Point from = *alden->position;
  // One tile up from wherever the repair put Alden. The tile has to be free, which the assertion
  // below makes sure of before anything moves.
  const Point to{from.x, from.y - 1};
  ASSERT_EQ(g.board->get_unit(to), nullptr);
  action::apply(std::make_shared<Teleport>(alden, to));
  EXPECT_EQ(g.board->get_unit(to), alden.get());
  // Undoes the newest entry of the log, so the move must have been logged on top of what the load
  // kept. This shows that the shortened log still takes new actions and gives them back.
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(alden->position, from);
  EXPECT_TRUE(check_save(g.save().first).repairs.empty());
}

// No save takes part here. The level's record in the project is damaged before the level starts,
// and the warnings name levels.json and the level instead of a save file.
TEST_F(SaveRepairTest, ALevelRecordIsFittedToItsMapAsTheLevelStarts) {
  // A reference into the project's data, so the edits below are what start_level reads.
  LevelPrefab& prologue = *db().levels.get("0");
  // Brisa placed on Alden's tile, the hill fog made huge.
  prologue.units.get("Brisa")->placement().starting_position =
      prologue.units.get("Alden")->placement().starting_position;
  for (Region& region : prologue.regions)
    if (region.nid == "Hill Fog") {
      region.sub_nid = "99999999";
      // Both the radius and the size are made too large, as either could carry the fog past the
      // map's edges.
      region.size = {5000, 5000};
    }
  // Vesk of a faction the project lacks, carrying himself.
  prologue.units.get("Vesk")->placement().faction = "Pirates";
  prologue.units.get("Vesk")->placement().starting_traveler = "Vesk";
  // And starting off the map.
  prologue.units.get("Vesk")->placement().starting_position = Point{25, 3};
  LogCapture log;
  g.build_new();
  g.start_level("0");
  // On a 20x14 map x runs from 0 to 19, so x 25 is outside although y 3 is not. The new tile is
  // left out of the expected text; the checks below ask just that Vesk has one and that the board
  // agrees.
  EXPECT_TRUE(log.contains("levels.json: Level 0, unit \"Vesk\", field \"starting_position\": (25, 3) is outside the "
                           "20x14 map; placed on ("));
  ASSERT_TRUE(g.get_unit("Vesk")->position);
  EXPECT_EQ(g.board->get_unit(g.get_unit("Vesk")->position), g.get_unit("Vesk").get());
  // Alden starts on (2, 12); the (2, 11) in the repair test is where he stands mid-turn. He counts
  // as the earlier unit and keeps the tile, and Brisa is moved.
  EXPECT_TRUE(log.contains("Level 0, unit \"Brisa\", field \"starting_position\": (2, 12) is held by an earlier unit; placed on"));
  EXPECT_TRUE(log.contains("Level 0, region \"Hill Fog\", field \"position\""));
  EXPECT_TRUE(log.contains("Level 0, unit \"Vesk\", field \"faction\": names faction \"Pirates\", which the "
                           "project does not have; dropped"));
  EXPECT_TRUE(log.contains("Level 0, unit \"Vesk\", field \"starting_traveler\": carries itself"));
  EXPECT_FALSE(g.get_unit("Vesk")->faction || g.get_unit("Vesk")->traveler);
  EXPECT_NE(g.get_unit("Brisa")->position, g.get_unit("Alden")->position);
  EXPECT_EQ(g.board->get_unit(g.get_unit("Brisa")->position), g.get_unit("Brisa").get());
  const auto fog = g.get_region("Hill Fog");
  // Position plus size is the first column past the region, so it may equal the width: a region at
  // x 8 may be up to 12 wide. The next line asks the same of the rows.
  EXPECT_LE(fog->position->x + fog->size.x, 20);
  EXPECT_LE(fog->position->y + fog->size.y, 14);
}

}  // namespace
}  // namespace qv::test
