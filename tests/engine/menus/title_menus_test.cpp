// The title screens' banner columns: the slot column's slide, held and
// fresh presses at its ends, the column layout and its mouse rectangles,
// and rebuilding with new texts.

#include "engine/menus/title_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"
#include "engine/menus/menu_fixture.h"

namespace qv::test {
namespace {

using menus::ChapterSelect;
using menus::Main;

class TitleMenusTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_engine_sprites();
  }
  static std::vector<std::string> slots(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("Slot " + std::to_string(i));
    return names;
  }
  // rel_pos_y after each of `frames` updates.
  static std::vector<int> settle(ChapterSelect& menu, int frames) {
    std::vector<int> seen{menu.rel_pos_y};
    for (int i = 0; i < frames; ++i) {
      menu.update();
      seen.push_back(menu.rel_pos_y);
    }
    return seen;
  }
};

TEST_F(TitleMenusTest, AColumnOfMoreThanThreeSlotsSlidesThirtyAndSettlesInFourFrames) {
  ChapterSelect four(g, slots(4), {"green", "red", "blue", "green"});
  EXPECT_TRUE(four.use_rel_y);
  ASSERT_TRUE(four.move_down());
  EXPECT_EQ(settle(four, 4), (std::vector<int>{-30, -22, -14, -6, 0}));
  ASSERT_TRUE(four.move_up());
  EXPECT_EQ(settle(four, 4), (std::vector<int>{30, 22, 14, 6, 0}));

  ChapterSelect three(g, slots(3), {"green", "green", "green"});
  EXPECT_FALSE(three.use_rel_y);
  EXPECT_TRUE(three.move_down());
  EXPECT_EQ(three.rel_pos_y, 0) << "three slots never slide";
}

TEST_F(TitleMenusTest, HeldDownOnTheLastSlotNeitherMovesNorSlidesAFreshPressWraps) {
  ChapterSelect menu(g, slots(5), {});
  menu.move_to(4);
  settle(menu, 20);
  EXPECT_FALSE(menu.move_down(false));
  EXPECT_EQ(menu.get_current_index(), 4);
  EXPECT_EQ(menu.rel_pos_y, 0);
  EXPECT_TRUE(menu.move_down(true));
  EXPECT_EQ(menu.get_current_index(), 0);
  EXPECT_EQ(menu.rel_pos_y, -30);
}

TEST_F(TitleMenusTest, ColumnsCentreTheirBannersAndTheSlotColumnFollowsTheCursor) {
  Main main(g, {"New Game", "Continue", "Extras"}, "title_menu_dark");
  Surface screen = engine::create_surface({240, 160}, true);
  main.draw(screen, {120, 100});
  // 112x20 banners, three of them: tops at 100 - (1.5 - i) x 21.
  const std::vector<menus::RowRect> rects = main.get_rects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].rect, (engine::Rect{64, 68, 112, 20}));
  EXPECT_EQ(rects[2].rect, (engine::Rect{64, 110, 112, 20}));

  ChapterSelect column(g, slots(8), {});
  column.move_to(5);
  settle(column, 20);
  column.draw(screen, {120, 80});
  const std::vector<menus::RowRect> shown = column.get_rects();
  ASSERT_EQ(shown.size(), 6u) << "three above the current slot, two below";
  EXPECT_EQ(shown.front().index, 2);
  EXPECT_EQ(shown.back().index, 7);
  EXPECT_EQ(shown[3].rect.y, 80) << "the current banner on the centre line";
  EXPECT_EQ(shown[4].rect.y, 80 + 25);

  menus::ModeSelect modes(g, {"Normal", "Hard"});
  modes.draw(screen);
  EXPECT_EQ(modes.get_rects()[0].rect.x, 68 - 40) << "left of centre, at x 68, its 80-wide banner";
}

// The title menus' words stay on their banners: a save slot naming a long
// chapter is written in the plain font; a short one keeps the menu font.
TEST_F(TitleMenusTest, AnEntryTooWideForItsBannerIsWrittenInThePlainFont) {
  load_demo_fonts();
  const std::vector<std::string> entries{"Chapter 1: Into the Hills - 0:12:34", "Prologue"};
  ChapterSelect column(g, entries, {"green", "green"});
  Surface screen = engine::create_surface({240, 160}, true);
  column.draw(screen, {120, 80});
  const int room = column.option(0).width() - 8;
  ASSERT_GT(text_width("chapter", entries[0]), room) << "wider than the slot in the menu font";
  for (int i = 0; i < column.num_options(); ++i) {
    const std::string& text = entries[static_cast<std::size_t>(i)];
    SCOPED_TRACE(text);
    const std::string& font = column.option(i).font;
    EXPECT_LE(text_width(font, text), room);
    EXPECT_EQ(font, i == 0 ? "text" : "chapter");
  }
}

// The demo's six difficulty modes stacked on the mode screen: every banner,
// and the cursor 12 pixels above the first, stay on the screen.
TEST_F(TitleMenusTest, ASixModeColumnStaysOnTheScreenWithItsCursor) {
  menus::ModeSelect modes(g, {"Normal", "Hard", "Dynamic", "Lucky", "Bexp", "Custom"});
  Surface screen = engine::create_surface({240, 160}, true);
  modes.draw(screen);
  const std::vector<menus::RowRect> rects = modes.get_rects();
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_GE(rects.front().rect.y - 12, 0) << "the cursor above the first banner";
  EXPECT_LE(rects.back().rect.y + rects.back().rect.h, 160);
}

TEST_F(TitleMenusTest, NewTextsKeepTheCurrentSlotAndColoursChangeTheBanners) {
  ChapterSelect menu(g, slots(3), {"green", "green", "green"});
  menu.move_to(2);
  menu.update_options(text_values({"A", "B", "C"}));
  EXPECT_EQ(menu.get_current_index(), 2);
  EXPECT_EQ(menu.get_current(), MenuValue(std::string("C")));
  menu.update_options(text_values({"A"}));
  EXPECT_EQ(menu.get_current_index(), 0);
  menu.set_colors({"blue"});
  EXPECT_EQ(static_cast<menu_options::ChapterSelectOption&>(menu.option(0)).option_bg_name, "chapter_select_blue");
}

}  // namespace
}  // namespace qv::test
