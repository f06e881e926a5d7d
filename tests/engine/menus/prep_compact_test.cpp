// The compact preparation menu: the objective line, the objective plate,
// and the description box following the cursor.

#include "engine/menus/prep_compact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_fixture.h"

namespace qv::test {
namespace {

using menus::PrepCompact;

using PrepCompactTest = MenuTest;

TEST_F(PrepCompactTest, TheObjectiveShowsItsFirstPartWithCommasRestored) {
  // The objective is cut at the first comma before {comma} is turned back into one. In the other
  // order, the second case would stop at "Defeat Vesk".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Hold,Seize", "Hold"},
      {"Defeat Vesk{comma} then flee,Survive", "Defeat Vesk, then flee"},
      {"", ""},
  };
  for (const auto& [objective, line] : cases) EXPECT_EQ(PrepCompact::objective_line(objective), line) << objective;
}

TEST_F(PrepCompactTest, WithBothTextsEmptyThePlateIsEmpty) {
  PrepCompact menu(g, {"Pick Units", "Fight"}, {"Choose", ""}, "", "");
  bool any = false;
  // The plate is read without any draw call, so it is already complete when the menu has been
  // constructed. Every pixel must be fully transparent.
  for (int y = 0; y < menu.obj_surf.get_height(); ++y)
    for (int x = 0; x < menu.obj_surf.get_width(); ++x) any = any || menu.obj_surf.get_at(x, y).a != 0;
  EXPECT_FALSE(any);

  // The images must be loaded before the second menu is built, because its plate is made in the
  // constructor.
  load_engine_sprites();
  PrepCompact shown(g, {"Fight"}, {""}, "Seize the gate", "Chapter 1");
  bool drawn = false;
  for (int y = 0; y < shown.obj_surf.get_height(); ++y)
    for (int x = 0; x < shown.obj_surf.get_width(); ++x) drawn = drawn || shown.obj_surf.get_at(x, y).a != 0;
  EXPECT_TRUE(drawn);
}

TEST_F(PrepCompactTest, TheDescriptionFollowsTheCursorAcrossIgnoredRows) {
  PrepCompact menu(g, {"Pick Units", "Locked", "Fight"}, {"Choose{comma} then go", "Never", ""}, "", "");
  menu.set_ignore({false, true, false});
  EXPECT_EQ(menu.get_menu_width(), 64);
  Surface screen = engine::create_surface({240, 160}, true);
  menu.draw(screen);
  // Checked only after the draw and before the box is used, since the pointer may be null.
  ASSERT_TRUE(menu.dlg);
  EXPECT_EQ(menu.dlg->plain_text(), "Choose, then go");
  EXPECT_EQ(menu.dlg->position(), (Point{90, 48}));
  // The step passes over the ignored index 1 and lands on 2, and the box changes its text without
  // another draw.
  EXPECT_TRUE(menu.move_down());
  EXPECT_EQ(menu.get_current_index(), 2);
  EXPECT_EQ(menu.dlg->plain_text(), "") << "an empty description, an empty box";
  EXPECT_FALSE(menu.move_down(false)) << "a held press stops at the end";
}

}  // namespace
}  // namespace qv::test
