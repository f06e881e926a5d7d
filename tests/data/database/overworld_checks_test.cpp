// The project's overworlds are checked when it loads: each kind of damage
// in overworlds.json (and each event command revealing a road that none of
// them has) is refused or dropped with a warning naming the file and the
// entry, and what is left loads as before.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/event_script_seams.h"
#include "data/project_fixture.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The event layer's parser stands above the data; this reads the one
// command the check asks about, "reveal_overworld_road;<node>;<node>",
// with the keywords the command table gives it.
class RevealLine final : public ScriptCommandView {
 public:
  // Cuts the line at each semicolon: the first piece is the command's nid, and up to two more
  // become Node1 and Node2. "reveal_overworld_road;a;b" thus gives Node1 "a" and Node2 "b", while
  // "wait;1" gives the nid "wait" and a single argument. Pieces past the third are not read.
  explicit RevealLine(std::string line) : line_(std::move(line)) {
    std::stringstream parts(line_);
    std::string part;
    std::getline(parts, nid_, ';');
    for (const char* keyword : {"Node1", "Node2"})
      if (std::getline(parts, part, ';')) arguments_.emplace_back(keyword, Value(part));
  }
  const std::string& command_nid() const override { return nid_; }
  // Hands out a pointer into arguments_, which is filled in the constructor and not changed
  // afterwards, so the pointer stays good as long as the command lives. A keyword with no piece in
  // the line gives null.
  const Value* argument(std::string_view keyword) const override {
    for (const auto& [name, value] : arguments_)
      if (name == keyword) return &value;
    return nullptr;
  }
  std::vector<std::string_view> text_arguments() const override { return {}; }
  std::string plain_text() const override { return line_; }

 private:
  std::string line_, nid_;
  std::vector<std::pair<std::string, Value>> arguments_;
};

// Has the form the parse_script seam expects, so SetUp can install it directly. Each line of the
// script becomes one RevealLine whatever its command is, and an empty script gives an empty list.
ScriptCommands parse_lines(std::string_view script) {
  ScriptCommands commands;
  std::stringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) commands.push_back(std::make_shared<RevealLine>(line));
  return commands;
}

// A 20 x 10 map; nodes a (1, 1) of level "1" with the option "visit",
// b (5, 4) and c (9, 2); roads a-b with a bend and b-c at no straight
// angle; a global event "Visit" and one revealing the road a-b.
Json good_overworld() {
  // The raw string needs the delimiter "json" because the road keys contain a closing bracket
  // followed by a quote, which would end a plain raw string early.
  return Json::parse(R"json({"nid": "w", "name": "W", "tilemap": "world", "music": null,
    "overworld_nodes": [
      {"nid": "a", "name": "A", "pos": [1, 1], "icon": "map_node", "level": "1",
       "menu_options": [{"nid": "visit", "event": "Visit", "option_name": "Visit", "visible": true, "enabled": true}]},
      {"nid": "b", "name": "B", "pos": [5, 4], "icon": "map_node", "level": null, "menu_options": []},
      {"nid": "c", "name": "C", "pos": [9, 2], "icon": "map_node", "level": null, "menu_options": []}],
    "map_paths": {"(1, 1)-(5, 4)": [[1, 1], [3, 1], [5, 4]], "(5, 4)-(9, 2)": [[5, 4], [9, 2]]},
    "border_tile_width": 0})json");
}

// The nid gets the prefix "Global ", so "Reveal" is stored as "Global Reveal", the form the
// warnings quote, while a menu option refers to its event by the bare name. The script goes into
// _source and the commands array stays empty.
Json event(const std::string& name, const std::vector<std::string>& source) {
  return Json{{"name", name},       {"trigger", ""},      {"level_nid", ""},     {"condition", "True"},
              {"commands", Json::array()}, {"only_once", false}, {"priority", 20}, {"_source", source},
              {"nid", "Global " + name}};
}

class OverworldChecks : public ::testing::Test {
 protected:
  // The parser has to be in place before a test loads a project, since the check of the reveal
  // commands works on parsed commands.
  void SetUp() override {
    event_script_seams().parse_script = parse_lines;
    fresh_copy();
  }
  // The seam, the database and the resources are global to the process, so they are put back here;
  // otherwise the next test would run with this parser and this project's data.
  void TearDown() override {
    event_script_seams().parse_script = nullptr;
    reset_db();
    reset_resources();
  }

  void fresh_copy() {
    // Both copies come from the same fixture and scratch directory, so the previous one is removed
    // first and no damaged file is carried into the next case. On the first call project_ is still
    // empty and there is nothing to remove.
    if (!project_.empty()) fs::remove_all(project_);
    project_ = test::copy_fixture(scratch_, "minimal.qvproj");
    // This size is what the warnings quote as "20 x 10": x runs from 0 to 19 and y from 0 to 9.
    // The nid "world" must match the tilemap named in good_overworld.
    write("resources/tilemaps/tilemap_data/world.json",
          R"([{"nid": "world", "size": [20, 10], "tilesets": [], "layers": []}])");
    // Level "1" is the one node "a" leads to, so the undamaged overworld refers to nothing absent.
    write("game_data/levels.json", R"([{"nid": "1", "name": "One", "tilemap": "world", "party": null,
        "music": {}, "units": [], "regions": [], "unit_groups": []}])");
  }

  void write(const std::string& relative, const std::string& text) const {
    test::write_file(project_ / relative, text);
  }
  // Both files are written together because they refer to each other: the menu option of node "a"
  // needs the event "Visit", and the script of "Reveal" names nodes of the overworld.
  void write_project(const Json& overworld, const std::vector<std::string>& reveal_source) const {
    write("game_data/overworlds.json", Json::array({overworld}).dump());
    write("game_data/events.json",
          Json::array({event("Visit", {"wait;1"}), event("Reveal", reveal_source)}).dump());
  }

  // Loads as start-up does: the error text, or "" when the project loaded.
  std::string load() const {
    // Resources are loaded before the database, so the tilemaps are at hand by the time the
    // overworlds come in. An exception from either step ends the load and becomes the returned
    // text.
    try {
      resources().load(project_, 0);
      db().load(project_, 0);
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }

  // The warnings about overworlds of one load, which must succeed.
  std::vector<std::string> overworld_warnings() const {
    // The capture has to exist before load runs, or the warnings would be missed. A failed load is
    // reported by the EXPECT without stopping the test, so the warnings logged up to then are
    // still returned and compared.
    test::LogCapture log;
    EXPECT_EQ(load(), "");
    std::vector<std::string> warnings;
    // Filters on the text as well as the level, so unrelated warnings about the small fixture do
    // not disturb the exact comparison. The warning about a reveal command starts with events.json
    // but passes too, as it also mentions overworlds.json.
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Warning && (line.message.find("overworlds.json") != std::string::npos))
        warnings.push_back(line.message);
    return warnings;
  }

  test::ScratchDir scratch_;
  fs::path project_;
};

// Dereferences the result of get without a check, so call it only after a load that kept the
// overworld "w" and before reset_db.
const OverworldPrefab& loaded() { return *db().overworlds.get("w"); }

// Keys come back in the order map_paths holds them, and the tests compare that order too.
std::vector<std::string> road_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, points] : loaded().map_paths) keys.push_back(key);
  return keys;
}

// Names the road between a (1, 1) and b (5, 4), which good_overworld contains, so this script
// causes no warning of its own.
const std::vector<std::string> kGoodReveal = {"reveal_overworld_road;a;b"};

// The baseline for the damage cases: as the untouched project gives no warnings, each warning seen
// there comes from the damage done.
TEST_F(OverworldChecks, AGoodOverworldLoadsWholeAndQuiet) {
  write_project(good_overworld(), kGoodReveal);
  EXPECT_EQ(overworld_warnings(), std::vector<std::string>{});
  EXPECT_EQ(loaded().overworld_nodes.size(), 3u);
  EXPECT_EQ(road_keys(), (std::vector<std::string>{"(1, 1)-(5, 4)", "(5, 4)-(9, 2)"}));
  EXPECT_EQ(loaded().overworld_nodes[0].menu_options.size(), 1u);
}

TEST_F(OverworldChecks, EachDamageIsDroppedWithAWarningNamingTheFileAndEntry) {
  // One kind of damage: damage edits a good overworld and the reveal script in place before they
  // are written, warnings is the full list expected in its order, and left inspects the loaded
  // database before it is reset.
  struct Case {
    const char* what;
    std::function<void(Json& overworld, std::vector<std::string>& reveal)> damage;
    std::vector<std::string> warnings;
    std::function<void()> left;  // what the database holds afterwards
  };
  const std::string w = "overworlds.json, overworld \"w\"";
  const std::vector<Case> cases = {
      {"a node names a missing level",
       [](Json& o, auto&) { o["overworld_nodes"][0]["level"] = "9"; },
       {w + ", node \"a\": no level \"9\"; the node leads to no level"},
       [] { EXPECT_FALSE(loaded().overworld_nodes[0].level.has_value()); }},
      {"a menu option names a missing event",
       [](Json& o, auto&) { o["overworld_nodes"][0]["menu_options"][0]["event"] = "Gone"; },
       {w + ", node \"a\", menu option \"visit\": no event \"Gone\"; the option is dropped"},
       [] { EXPECT_TRUE(loaded().overworld_nodes[0].menu_options.empty()); }},
      {"a node off the map, and so its road",
       [](Json& o, auto&) { o["overworld_nodes"][2]["pos"] = Json::array({20, 2}); },
       {w + ", node \"c\": position (20, 2) is off the 20 x 10 map; the node is dropped",
        w + ", road \"(5, 4)-(9, 2)\": its ends (5, 4) and (9, 2) are not two nodes; the road is dropped"},
       [] {
         // With 20 columns the largest x is 19, so x = 20 is just outside. Dropping node "c"
         // leaves the road b-c with one end on no node, so one damage gives two warnings, the
         // node's before the road's.
         EXPECT_EQ(loaded().overworld_nodes.size(), 2u);
         EXPECT_EQ(road_keys(), std::vector<std::string>{"(1, 1)-(5, 4)"});
       }},
      {"an empty road and a road of one point",
       [](Json& o, auto&) {
         // Neither road has two points, so neither has two ends to look up; the two good roads
         // remain.
         o["map_paths"]["(1, 1)-(1, 1)"] = Json::array();
         o["map_paths"]["(5, 4)-(5, 4)"] = Json::array({Json::array({5, 4})});
       },
       {w + ", road \"(1, 1)-(1, 1)\": it has fewer than two points; the road is dropped",
        w + ", road \"(5, 4)-(5, 4)\": it has fewer than two points; the road is dropped"},
       [] { EXPECT_EQ(road_keys().size(), 2u); }},
      {"a road whose ends are no two nodes",
       [](Json& o, auto&) {
         o["map_paths"]["(1, 1)-(7, 7)"] = Json::array({Json::array({1, 1}), Json::array({7, 7})});
         // The ends are taken from the first and last points and not from the key, which here
         // holds no coordinates. Both ends are node "b", and a road needs two different nodes.
         o["map_paths"]["loop"] = Json::array({Json::array({5, 4}), Json::array({6, 6}), Json::array({5, 4})});
       },
       {w + ", road \"(1, 1)-(7, 7)\": its ends (1, 1) and (7, 7) are not two nodes; the road is dropped",
        w + ", road \"loop\": its ends (5, 4) and (5, 4) are not two nodes; the road is dropped"},
       [] { EXPECT_EQ(road_keys().size(), 2u); }},
      {"a road to x = 2,000,000,000",
       [](Json& o, auto&) {
         // The far point is neither on the map nor on a node, yet the one warning expected is
         // about the map, so that test comes before the one for the ends.
         o["map_paths"]["(1, 1)-(2000000000, 4)"] =
             Json::array({Json::array({1, 1}), Json::array({2000000000, 4})});
       },
       {w + ", road \"(1, 1)-(2000000000, 4)\": point (2000000000, 4) is off the 20 x 10 map; the road is dropped"},
       [] { EXPECT_EQ(road_keys().size(), 2u); }},
      {"a bend off the map",
       [](Json& o, auto&) {
         // Both ends are still nodes b and c, so the road fails through its middle point alone:
         // every point is held against the map, negative coordinates included.
         o["map_paths"]["(5, 4)-(9, 2)"] = Json::array({Json::array({5, 4}), Json::array({7, -1}), Json::array({9, 2})});
       },
       {w + ", road \"(5, 4)-(9, 2)\": point (7, -1) is off the 20 x 10 map; the road is dropped"},
       [] { EXPECT_EQ(road_keys(), std::vector<std::string>{"(1, 1)-(5, 4)"}); }},
      {"a command reveals a road that does not exist",
       [](Json&, auto& reveal) { reveal = {"reveal_overworld_road;a;b", "reveal_overworld_road;a;c"}; },
       {"events.json, event \"Global Reveal\", command \"reveal_overworld_road;a;c\": no road of overworlds.json "
        "joins nodes \"a\" and \"c\"; it reveals nothing"},
       [] { EXPECT_EQ(road_keys().size(), 2u); }},
  };
  // A for loop over one fixture object, so each round does its own set-up and clean-up: a fresh
  // copy, new good data, the damage, the load, the look at what is left, then the resets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_copy();
    Json overworld = good_overworld();
    std::vector<std::string> reveal = kGoodReveal;
    // Nodes "a" and "c" both exist and are linked by way of "b", but in the last case that does
    // not count: the command needs a road joining the two directly.
    c.damage(overworld, reveal);
    write_project(overworld, reveal);
    EXPECT_EQ(overworld_warnings(), c.warnings);
    c.left();
    reset_db();
    reset_resources();
  }
}

TEST_F(OverworldChecks, AMalformedRoadRefusesTheProjectNamingTheFileAndRoad) {
  Json overworld = good_overworld();
  // The second point has one coordinate instead of two. Unlike the damages above, this is no
  // readable record, so the whole load fails and load returns the error text.
  overworld["map_paths"]["(1, 1)-(5, 4)"] = Json::array({Json::array({1, 1}), Json::array({5})});
  write_project(overworld, kGoodReveal);
  const std::string error = load();
  EXPECT_NE(error.find("overworlds.json"), std::string::npos) << error;
  EXPECT_NE(error.find("(1, 1)-(5, 4)"), std::string::npos) << error;
}

TEST_F(OverworldChecks, WithoutItsTilemapPositionsAreNotJudgedAndThatIsSaid) {
  Json overworld = good_overworld();
  overworld["tilemap"] = "nowhere";
  // On the 20 x 10 map x = 40 would cost the node and its road. With no tilemap to measure
  // against, both are kept and a single warning says so.
  overworld["overworld_nodes"][2]["pos"] = Json::array({40, 2});
  // The last point moves along with node "c" so that the road still ends on a node. Its key keeps
  // the old "(9, 2)", which does no harm because the points decide.
  overworld["map_paths"]["(5, 4)-(9, 2)"] = Json::array({Json::array({5, 4}), Json::array({40, 2})});
  write_project(overworld, kGoodReveal);
  EXPECT_EQ(overworld_warnings(),
            std::vector<std::string>{
                "overworlds.json, overworld \"w\": no tilemap \"nowhere\"; its nodes and roads are not checked "
                "against a map"});
  EXPECT_EQ(loaded().overworld_nodes.size(), 3u);
  EXPECT_EQ(road_keys().size(), 2u);
}

TEST_F(OverworldChecks, TheDemosOverworldPassesTheCheck) {
  test::LogCapture log;
  resources().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  // Looks at lines of every level, not just warnings. The demo's event scripts are read by the
  // parser installed in SetUp, so its reveal commands are covered as well.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.message.find("overworlds.json"), std::string::npos) << line.message;
  }
  EXPECT_EQ(db().overworlds.get("brisen")->map_paths.size(), 2u);
}

}  // namespace
}  // namespace qv
