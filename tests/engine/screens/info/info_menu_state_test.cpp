// The four-page unit info screen over the demo's Prologue: turning pages
// and their slide, help mode after a turn and through several boxes, the
// growth view across pages and units, what each page shows of Alden, and
// goldens of his four pages and his growth view.

#include "engine/screens/info/info_menu_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "engine/screens/info/info_screen_fixture.h"
#include "engine/screens/info/multi_desc.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;

// Each test opens the screen on a unit, feeds it one button per frame through step(), and reads
// the result from the state, the help graph, the mixer or the recorded texts. The recorder is
// empty until record() or frame_texts() has run, so one of them must come before any where() or
// find().
class InfoMenuTest : public InfoScreenTest<InfoMenuState> {
 protected:
  void TearDown() override {
    // The combat figures are installed outside the fixture, so they are taken out here. Otherwise
    // a test that put in FixedCombatCalcs would leave its numbers behind for the next one.
    install_combat_calcs(nullptr);
    InfoScreenTest::TearDown();
  }

  // The texts drawn from now on (panels are drawn once, when first shown).
  void record() { texts_.emplace(); }
  // The texts drawn in one frame.
  void frame_texts() {
    // A new recorder drops what was noted before, so a check that a text is missing speaks of this
    // frame alone.
    record();
    draw();
  }
  // Where the text was written, or (-1, -1).
  Point where(const std::string& text) {
    // The recorder is dereferenced unchecked, so it must exist by now. A missing text gives (-1,
    // -1), which no expected position equals, so the comparison fails with a readable value
    // instead of crashing.
    const auto found = texts_->find(text);
    return found ? found->topleft : Point{-1, -1};
  }
  // INFO opens help and closes it again, so this must be called while help is closed. Callers
  // press INFO once more before they turn a page or reopen help. With no current region the result
  // is an empty rectangle, which matches no expected one.
  engine::Rect opened_help_on() {
    step("INFO");
    const BoundingBox* bb = screen->info_graph().current_bb();
    return bb ? bb->aabb : engine::Rect{};
  }

  // Alden with notes, an affinity and a C support with Brisa.
  void give_alden_notes_and_a_support() {
    // The notes page depends on this constant as well as on the unit's own entries. The first
    // paging test leaves both alone and counts three pages.
    db().constants.get("unit_notes")->set_value(Value(true));
    const auto alden = g.get_unit("Alden");
    // A comma parts the entries of one category, so Home fills two rows and Likes one.
    alden->notes = {{"Home", "Eastmarch,Riverside"}, {"Likes", "Swordplay"}};
    alden->affinity = "Fire";
    g.game_vars.set("_supports", true);
    SupportPair* pair = g.supports->create_pair("Alden | Brisa");
    // A fatal assertion leaves only this helper, not the test that called it. It is here to keep
    // the next line from using a null pair.
    ASSERT_NE(pair, nullptr);
    pair->unlocked_ranks = {"C"};
  }

  std::optional<TextRecorder> texts_;
};

// The frame that takes the RIGHT press is the first of the thirteen, and the loop steps the other
// twelve. Both lists therefore hold the value after the press at index 0 and the final rest at
// index 12.
TEST_F(InfoMenuTest, PagesTurnRoundInAThirteenFrameSlideOfThePagePanelsOnly) {
  InfoMenuState& state = open("Alden");
  EXPECT_EQ(state.page(), "personal_data");
  frame_texts();
  EXPECT_EQ(where("1/3"), (Point{235, 12})) << "no notes: three pages";

  // Sounds made while opening are forgotten, so the later check can ask for exactly one page
  // sound.
  rig.mixer->plays.clear();
  step("RIGHT");
  std::vector<int> offsets{state.page_offset_x()};
  std::vector<std::string> pages{state.page()};
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(state.transition()) << i;
    // One stray button falls in each phase: INFO lands on the fourth offset, -96, while the old
    // page leaves, and DOWN on the tenth, 40, while the new one arrives.
    step(i == 2 ? "INFO" : i == 8 ? "DOWN" : "");
    offsets.push_back(state.page_offset_x());
    pages.push_back(state.page());
    EXPECT_EQ(state.transparency(), 0) << "a page turn changes no transparency";
    EXPECT_EQ(state.scroll_offset_y(), 0);
  }
  EXPECT_FALSE(state.transition()) << "13 frames in all";
  // Six offsets carry the old page out to -140, then seven bring the new one in from the other
  // side, 104 down to 0.
  EXPECT_EQ(offsets, (std::vector<int>{-32, -56, -80, -96, -112, -140, 104, 72, 56, 40, 24, 8, 0}));
  EXPECT_EQ(pages[4], "personal_data");
  EXPECT_EQ(pages[5], "equipment") << "the pages swap at the outgoing phase's 6th frame";
  EXPECT_FALSE(state.info_flag()) << "INFO mid-slide does nothing";
  EXPECT_EQ(shown(), "Alden") << "DOWN mid-slide does nothing";
  EXPECT_EQ(plays(), Names{"Status_Page_Change"});
  EXPECT_EQ(state.info_graph().current_state(), "equipment");
  frame_texts();
  EXPECT_TRUE(texts_->find("2/3"));

  step("RIGHT");
  finish_slide();
  EXPECT_EQ(state.page(), "support_skills");
  frame_texts();
  EXPECT_TRUE(texts_->find("3/3"));
  step("RIGHT");
  finish_slide();
  EXPECT_EQ(state.page(), "personal_data") << "RIGHT from skills wraps past the missing notes page";

  // LEFT slides the other way.
  step("LEFT");
  // The first offset has the same size as for RIGHT with the sign turned, 32 against -32.
  EXPECT_EQ(state.page_offset_x(), 32);
  finish_slide();
  EXPECT_EQ(state.page(), "support_skills");

  // The page is handed back on leaving and opened again.
  step("BACK");
  // BACK stores the page under this key, and opening the screen reads it. The tests below use the
  // same key to start on a chosen page without turning to it.
  EXPECT_EQ(g.memory().get(Value("info_menu_state")), Value("support_skills"));
  g.state().process_temp_state();
  EXPECT_EQ(open("Alden").page(), "support_skills");
}

TEST_F(InfoMenuTest, WithNotesThereAreFourPagesAndTheNotesListTheirEntries) {
  give_alden_notes_and_a_support();
  g.memory().set_item("info_menu_state", Value("notes"));
  // Recording starts before the screen opens because a panel is drawn once and then kept. A
  // recorder started afterwards would miss the notes' texts.
  record();
  InfoMenuState& state = open("Alden");
  EXPECT_EQ(state.page(), "notes");
  EXPECT_TRUE(texts_->find("4/4"));
  EXPECT_EQ(where("Home"), (Point{106, 24}));
  EXPECT_EQ(where("Eastmarch"), (Point{160, 24}));
  EXPECT_EQ(where("Riverside"), (Point{160, 40}));
  // Rows are 16 pixels high and Home has taken two of them, so Likes starts at 24 + 2 * 16 = 56.
  EXPECT_EQ(where("Likes"), (Point{106, 56}));
  EXPECT_EQ(where("Swordplay"), (Point{160, 56}));
  const auto& regions = state.info_graph().regions("notes");
  std::vector<engine::Rect> rects;
  for (const BoundingBox& bb : regions)
    if (bb.aabb.x == 96) rects.push_back(bb.aabb);
  EXPECT_EQ(rects, (std::vector<engine::Rect>{{96, 24, 64, 16}, {96, 56, 64, 16}}))
      << "a category's region sits after the entries before it";
  EXPECT_EQ(opened_help_on(), (engine::Rect{96, 24, 64, 16}));

  // A category wider than 64 pixels pushes its entries right of it.
  step("INFO");
  g.get_unit("Alden")->notes = {{"A rather long category", "Entry"}};
  g.memory().set_item("info_menu_state", Value("notes"));
  record();
  open("Alden");
  const int width = text_width("text", "A rather long category");
  // This guards the premise: with a category of 64 pixels or less the entry would sit in the usual
  // column at 96 + 64 = 160, and the next check would not test the push to the right.
  ASSERT_GT(width, 64);
  EXPECT_EQ(where("Entry"), (Point{96 + width + 8, 24}));

  // Brisa has no notes: the notes page falls back on a unit change.
  step("DOWN");
  // A change of unit slides too, so the page is read only after the slide has ended.
  finish_slide();
  EXPECT_EQ(screen->page(), "personal_data");
}

// Two rules are told apart here. Closing and reopening help on the same page returns to the region
// it was on, while turning a page forgets it and starts at the region the new page marks as first.
TEST_F(InfoMenuTest, AfterATurnHelpOpensOnThePagesFirstRegionAndAuxPagesThroughBoxes) {
  InfoMenuState& state = open("Alden");
  EXPECT_EQ(opened_help_on(), (engine::Rect{104, 24, 64, 16})) << "the first stat row";
  step("DOWN");
  draw();
  const engine::Rect moved = state.info_graph().current_bb()->aabb;
  EXPECT_NE(moved, (engine::Rect{104, 24, 64, 16}));
  step("INFO");
  EXPECT_EQ(opened_help_on(), moved) << "reopened where it closed";
  step("INFO");

  step("RIGHT");
  finish_slide();
  // A page's panel is built when it is first drawn, and its builder is handed the help graph. The
  // draw therefore comes before help is opened on the new page.
  draw();
  EXPECT_EQ(opened_help_on(), (engine::Rect{104, 24, 120, 16})) << "the first item row";
  step("INFO");
  step("RIGHT");
  finish_slide();
  draw();
  EXPECT_EQ(opened_help_on(), (engine::Rect{103, 28, 69, 16})) << "the first weapon rank";
  step("INFO");
  // This returns to the equipment page from the skills page, where help was last closed on a
  // weapon rank. Opening on the item row again shows that the old position did not carry over.
  step("LEFT");
  finish_slide();
  draw();
  EXPECT_EQ(opened_help_on(), (engine::Rect{104, 24, 120, 16})) << "not where help last closed";

  // AUX in help mode walks the region's boxes (one here) with a sound.
  for (int channel = 0; channel < rig.mixer->channel_count(); ++channel) rig.mixer->halt(channel);
  // Earlier sounds are stopped and their record cleared, so the list below can only hold what AUX
  // plays.
  rig.mixer->plays.clear();
  step("AUX");
  // The same button outside help mode plays "Select 3" and turns on the growth view, so this sound
  // also shows which of the two meanings was taken.
  EXPECT_EQ(plays(), Names{"Select 6"});
  EXPECT_EQ(state.info_graph().current_bb()->page, 0);
  EXPECT_TRUE(state.info_flag());
}

// Stands in for the combat rules with a different number for each figure, so a value drawn in the
// wrong slot cannot pass by chance. Attack speed and avoid also change with the item, 9 and 31
// with one, 11 and 33 without.
class FixedCombatCalcs final : public CombatCalcs {
 public:
  std::optional<int> damage(const UnitObject&, const ItemObject*) const override { return 7; }
  std::optional<int> accuracy(const UnitObject&, const ItemObject*) const override { return 85; }
  std::optional<int> crit_accuracy(const UnitObject&, const ItemObject*) const override { return 3; }
  std::optional<int> attack_speed(const UnitObject&, const ItemObject* item) const override {
    return item ? 9 : 11;
  }
  int avoid(const UnitObject&, const ItemObject* item, const ItemObject*) const override { return item ? 31 : 33; }
};

TEST_F(InfoMenuTest, TheEquipmentPageShowsTheItemsAndTheBattleFiguresWithASWithoutCrit) {
  struct Case {
    const char* what;
    bool figures;
    bool crit;
    bool weapon;
    Names values;  // range, damage, hit, crit or AS, avoid
  };
  const auto alden = g.get_unit("Alden");
  const std::string range = "1";
  for (const Case& c : {Case{"no figures yet", false, true, true, {range, "--", "--", "--", "0"}},
                        Case{"figures", true, true, true, {range, "7", "85", "3", "31"}},
                        Case{"crit off", true, false, true, {range, "7", "85", "9", "31"}},
                        Case{"unarmed", true, true, false, {"--", "--", "--", "--", "33"}},
                        Case{"unarmed, crit off", true, false, false, {"--", "--", "--", "11", "33"}}}) {
    SCOPED_TRACE(c.what);
    install_combat_calcs(c.figures ? std::make_unique<FixedCombatCalcs>() : nullptr);
    db().constants.get("crit")->set_value(Value(c.crit));
    // The weapon is never given back, so the unarmed cases have to stay at the end of the list.
    if (!c.weapon) alden->equipped_weapon = nullptr;
    g.memory().set_item("info_menu_state", Value("equipment"));
    record();
    InfoMenuState& state = open("Alden");
    const std::string slot = c.crit ? "Crit" : "AS";
    EXPECT_EQ(where(slot), (Point{174, 120}));
    // The points follow the order of Case::values: range, damage, hit, the crit or AS slot, avoid.
    const std::vector<Point> at{{223, 104}, {167, 120}, {167, 136}, {223, 120}, {223, 136}};
    for (std::size_t i = 0; i < at.size(); ++i) {
      bool found = false;
      // A search by text alone would not do, since "--" is drawn in several slots in most cases.
      // Every draw is looked at, and one must match in text, place, alignment and colour together.
      for (const TextDraw& d : texts_->draws)
        found |= d.texts == Names{c.values[i]} && d.topleft == at[i] && d.align == HAlignment::RIGHT &&
                 d.colors == Names{"blue"};
      EXPECT_TRUE(found) << "figure " << i << " " << c.values[i];
    }
    const auto& regions = state.info_graph().regions("equipment");
    // The next check counts back from the end of the list, so the length is made sure of first.
    ASSERT_GE(regions.size(), 5u);
    EXPECT_EQ(regions[regions.size() - 2].aabb, (engine::Rect{174, 120, 56, 16}));
    // The region where help opens is found by its flag, not by its index, because it need not be
    // the first in the list.
    const auto first = std::ranges::find_if(regions, [](const BoundingBox& bb) { return bb.first; });
    ASSERT_NE(first, regions.end());
    EXPECT_EQ(first->aabb, (engine::Rect{104, 24, 120, 16})) << "the first item row";
  }
}

// The expected rows are taken from stat_columns() and the stats' names instead of being written
// out. Only the number of right stats is fixed, since the room for extra rows depends on it.
TEST_F(InfoMenuTest, StatRowsFollowTheColumnsAndABarIsDrawnOnlyForAPositiveMaximum) {
  record();
  InfoMenuState& state = open("Alden");
  const StatColumns columns = state.stat_columns();
  ASSERT_FALSE(columns.left.empty());
  const auto alden = g.get_unit("Alden");
  for (std::size_t i = 0; i < columns.left.size(); ++i)
    EXPECT_EQ(where(db().stats.get(columns.left[i])->name), (Point{104, 24 + 16 * static_cast<int>(i)})) << i;
  for (std::size_t i = 0; i < columns.right.size(); ++i)
    EXPECT_EQ(where(db().stats.get(columns.right[i])->name), (Point{168, 24 + 16 * static_cast<int>(i)})) << i;
  // Both columns have six rows here, so five right stats leave just the row at 24 + 16 * 5 = 104
  // for an extra.
  ASSERT_EQ(columns.right.size(), 5u);
  EXPECT_EQ(where("Trv"), (Point{168, 24 + 16 * 5})) << "one free row: TRV, which the demo keeps, and no more";
  EXPECT_EQ(where("--"), (Point{207, 24 + 16 * 5})) << "he carries nobody";
  EXPECT_FALSE(texts_->find("Aid"));

  // A right stat fewer: the next extra row, AID.
  db().stats.get(columns.right[4])->position = "hidden";
  // With four right stats two rows are free. TRV moves up to y = 88 and AID takes 104.
  record();
  open("Alden");
  EXPECT_EQ(where("Trv"), (Point{168, 24 + 16 * 4}));
  EXPECT_EQ(where("Aid"), (Point{168, 24 + 16 * 5}));

  // The first stat's box: its stored value with the subtle bonus as the base.
  const BoundingBox& first = screen->info_graph().regions("personal_data").at(0);
  EXPECT_EQ(first.aabb.x, 24) << "the portrait column's regions come first";
  const std::string nid = columns.left[0];
  for (const BoundingBox& bb : screen->info_graph().regions("personal_data"))
    if (bb.first) {
      EXPECT_EQ(bb.aabb, (engine::Rect{104, 24, 64, 16}));
      // The region hands out its help box by a general type. The cast gives null for any other
      // kind of box, and the assertion stops there before the bonuses are read.
      const auto* box = dynamic_cast<const StatDialog*>(bb.help_box());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->bonuses().at(0),
                (std::pair<std::string, std::int64_t>{"Base Value",
                                                      alden->stats.get(nid, 0) + alden->subtle_stat_bonus(nid)}));
    }

  // The bar of the first row, and none for a stat whose maximum is 0 or less.
  const auto bar_pixels = [&] {
    // The panel is built with a graph and dialog list of its own, so counting pixels does not
    // touch the regions of the open screen.
    InfoGraph graph;
    DialogLists dialogs;
    const Surface panel = build_info_panel(InfoPanel::PERSONAL_DATA, {g, *alden, graph, dialogs, columns});
    int lit = 0;
    // Counts the pixels that are not fully transparent along one line of the first row's bar, 44
    // of them from x = 123.
    for (int x = 123; x < 123 + 44; ++x) lit += panel.get_at(x, 33).a != 0;
    return lit;
  };
  // Without a positive cap at the start there would be no bar to lose, and the zeros below would
  // prove nothing.
  ASSERT_GT(alden->get_stat_cap(nid), 0);
  EXPECT_GT(bar_pixels(), 0);
  for (const int maximum : {0, -5}) {
    db().stats.get(nid)->maximum = maximum;
    EXPECT_EQ(bar_pixels(), 0) << maximum;
    // Nothing is checked on this opening beyond its getting through: the whole screen must also
    // come up with a maximum of 0 or below.
    open("Alden");
  }
}

TEST_F(InfoMenuTest, TheGrowthViewStaysOnAcrossPagesAndUnitsAndShowsTheBreakdown) {
  // The list names two units so that DOWN has Brisa to go to.
  InfoMenuState& state = open("Alden", list_of({"Alden", "Brisa"}));
  EXPECT_TRUE(state.panel_built(InfoPanel::PERSONAL_DATA));
  EXPECT_FALSE(state.panel_built(InfoPanel::EQUIPMENT)) << "pages never shown are never drawn";
  rig.mixer->plays.clear();
  step("AUX");
  EXPECT_EQ(plays(), Names{"Select 3"});
  EXPECT_EQ(state.info_graph().current_state(), "growths");
  // AUX only switches the view. The growths panel is built by the draw that follows, so the order
  // of these lines matters.
  draw();
  EXPECT_TRUE(state.panel_built(InfoPanel::GROWTHS));
  const auto alden = g.get_unit("Alden");
  const std::string nid = state.stat_columns().left[0];
  for (const BoundingBox& bb : state.info_graph().regions("growths"))
    if (bb.first) {
      const auto* box = dynamic_cast<const StatDialog*>(bb.help_box());
      ASSERT_NE(box, nullptr);
      // The box must hold the whole breakdown, source by source and in the same order, not just
      // the total.
      EXPECT_EQ(box->bonuses(), growth_breakdown(*alden, nid));
    }

  // Round the pages and back: the growths panel with the help set of the page.
  for (int i = 0; i < 3; ++i) {
    step("RIGHT");
    finish_slide();
    draw();
  }
  EXPECT_EQ(state.page(), "personal_data");
  EXPECT_TRUE(state.growth_flag());
  EXPECT_EQ(state.info_graph().current_state(), "personal_data");

  step("DOWN");
  finish_slide();
  draw();
  EXPECT_EQ(shown(), "Brisa");
  EXPECT_TRUE(state.growth_flag()) << "the view stays on for the next unit";
  EXPECT_TRUE(state.panel_built(InfoPanel::GROWTHS));
  // This panel was built for Alden at the start of the test. Finding it unbuilt shows that a
  // unit's panels are dropped on the change and that only those needed are drawn again.
  EXPECT_FALSE(state.panel_built(InfoPanel::PERSONAL_DATA)) << "the stat view is not drawn while growths show";
}

TEST_F(InfoMenuTest, TheSkillsPageShowsRanksInTwoColumnsAndTheUnlockedSupports) {
  give_alden_notes_and_a_support();
  const auto alden = g.get_unit("Alden");
  alden->wexp.set("Lance", 1);
  // The unit and his class both get a Lance entry, so that there is a second rank, E, to fill the
  // second column.
  db().classes.get(*alden->klass)->wexp_gain.set("Lance", WexpGain{true, 1, std::nullopt});
  g.memory().set_item("info_menu_state", Value("support_skills"));
  record();
  InfoMenuState& state = open("Alden");
  // Returns every draw of exactly this text, so a test can count them as well as place them. It
  // reads the recorder at the time of the call and so keeps working after record() starts a new
  // one.
  const auto drawn = [&](const std::string& text) {
    std::vector<TextDraw> out;
    for (const TextDraw& d : texts_->draws)
      if (d.texts == Names{text}) out.push_back(d);
    return out;
  };
  ASSERT_EQ(drawn("D").size(), 1u);
  EXPECT_EQ(drawn("D")[0].topleft, (Point{145, 28})) << "Sword's rank, centred in the first column";
  ASSERT_EQ(drawn("E").size(), 1u);
  // The second column lies one region width to the right, 69 pixels: 145 becomes 214 for the text,
  // and 103 becomes 172 for the region.
  EXPECT_EQ(drawn("E")[0].topleft, (Point{145 + 69, 28})) << "Lance's, in the second";
  const auto& regions = state.info_graph().regions("support_skills");
  std::vector<engine::Rect> ranks;
  for (const BoundingBox& bb : regions)
    if (bb.aabb.w == 69) ranks.push_back(bb.aabb);
  EXPECT_EQ(ranks, (std::vector<engine::Rect>{{103, 28, 69, 16}, {172, 28, 69, 16}}));

  ASSERT_EQ(drawn("Brisa").size(), 1u);
  EXPECT_EQ(drawn("Brisa")[0].topleft, (Point{118, 60}));
  EXPECT_EQ(drawn("Brisa")[0].fonts, Names{"narrow"});
  ASSERT_EQ(drawn("C").size(), 1u);
  EXPECT_EQ(drawn("C")[0].topleft, (Point{166, 60}));
  EXPECT_EQ(drawn("C")[0].align, HAlignment::RIGHT);

  // A pair with nothing unlocked, or without the game's supports on, shows nothing.
  for (const bool locked : {true, false}) {
    // The one flag sets both conditions against each other. In the first pass supports are on but
    // no rank is unlocked, in the second two ranks are unlocked but supports are off, so each
    // condition is seen to hide the pair alone.
    g.supports->create_pair("Alden | Brisa")->unlocked_ranks = locked ? Names{} : Names{"C", "B"};
    g.game_vars.set("_supports", locked);
    record();
    open("Alden");
    EXPECT_TRUE(drawn("Brisa").empty()) << locked;
    EXPECT_TRUE(drawn("B").empty()) << locked;
  }
}

TEST_F(InfoMenuTest, GoldenAldensFourPagesAndHisGrowthView) {
  give_alden_notes_and_a_support();
  open("Alden");
  // The names stand in the order RIGHT visits the pages. With notes there are four, so the fourth
  // turn leads back to personal_data, where AUX then gives the growth view.
  const std::vector<std::string> goldens{"info_menu_four_personal_data", "info_menu_four_equipment",
                                         "info_menu_four_support_skills", "info_menu_four_notes"};
  for (const std::string& name : goldens) {
    EXPECT_GOLDEN(draw(), name);
    step("RIGHT");
    // Forty frames are well past the thirteen of the slide. A picture taken sooner could catch the
    // title half changed.
    for (int i = 0; i < 40; ++i) {  // the slide, then the title's change
      step();
      draw();
    }
  }
  EXPECT_EQ(screen->page(), "personal_data");
  step("AUX");
  EXPECT_GOLDEN(draw(), "info_menu_four_growths");
}

}  // namespace
}  // namespace qv::test
