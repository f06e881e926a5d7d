// The base's records book: its slides between the lists and the details,
// the cursors wrapping across the details, fresh presses only, the mouse
// at a screen edge, and a book with nothing finished yet.

#include <gtest/gtest.h>

#include "engine/menus/records_book.h"
#include "engine/rules/recordkeeper.h"
#include "engine/screens/base/base_records_state.h"
#include "harness/golden_image.h"
#include "harness/base_screen_fixture.h"

namespace qv {
namespace {

using Page = BaseRecordsState::Page;

class BaseRecordsTest : public test::BaseReferenceFixture {
 protected:
  // A record is saved as a pair of its type name and its fields, and restore takes it in that
  // form.
  static Value turn(const std::string& level, int n) {
    return Value::tuple({Value("Record"), Value::dict({{Value("turn"), Value(n)}, {Value("level_nid"), Value(level)}})});
  }
  static Value kill(const std::string& level, const std::string& killer) {
    return Value::tuple({Value("KillRecord"), Value::dict({{Value("turn"), Value(1)},
                                                           {Value("level_nid"), Value(level)},
                                                           {Value("killer"), Value(killer)},
                                                           {Value("killee"), Value("enemy")}})});
  }
  // The Prologue and Chapter 1 finished, Market Town under way.
  void finish_two_levels() {
    // Levels 0 and 1 make the two chapters that the book counts, while level 2 has a turn but is
    // not listed. Each finished level has a different killer, so the ranking holds at least the
    // two units that the tests step between.
    g.records->restore(Value::dict({{Value("turns_taken"), Value::list({turn("0", 5), turn("1", 9), turn("2", 1)})},
                                    {Value("kills"), Value::list({kill("0", "Brisa"), kill("1", "Alden")})}}));
  }
  BaseRecordsState& open_book() { return open<BaseRecordsState>("base_records"); }
  // Frames from the press until the page that slid away is dropped.
  int frames_of_slide(BaseRecordsState& book, const std::string& button) {
    // The frame of the press counts as the first. The old page is kept for as long as the slide
    // lasts, so its absence marks the end, and the new page must then rest at offset zero. The
    // limit of 100 stops a slide that never ends.
    frame(button);
    int frames = 1;
    while (book.prev_menu() && frames < 100) {
      frame();
      ++frames;
    }
    EXPECT_EQ(book.current_offset(), (engine::Point{0, 0}));
    return frames;
  }
};

TEST_F(BaseRecordsTest, SlidesTakeFifteenFramesSidewaysAndTenUpOrDown) {
  finish_two_levels();
  BaseRecordsState& book = open_book();
  ASSERT_EQ(book.chapter_count(), 2u);
  ASSERT_GE(book.unit_count(), 2u);
  EXPECT_EQ(book.page(), Page::records);

  frame("RIGHT");
  EXPECT_EQ(book.page(), Page::mvp);
  EXPECT_GT(book.current_offset().x, 0) << "enters from the right";
  EXPECT_LT(book.prev_offset().x, 0) << "the list leaves to the left";
  EXPECT_EQ(take_sounds(), Names{"Status_Page_Change"});
  while (book.prev_menu()) frame();

  struct Case {
    const char* button;
    Page page;
    int frames;
  };
  // Each case starts on the page where the one before ended: from the ranking LEFT returns to the
  // level list, SELECT opens a chapter from there and BACK closes it. They cannot be reordered.
  for (const Case& c : {Case{"LEFT", Page::records, 15}, Case{"SELECT", Page::chapter, 10},
                        Case{"BACK", Page::records, 10}}) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(frames_of_slide(book, c.button), c.frames);
    EXPECT_EQ(book.page(), c.page);
  }
}

TEST_F(BaseRecordsTest, GoldenTheLevelListAndAChaptersDetails) {
  finish_two_levels();
  hand_over_base_backdrop();  // opened from the codex
  BaseRecordsState& book = open_book();
  frame();
  EXPECT_GOLDEN(picture, "base_records_levels");
  // Waits for the slide to end, so that the picture shows the details at rest.
  frames_of_slide(book, "SELECT");
  ASSERT_EQ(book.page(), Page::chapter);
  EXPECT_GOLDEN(picture, "base_records_chapter");
}

TEST_F(BaseRecordsTest, DetailsWrapAcrossTheLevelsAndBackLandsOnTheLastShown) {
  finish_two_levels();
  BaseRecordsState& book = open_book();
  frame("SELECT");
  ASSERT_EQ(book.page(), Page::chapter);
  const auto* first = dynamic_cast<const menus::ChapterStats*>(book.current_menu());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->level_nid, "0");
  // Pressed on the frame right after SELECT, while that slide of ten frames is still running, so
  // the book has to take keys during a slide.
  frame("LEFT");
  const auto* last = dynamic_cast<const menus::ChapterStats*>(book.current_menu());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->level_nid, "1") << "LEFT on the first level shows the last";
  EXPECT_LT(book.current_offset().x, 0) << "from the left";
  frame("BACK");
  EXPECT_EQ(book.page(), Page::records);
  // The details were opened from row 0 but left on level 1, so the list's cursor has to follow to
  // row 1.
  EXPECT_EQ(book.record_menu().get_current_index(), 1);

  // The ranking's details likewise.
  frame("RIGHT");
  frame("SELECT");
  ASSERT_EQ(book.page(), Page::unit);
  const auto* best = dynamic_cast<const menus::UnitStats*>(book.current_menu());
  ASSERT_TRUE(best);
  frame("RIGHT");
  const auto* next = dynamic_cast<const menus::UnitStats*>(book.current_menu());
  ASSERT_TRUE(next);
  // The earlier page is read again after the turn, so it must still exist. It does while it slides
  // away, so do not wait for the slide to end before this check.
  EXPECT_NE(next->unit_nid, best->unit_nid);
  frame("BACK");
  EXPECT_EQ(book.page(), Page::mvp);
  frame("BACK");
  EXPECT_EQ(g.state().current(), "transition_pop") << "BACK on a list closes the book";
  EXPECT_TRUE(run_until_top("free"));
}

TEST_F(BaseRecordsTest, AHeldRightTurnsOnePageAndSelectAtAMouseEdgeActsAsThatEdge) {
  finish_two_levels();
  BaseRecordsState& book = open_book();
  // Forty frames outlast two sideways slides of fifteen, so a key that repeated while held would
  // have turned the page back again.
  hold("RIGHT", 40);
  EXPECT_EQ(book.page(), Page::mvp) << "once, not back and forth";
  release_held();

  // The points lie four pixels from the left and right edges of a screen 240 wide. The book is on
  // the ranking at first, so the left edge has to come first for both clicks to turn a page.
  for (const auto& [at, page, from_left] :
       std::vector<std::tuple<engine::Point, Page, bool>>{{{4, 52}, Page::records, true}, {{236, 52}, Page::mvp, false}}) {
    mouse_at(at);
    take_sounds();
    frame("SELECT");
    EXPECT_EQ(book.page(), page) << "slid instead of opening the details";
    EXPECT_EQ(book.current_offset().x < 0, from_left);
    EXPECT_EQ(take_sounds(), Names{"Status_Page_Change"});
  }
  mouse_at({120, 52});
  frame("SELECT");
  EXPECT_EQ(book.page(), Page::unit) << "away from the edges SELECT opens the details";
}

TEST_F(BaseRecordsTest, BeforeAnyLevelFinishedTheListIsEmptyAndSelectOpensNothing) {
  BaseRecordsState& book = open_book();
  EXPECT_EQ(book.chapter_count(), 0u);
  frame("SELECT");
  EXPECT_EQ(book.page(), Page::records);
  // With no page sliding away, SELECT did not even begin to open something.
  EXPECT_FALSE(book.prev_menu());
}

}  // namespace
}  // namespace qv
