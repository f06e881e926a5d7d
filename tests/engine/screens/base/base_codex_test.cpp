// The codex beside the base menu and the lore screens it opens: which
// entries it offers, where they lead, the library's category headers and
// jumps, the panel's pages and portrait, and the guide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/lore.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_codex_child_state.h"
#include "engine/screens/base/base_library_state.h"
#include "harness/golden_image.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;

// The lore rows: an entry's name, a header's category in brackets.
Names lore_rows(const menus::Simple& menu) {
  Names rows;
  for (int i = 0; i < menu.num_options(); ++i) {
    const MenuValue value = menu.option(i).get();
    const auto* lore = std::get_if<const Lore*>(&value);
    // Rows whose value is not a lore entry, or is a null one, are skipped. This keeps the blank
    // rows that pad the library's menu out of the result.
    if (!lore || !*lore) continue;
    // A header carries a lore entry too, so the value alone cannot tell it from a real row. The
    // ignore flag does, and the category is then taken from that entry.
    rows.push_back(menu.option(i).ignore ? "[" + (*lore)->category + "]" : (*lore)->name);
  }
  return rows;
}

class BaseCodexTest : public test::BaseScreenFixture {
 protected:
  // An entry has to be both in the database and unlocked before a screen lists it, so both are
  // done here. Name and nid are the same, which lets a test match an entry to a unit by nid.
  void add_lore(const std::string& nid, const std::string& category, const std::string& text = "One page.") {
    Lore lore;
    lore.nid = nid;
    lore.name = nid;
    lore.title = "About " + nid;
    lore.category = category;
    lore.text = text;
    db().lore.append(std::move(lore));
    g.unlocked_lore.push_back(nid);
  }
  BaseCodexChildState& open_codex() {
    BaseMainState& base = open_base();
    choose(*base.menu(), "Codex");
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a reference.
    EXPECT_TRUE(arrive("base_codex_child"));
    return top<BaseCodexChildState>();
  }
  // Serves the library and the guide alike, since "base_guide" is also a BaseLibraryState. It
  // walks through the base menu and the codex, so lore must be unlocked before the call.
  BaseLibraryState& open_screen(const std::string& entry, const std::string& name) {
    choose(*open_codex().menu(), entry);
    EXPECT_TRUE(arrive(name));
    return top<BaseLibraryState>();
  }
  const Lore* shown(const BaseLibraryState& library) const { return library.display().lore(); }
};

TEST_F(BaseCodexTest, TheCodexOffersEachEntryOnlyWhenItHasSomethingToShow) {
  struct Case {
    std::string what;
    Names unlocked;
    bool sound_room;
    bool world_map;
    Names expected;
  };
  // "Brisen" is ordinary lore and fills the Library, while "Guide" is guide lore and fills only
  // the Guide. The sound room and the map follow their own switches and need no lore, as the first
  // case shows for the sound room.
  const std::vector<Case> cases{
      {"nothing unlocked", {}, true, false, {"Sound Room"}},
      {"guide lore only", {"Guide"}, true, false, {"Sound Room", "Guide"}},
      {"both shelves", {"Brisen", "Guide"}, true, false, {"Library", "Sound Room", "Guide"}},
      {"sound room off, world map on", {"Brisen"}, false, true, {"Library", "Map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.unlocked_lore = c.unlocked;
    db().constants.get("sound_room_in_codex")->set_value(Value(c.sound_room));
    g.game_vars.set("_world_map_in_base", Value(c.world_map));
    EXPECT_EQ(test::entries(*open_codex().menu()), c.expected);
    // Closes the codex and the base so that the next case builds the menu anew from its own
    // settings.
    g.load_states({"free"});
    frame();
  }
}

TEST_F(BaseCodexTest, EntriesOpenTheirScreensAboveTheCodexAndTheMapOnlyPlaysError) {
  g.unlocked_lore = {"Brisen", "Guide"};
  g.game_vars.set("_world_map_in_base", Value(true));
  BaseCodexChildState& codex = open_codex();
  choose(*codex.menu(), "Map");
  // Only the last sound is checked, because moving the cursor to the entry can make sounds of its
  // own.
  EXPECT_EQ(take_sounds().back(), "Error");
  EXPECT_EQ(g.state().current(), "base_codex_child");

  for (const auto& [entry, screen] : std::vector<std::pair<std::string, std::string>>{
           {"Library", "base_library"}, {"Guide", "base_guide"}}) {
    SCOPED_TRACE(entry);
    // The same codex object is used on both rounds: it stays on the stack below the opened screen
    // and is on top again after BACK.
    choose(*codex.menu(), entry);
    EXPECT_EQ(g.memory().get(Value("next_state")), Value(screen));
    ASSERT_TRUE(arrive(screen));
    frame("BACK");
    EXPECT_TRUE(played("Select 4"));
    ASSERT_TRUE(run_until_top("base_codex_child")) << "the codex is shown again";
  }
  frame("BACK");
  EXPECT_EQ(g.state().current(), "base_main");
}

TEST_F(BaseCodexTest, TheLibraryGroupsEntriesUnderSkippedHeadersAndJumpsBetweenCategories) {
  // Removes what the fixture unlocked, so the rows below come only from the entries added here.
  g.unlocked_lore.clear();
  add_lore("A", "Character");
  // C is added between A and B, so the expected rows hold only if entries are gathered by category
  // instead of listed as unlocked. "Tips" belongs to the guide and must not show up in the
  // library.
  add_lore("C", "X");
  add_lore("B", "Character");
  add_lore("Tips", "Guide");
  BaseLibraryState& library = open_screen("Library", "base_library");
  const menus::Choice& menu = *library.menu();
  EXPECT_EQ(lore_rows(menu), (Names{"[Character]", "A", "B", "[X]", "C"}));
  EXPECT_EQ(menu.num_options(), BaseLibraryState::ROWS) << "padded to the nine rows shown";
  EXPECT_EQ(library.categories(), (Names{"Character", "X"}));
  EXPECT_EQ(shown(library)->nid, "A") << "the cursor starts on the first entry, past the header";

  // The first press goes from A to B. The second would land on the [X] header and moves on to C.
  frame("DOWN");
  frame("DOWN");
  EXPECT_EQ(shown(library)->nid, "C") << "the header is skipped and the panel follows the cursor";
  take_sounds();
  frame("AUX");
  EXPECT_EQ(shown(library)->nid, "A") << "past the last category AUX wraps to the first";
  EXPECT_EQ(take_sounds(), Names{"Info"});
  // From the first category INFO wraps back to the last one, X. The second INFO then steps from X
  // to Character.
  frame("INFO");
  EXPECT_EQ(shown(library)->nid, "C") << "INFO goes the other way";
  frame("INFO");
  EXPECT_EQ(shown(library)->nid, "A");
}

TEST_F(BaseCodexTest, PagesTurnWithoutWrappingButSelectWrapsToTheFirst) {
  g.unlocked_lore.clear();
  // A line break in the text starts a new page, so these three words make three pages.
  add_lore("Long", "History", "one\ntwo\nthree");
  add_lore("Short", "History", "Only one page.");
  BaseLibraryState& library = open_screen("Library", "base_library");
  const LoreDisplay& display = library.display();
  ASSERT_EQ(shown(library)->nid, "Long");
  EXPECT_EQ(display.num_pages(), 3);
  take_sounds();
  // The presses go from page 0 to 1, to 2, and then stay at 2. The two sounds recorded show that
  // the third press was silent.
  for (int i = 0; i < 3; ++i) frame("RIGHT");
  EXPECT_EQ(display.page_num(), 2) << "RIGHT stops at the last page";
  EXPECT_EQ(take_sounds(), (Names{"Status_Page_Change", "Status_Page_Change"}));
  frame("SELECT");
  EXPECT_EQ(display.page_num(), 0) << "SELECT wraps";
  frame("LEFT");
  EXPECT_EQ(display.page_num(), 0) << "LEFT does not wrap";

  // Moving to another entry replaces the page count as well: 3 for "Long" becomes 1 for "Short".
  frame("DOWN");
  ASSERT_EQ(shown(library)->nid, "Short");
  EXPECT_EQ(display.num_pages(), 1);
  take_sounds();
  for (const char* button : {"RIGHT", "LEFT", "SELECT"}) frame(button);
  EXPECT_EQ(display.page_num(), 0);
  EXPECT_EQ(take_sounds(), Names{}) << "a single page never changes";
}

TEST_F(BaseCodexTest, AnEntryNamedAfterAUnitShowsItsPortrait) {
  g.unlocked_lore.clear();
  add_lore("Alden", "Character");
  add_lore("Nobody", "Character");
  BaseLibraryState& library = open_screen("Library", "base_library");
  // The part of the frame where the portrait is drawn: 96 by 80 pixels from x 144 and y 72.
  // Comparing only this part keeps the menu and its moving cursor out of the result.
  const engine::Rect portrait{84 + 60, 4 + 68, 96, 80};
  frame();
  // The pixels are taken out before the next frame is drawn, so the first picture can still be
  // compared with the second. The two entries share category and text and differ only in name and
  // title.
  const auto with = engine::surf_to_raw(engine::subsurface(picture, portrait), "RGBA");
  frame("DOWN");
  ASSERT_EQ(shown(library)->nid, "Nobody");
  frame();
  const auto without = engine::surf_to_raw(engine::subsurface(picture, portrait), "RGBA");
  EXPECT_NE(with, without);
}

TEST_F(BaseCodexTest, TheGuideListsOnlyGuideEntriesWithoutHeaders) {
  g.unlocked_lore.clear();
  add_lore("Brisa", "Character");
  // "Moving" is added before "Fighting" and stays first, so the guide keeps the order of unlocking
  // and does not sort by name.
  add_lore("Moving", "Guide");
  add_lore("Fighting", "Guide");
  BaseLibraryState& guide = open_screen("Guide", "base_guide");
  EXPECT_EQ(lore_rows(*guide.menu()), (Names{"Moving", "Fighting"}));
  EXPECT_EQ(guide.categories(), Names{"Guide"});
  frame("DOWN");
  // The cursor stands on "Fighting". With a single category the jump wraps to that same category
  // and lands on its first entry.
  frame("AUX");
  EXPECT_EQ(shown(guide)->nid, "Moving") << "AUX goes to the first entry of the only category";
}

TEST_F(BaseCodexTest, GoldenLibraryPage) {
  g.unlocked_lore.clear();
  add_lore("Alden", "Character", "Alden leads the company.\nHe was born in Brisen.\nHe likes bread.");
  add_lore("Brisa", "Character");
  // Unlocked directly and not through add_lore, because this entry is already in the database and
  // only needs to be made visible.
  g.unlocked_lore.push_back("Brisen");
  BaseLibraryState& library = open_screen("Library", "base_library");
  frame("RIGHT");
  // Some frames without input pass after the page turn before the picture is compared. Page number
  // 1 is the second page, as pages count from 0.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(library.display().page_num(), 1);
  EXPECT_GOLDEN(picture, "base_library_page");
}

}  // namespace
}  // namespace qv
