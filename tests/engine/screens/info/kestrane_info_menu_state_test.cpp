// The unit info screen over the demo's Prologue: the scroll list and the
// unit slide, a carried unit, leaving with the last unit shown, help mode,
// the growth switch, what the panels show of Alden, and goldens of his
// screen at rest, in help mode and halfway through a slide.

#include "engine/screens/info/kestrane_info_menu_state.h"

#include <gtest/gtest.h>


#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/text/text_render.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_scroll_list.h"
#include "engine/screens/info/kestrane_info_panels.h"
#include "engine/screens/screen_fixture.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"
#include "engine/screens/info/info_screen_fixture.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;

// The fixture owns one screen at a time: each open() destroys the screen before it, so a reference
// kept from an earlier open() must not be used after the next one.
class KestraneInfoMenuTest : public InfoScreenTest<KestraneInfoMenuState> {};

// Brisa is the last of the two units listed, so DOWN has to wrap to Alden. Transparency and
// vertical offset are sampled after every step, which makes the table below the whole course of
// the slide, frame by frame.
TEST_F(KestraneInfoMenuTest, DownWrapsThroughTheListWithAFourteenFrameSlideThatIgnoresButtons) {
  KestraneInfoMenuState& state = open("Brisa");
  EXPECT_EQ(nids(state.scroll_units()), (Names{"Alden", "Brisa"}));
  // open() stored a value under this key; the screen must have consumed it, so that a later
  // opening does not pick up an old list.
  EXPECT_TRUE(g.memory().get(Value("scroll_units")).is_none()) << "the list is read once";

  rig.mixer->plays.clear();
  step("DOWN");
  // The step that pressed DOWN is already the slide's first frame, so its sample is taken before
  // the loop: 1 + 13 = 14 samples.
  std::vector<std::pair<double, int>> seen{{state.transparency(), state.scroll_offset_y()}};
  for (int i = 0; i < 13; ++i) {
    EXPECT_TRUE(state.transition()) << i;
    // INFO falls in the outgoing phase (i = 3 is the 5th frame) and AUX in the incoming one (i =
    // 10 is the 12th), so both halves are shown to ignore buttons.
    step(i == 3 ? "INFO" : i == 10 ? "AUX" : "");
    seen.emplace_back(state.transparency(), state.scroll_offset_y());
    // i = 6 is the 8th frame, whose sample is {1, -160}: the page is a full screen height away, so
    // the change of unit is not seen. The next sample, {0.75, 80}, already belongs to the new unit
    // coming in.
    if (i == 6) {
      EXPECT_EQ(shown(), "Alden") << "the units swap at the outgoing phase's 8th frame";
    }
  }
  EXPECT_FALSE(state.transition()) << "14 frames in all";
  // Sign -1: the page moves up and the next unit comes from below.
  const std::vector<std::pair<double, int>> expected{
      {0.15, 0}, {0.48, 0}, {0.6, -8},   {0.75, -16}, {1, -160},  {1, -160},  {1, -160},
      {1, -160}, {0.75, 80}, {0.6, 32}, {0.48, 16},  {0.15, 4}, {0.15, 0}, {0, 0}};
  // The pairs are compared with ==, so the transparencies have to be exactly these doubles; values
  // summed up frame by frame could miss by a rounding error.
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(state.info_flag()) << "INFO mid-slide does nothing";
  EXPECT_FALSE(state.growth_flag());
  EXPECT_EQ(plays(), Names{"Status_Character"});

  // UP from the first wraps to the last, sliding the other way.
  step("UP");
  // The UP step was frame 1, so these two lead to frame 3. Its offset is 8 where DOWN had -8 in
  // the same frame: the same curve with the sign turned.
  step();
  step();
  EXPECT_EQ(state.scroll_offset_y(), 8);
  finish_slide();
  EXPECT_EQ(shown(), "Brisa");
}

// Two edge cases of scrolling: a list whose next unit is the unit itself, and a shown unit that
// has no place in the list to count from.
TEST_F(KestraneInfoMenuTest, AOneUnitListOnlyPlaysTheSoundAndAMissingUnitStepsOntoTheListsEnds) {
  KestraneInfoMenuState& state = open("Alden", list_of({"Alden"}));
  rig.mixer->plays.clear();
  step("DOWN");
  step("UP");
  EXPECT_FALSE(state.transition());
  EXPECT_EQ(shown(), "Alden");
  // One sound for each press, although neither press started a slide.
  EXPECT_EQ(plays(), (Names{"Status_Character", "Status_Character"}));

  // Vesk is shown but not listed, so there is no index to step from. This open() also ends the
  // life of the screen behind `state`.
  open("Vesk", list_of({"Alden", "Brisa", "201"}));
  step("DOWN");
  finish_slide();
  EXPECT_EQ(shown(), "Alden") << "DOWN goes to the list's first unit";
  // Opened on Vesk again because the DOWN above left Alden shown, and from Alden UP would wrap to
  // 201 anyway, telling nothing about a missing unit.
  open("Vesk", list_of({"Alden", "Brisa", "201"}));
  step("UP");
  finish_slide();
  EXPECT_EQ(shown(), "201") << "UP goes to its last";
}

// An empty Value asks for the default list, built from the given unit's team and party; a list
// Value is only filtered. The changes to fog, tags and units build on each other, so the order of
// the checks matters.
TEST_F(KestraneInfoMenuTest, TheDefaultListKeepsSeenLivingTeamAndPartyMatesAndNeverTiles) {
  const auto alden = g.get_unit("Alden");
  const auto vesk = g.get_unit("Vesk");
  EXPECT_EQ(nids(info_scroll_units(g, *alden, Value())), (Names{"Alden", "Brisa"}));
  EXPECT_EQ(nids(info_scroll_units(g, *vesk, Value())), (Names{"Vesk", "101", "102", "103"}))
      << "without fog every enemy on the map; those off the map are left out";

  // In fog only what the player sees: Alden's sight moved onto 101's corner.
  g.level_vars.set("_fog_of_war", true);
  g.board->update_fow(Point{10, 4}, *alden, 1);
  // Brisa's sight is taken away as well, so that Alden's radius of 1 around (10, 4) is all the
  // player sees.
  g.board->update_fow(std::nullopt, *g.get_unit("Brisa"), 0);
  // Vesk is missing from the list built for him, since he is not seen himself. The screen must
  // therefore cope with a shown unit outside its own list.
  EXPECT_EQ(nids(info_scroll_units(g, *vesk, Value())), (Names{"101"}));

  g.get_unit("101")->_tags.push_back("Tile");
  // 101 was the only enemy in sight, so tagging it as a tile leaves nothing.
  EXPECT_TRUE(info_scroll_units(g, *vesk, Value()).empty());
  // Vesk and 102 stay although the fog hides them: sight is not asked for in a passed list.
  EXPECT_EQ(nids(info_scroll_units(g, *vesk, list_of({"Vesk", "101", "Nobody", "102"}))), (Names{"Vesk", "102"}))
      << "a passed list keeps its order, loses tiles and unknown units";

  const auto unplaced = g.get_unit("104");
  // The fog is still on, yet the unseen units are listed. 101 is absent because of its tag, not
  // because of the fog.
  EXPECT_EQ(nids(info_scroll_units(g, *unplaced, Value())), (Names{"Vesk", "102", "103", "104", "105"}))
      << "a unit off the map lists its team and party whether seen or not";
  g.get_unit("102")->dead = true;
  g.get_unit("103")->party = "Elsewhere";
  // 102 drops out as dead and 103 as a member of another party.
  EXPECT_EQ(nids(info_scroll_units(g, *unplaced, Value())), (Names{"Vesk", "104", "105"}));
}

// SELECT on a carrier shows the unit it carries, and the screen remembers the carrier as
// rescuer(). While that is set, UP, DOWN and BACK all lead back to the carrier instead of
// scrolling or leaving.
TEST_F(KestraneInfoMenuTest, ACarriedUnitSlidesInFromAboveAndEveryWayBackReturnsToItsCarrier) {
  const auto alden = g.get_unit("Alden");
  g.leave(*g.get_unit("Brisa"));
  alden->traveler = "Brisa";
  KestraneInfoMenuState& state = open("Alden");
  // Brisa is off the map now, so the default list omits her and only SELECT can reach her.
  EXPECT_EQ(nids(state.scroll_units()), (Names{"Alden"}));

  // Each round ends on Alden with no rescuer, which is the state the next round starts from.
  for (const std::string back : {"UP", "DOWN", "BACK"}) {
    SCOPED_TRACE(back);
    step("SELECT");
    EXPECT_EQ(state.transition(), std::optional<std::string>("DOWN"));
    step();
    step();
    EXPECT_EQ(state.scroll_offset_y(), 8) << "the page moves down: the carried unit comes from above";
    finish_slide();
    EXPECT_EQ(shown(), "Brisa");
    EXPECT_EQ(state.rescuer(), alden);
    step(back);
    finish_slide();
    EXPECT_EQ(shown(), "Alden");
    EXPECT_EQ(state.rescuer(), nullptr);
    // BACK was used up by the return to the carrier, so no state change may be queued.
    EXPECT_TRUE(g.state().temp_state().empty()) << "going back is no leaving";
  }
  step("BACK");
  EXPECT_EQ(g.state().temp_state(), Names{"transition_pop"}) << "a second BACK leaves";
}

// The screen is opened on Alden and left on Brisa, so what it hands back can be told apart from
// what it was given.
TEST_F(KestraneInfoMenuTest, LeavingHandsBackTheLastUnitShownAndPutsTheCursorOnIt) {
  struct Case {
    const char* what;
    bool roam;
    bool off_map;
    Point cursor_after;
  };
  // The last case takes Brisa off the map.
  for (const Case& c : {Case{"on the map", false, false, {3, 12}}, Case{"free roam", true, false, {0, 0}},
                        Case{"off the map", false, true, {0, 0}}}) {
    SCOPED_TRACE(c.what);
    LevelCursor* cursor = g.level_view()->cursor();
    // Parked at (0, 0), a place neither unit holds, so a cursor the screen did not move still
    // reads (0, 0).
    cursor->set_pos({0, 0});
    g.roam_info.roam = c.roam;
    // Nothing puts Brisa back on the map, which is why this case has to run last.
    if (c.off_map) g.leave(*g.get_unit("Brisa"));
    // The list is passed in because the default one would omit Brisa once she is off the map.
    KestraneInfoMenuState& state = open("Alden", list_of({"Alden", "Brisa"}));
    step("DOWN");
    finish_slide();
    rig.mixer->plays.clear();
    step("BACK");
    EXPECT_EQ(plays(), Names{"Select 4"});
    EXPECT_EQ(g.state().temp_state(), Names{"transition_pop"});
    EXPECT_EQ(g.memory().get(Value("current_unit")), g.get_unit("Brisa")->memo_key());
    // The page is stored too, and the next screen opens on it.
    EXPECT_EQ(g.memory().get(Value("info_menu_state")), Value("personal_data"));
    EXPECT_EQ(cursor->position, c.cursor_after);
    g.state().process_temp_state();
    (void)state;
  }
}

// Directions scroll units while help is closed and move the hand while it is open. The hand's
// rectangle outlives both the closing of help and a change of unit.
TEST_F(KestraneInfoMenuTest, HelpOpensOnTheNameAndAfterAScrollOnTheSameRectangle) {
  KestraneInfoMenuState& state = open("Alden");
  rig.mixer->plays.clear();
  step("INFO");
  ASSERT_TRUE(state.info_flag());
  ASSERT_NE(state.info_graph().current_bb(), nullptr);
  EXPECT_EQ(state.info_graph().current_bb()->aabb, (engine::Rect{20, 80, 52, 24}));
  draw();
  step("RIGHT");
  EXPECT_EQ(state.info_graph().current_bb()->aabb, (engine::Rect{47, 104, 48, 16})) << "the nearest stat rightwards";
  EXPECT_FALSE(state.transition()) << "in help mode directions move the hand";
  step("BACK");
  EXPECT_FALSE(state.info_flag());
  EXPECT_TRUE(g.state().temp_state().empty()) << "BACK in help mode only closes it";
  EXPECT_EQ(plays(), (Names{"Info In", "Select 6", "Info Out"}));

  step("DOWN");
  // finish_slide() steps without calling the screen's draw(), so Brisa's page is drawn here before
  // help opens on it.
  finish_slide();
  draw();
  step("INFO");
  EXPECT_EQ(shown(), "Brisa");
  // This is the stat rectangle the hand was left on, not the name at {20, 80} where the first
  // opening began.
  EXPECT_EQ(state.info_graph().current_bb()->aabb, (engine::Rect{47, 104, 48, 16}));
}

TEST_F(KestraneInfoMenuTest, AuxSwitchesAPlayerUnitsHelpToItsGrowthsOnThePersonalDataPageOnly) {
  struct Case {
    const char* what;
    std::string unit;
    std::string page;
    bool growth_info;
    bool switches;
  };
  // The first case meets every condition; each later one breaks just one of them: the team, the
  // page or the constant.
  for (const Case& c : {Case{"Alden", "Alden", "personal_data", true, true},
                        Case{"an enemy", "Vesk", "personal_data", true, false},
                        Case{"another page", "Alden", "equipment", true, false},
                        Case{"growth_info off", "Alden", "personal_data", false, false}}) {
    SCOPED_TRACE(c.what);
    db().constants.get("growth_info")->set_value(Value(c.growth_info));
    // The screen takes its starting page from this key, so it has to be set before open().
    g.memory().set_item("info_menu_state", Value(c.page));
    KestraneInfoMenuState& state = open(c.unit);
    rig.mixer->plays.clear();
    step("AUX");
    EXPECT_EQ(state.growth_flag(), c.switches);
    // Only the set of help regions changes its name to "growths"; page() below stays as it was.
    EXPECT_EQ(state.info_graph().current_state(), c.switches ? "growths" : c.page);
    EXPECT_EQ(plays(), c.switches ? Names{"Select 3"} : Names{});
    EXPECT_EQ(state.page(), c.page);
  }
  KestraneInfoMenuState& state = open("Alden");
  step("AUX");
  step("AUX");
  EXPECT_EQ(state.info_graph().current_state(), "personal_data");
  step("INFO");
  EXPECT_EQ(state.info_graph().current_bb()->aabb, (engine::Rect{20, 80, 52, 24})) << "both sets hold the regions";
}

TEST_F(KestraneInfoMenuTest, AldensPanelsShowHisStatsHisOneRankAndFatigueOnlyWithTheConstant) {
  EXPECT_EQ(left_column_stats(db()), (Names{"HP", "STR", "MAG", "SKL"}));
  const auto alden = g.get_unit("Alden");
  ASSERT_EQ(alden->wexp.get("Sword", 0), 31);
  {
    // The recorder has to exist before open(), which draws the screen once; its scope ends before
    // the second recorder is made.
    TextRecorder texts;
    open("Alden");
    for (const auto& [name, at] : std::vector<std::pair<std::string, Point>>{
             {"HP", {3, 104}}, {"Str", {3, 120}}, {"Mag", {51, 104}}, {"Skl", {51, 120}}}) {
      ASSERT_TRUE(texts.find(name)) << name;
      EXPECT_EQ(texts.find(name)->topleft, at) << name;
    }
    ASSERT_TRUE(texts.find("D"));
    EXPECT_EQ(texts.find("D")->topleft, (Point{26 + 26, 137})) << "one rank starts at 26";
    EXPECT_EQ(texts.find("D")->align, HAlignment::CENTER);
    EXPECT_FALSE(texts.find("Ftg")) << "no fatigue panel without the constant";
  }
  // D starts at 31, so 31 is an empty bar. At 51 it is half full, 20 points on, which puts the end
  // of a linear bar 40 points up, at 71.
  EXPECT_EQ(rank_shown(db(), 31).fill, 0.0) << "D's requirement exactly: an empty bar";
  EXPECT_EQ(rank_shown(db(), 51).fill, 0.5);
  EXPECT_EQ(rank_shown(db(), 0).label, "");
  EXPECT_EQ(rank_shown(db(), 300).fill, 1.0) << "no higher rank: full";

  // A MOV in a pair leaves its slot empty.
  db().stats.get("MAG")->position = "hidden";
  db().stats.get("SKL")->position = "hidden";
  db().stats.get("SPD")->position = "hidden";
  db().stats.get("LCK")->position = "hidden";
  db().stats.get("DEF")->position = "hidden";
  db().stats.get("RES")->position = "hidden";
  db().stats.get("CON")->position = "hidden";
  // The result keeps four entries, with "" for a slot that stays empty.
  EXPECT_EQ(left_column_stats(db()), (Names{"HP", "STR", "", ""}));

  // Five usable ranks draw four; fatigue at its maximum is drawn in red.
  Klass* lord = db().classes.get(*alden->klass);
  for (const WeaponType& type : db().weapons) lord->wexp_gain.set(type.nid, WexpGain{true, 1, std::nullopt});
  int types = 0;
  for (const WeaponType& type : db().weapons)
    if (types++ < 5) alden->wexp.set(type.nid, 1);
  // The post-increment runs for every type, so `types` ends as the count of them all; fewer than
  // five would make the cap of four untested.
  ASSERT_GE(types, 5);
  db().constants.get("fatigue")->set_value(Value(true));
  alden->set_fatigue(alden->get_max_fatigue());
  TextRecorder texts;
  open("Alden");
  const auto written = [&](const std::string& text, const std::string& color) {
    std::vector<TextDraw> found;
    for (const TextDraw& draw : texts.draws)
      if (draw.texts == Names{text} && draw.colors == Names{color}) found.push_back(draw);
    return found;
  };
  EXPECT_EQ(written("E", "blue").size(), 4u) << "rank labels";
  const std::string fatigue = std::to_string(alden->get_fatigue());
  const auto full = written(fatigue + "/" + fatigue, "blue");
  const auto red = written(fatigue, "red");
  ASSERT_EQ(full.size(), 1u);
  ASSERT_EQ(red.size(), 1u);
  // The maximum is written as one blue text, say "20/20", and a red "20" at the same corner covers
  // its first figure.
  EXPECT_EQ(red[0].topleft, full[0].topleft);
}

// Brisa's class, "Pegasus Knight", is wider than the room before "Lv" in
// the screen's font: it is written narrower (or shortened), clear of "Lv".
TEST_F(KestraneInfoMenuTest, AClassNameKeepsClearOfTheLevelLabel) {
  TextRecorder texts;
  open("Brisa");
  // The loop keeps the last non-empty text drawn at the class name's corner.
  std::optional<TextDraw> klass;
  for (const TextDraw& draw : texts.draws)
    if (draw.topleft == engine::Point{101, 8} && !draw.texts.empty()) klass = draw;
  ASSERT_TRUE(klass);
  ASSERT_FALSE(klass->fonts.empty());
  // The room is 167 - 101 - 2 = 64 pixels. A name that fitted would make the next check pass
  // without any narrowing.
  EXPECT_GT(text_width("text", "Pegasus Knight"), 167 - 101 - 2) << "the case needs a long class name";
  EXPECT_LE(101 + text_width(klass->fonts[0], klass->texts[0]), 165) << klass->texts[0] << " in " << klass->fonts[0];
}

// One screen runs through all three pictures, so the number of steps and draws between them is
// part of what the goldens hold.
TEST_F(KestraneInfoMenuTest, GoldenAldenAtRestInHelpModeAndHalfwayOut) {
  open("Alden");
  const auto picture = [&] {
    Surface surf = engine::create_surface({240, 160}, false);
    return screen->draw(surf);
  };
  EXPECT_GOLDEN(picture(), "info_menu_alden");
  step("INFO");
  for (int i = 0; i < 20; ++i) {  // the box grows in and types while drawn
    step();
    // The picture is thrown away; the call is needed because drawing is what advances the box.
    picture();
  }
  EXPECT_GOLDEN(picture(), "info_menu_alden_help");
  step("INFO");
  // This step is the slide's first frame and the three after it make four, matching {0.75, -16} in
  // the slide's table.
  step("DOWN");
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(screen->scroll_offset_y(), -16) << "the outgoing phase's 4th frame";
  EXPECT_GOLDEN(picture(), "info_menu_slide_out_4");
}

}  // namespace
}  // namespace qv::test
