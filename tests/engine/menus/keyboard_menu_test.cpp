// The naming keyboard's grid and name, and the achievement list's rows of
// varying height.

#include "engine/menus/keyboard_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/achievements.h"
#include "engine/menus/achievement_menu.h"
#include "engine/menus/menu_fixture.h"

namespace qv::test {
namespace {

using menus::KeyboardMenu;

using KeyboardMenuTest = MenuTest;

// The name repeats the nid, so the tests vary nothing but the description, which decides a row's
// height.
Achievement achievement(const std::string& nid, const std::string& desc) {
  Achievement made;
  made.nid = nid;
  made.name = nid;
  made.desc = desc;
  return made;
}

TEST_F(KeyboardMenuTest, TheGroupsLeftOutDecideTheKeys) {
  struct Case {
    std::vector<std::string> left_out;
    std::size_t keys;
    std::size_t index;
    std::string key;
  };
  // All groups together make six rows of 26 keys, 156 in all, and index 52 opens the third row. In
  // the last case only the 26 lowercase keys go, 156 - 26 = 130: the unknown group name is
  // ignored.
  const std::vector<Case> cases = {
      {{}, 156, 52, "Á"},
      {{"uppercase_UTF8", "lowercase_UTF8"}, 94, 52, "0"},  // the third row starts with the digits
      {{"lowercase", "no such group"}, 130, 26, "Á"},
  };
  for (const Case& c : cases) {
    KeyboardMenu keyboard(g, "Name?", 16, c.left_out);
    const std::vector<std::string> keys = keyboard.all_legal_characters();
    // This stops the test on a wrong count, because c.index is used to read the list below.
    ASSERT_EQ(keys.size(), c.keys);
    ASSERT_EQ(keyboard.num_options(), static_cast<int>(c.keys));
    EXPECT_EQ(keys[c.index], c.key) << "keys are characters, not bytes";
    EXPECT_EQ(keys.back(), " ") << "the last row's blank keys type spaces";
    EXPECT_EQ(keyboard.option(51).width(), 8);
  }
  KeyboardMenu full(g, "", 16);
  EXPECT_EQ(full.get_rects().size(), 156u) << "six full rows; no scrolling";
  // Index 27 is the second key of the second row, one 8 pixel column and one 16 pixel row from the
  // grid's origin at 9, 46.
  EXPECT_EQ(full.get_rects()[27].rect, (engine::Rect{9 + 8, 46 + 16, 8, 16}));

  KeyboardMenu nothing(g, "", 16,
                       {"uppercase", "lowercase", "uppercase_UTF8", "lowercase_UTF8", "numbers_and_punctuation"});
  EXPECT_TRUE(nothing.all_legal_characters().empty());
  ASSERT_EQ(nothing.num_options(), 1);
  EXPECT_TRUE(nothing.option(0).ignore) << "the table's null row";
  EXPECT_TRUE(is_empty_value(nothing.get_current())) << "nothing to type";
}

TEST_F(KeyboardMenuTest, TheNameGrowsAndShrinksByCharactersAndTheUnderscoreStopsAtTheLimit) {
  KeyboardMenu keyboard(g, "", 3);
  // Taking a character off an empty name leaves it empty.
  keyboard.updateName("back");
  EXPECT_EQ(keyboard.name, "");
  keyboard.updateName("É");
  keyboard.updateName("space");
  EXPECT_EQ(keyboard.name, "É ");
  // The accented letter takes two bytes in UTF-8 but counts as one character, so the length is 2
  // and the limit of 3 still leaves room.
  EXPECT_EQ(keyboard.name_length(), 2);
  EXPECT_TRUE(keyboard.shows_underscore());
  keyboard.updateName("œ");
  EXPECT_FALSE(keyboard.shows_underscore()) << "at the limit";
  // The name itself does not stop at the limit: x is added as a fourth character. That is why two
  // removals below leave two characters and not one.
  keyboard.updateName("x");
  EXPECT_FALSE(keyboard.shows_underscore()) << "past it";
  keyboard.updateName("back");
  keyboard.updateName("back");
  EXPECT_EQ(keyboard.name, "É ") << "a whole character comes off";
}

TEST_F(KeyboardMenuTest, AchievementRowsStackByTheirHeights) {
  // The menu receives pointers to these achievements, so they are declared before it and outlive
  // it.
  const Achievement plain = achievement("a", "");
  const Achievement two_lines = achievement("b", "First{br}Second");
  const Achievement three = achievement("c", "x");
  menus::AchievementMenu menu(g, {&plain, &two_lines, &three}, {3, 1}, menus::MenuPlacement::at(10, 34));
  ASSERT_EQ(menu.num_options(), 3);
  EXPECT_EQ(menu.option(0).height(), 16);
  // A row takes 16 pixels for its name and 16 for each line of its description: {br} makes two
  // lines, hence 48. An empty description adds nothing.
  EXPECT_EQ(menu.option(1).height(), 48);
  EXPECT_EQ(menu.get_menu_height(), 16 + 48 + 32 + 8);
  const std::vector<menus::RowRect> rects = menu.get_rects();
  ASSERT_EQ(rects.size(), 3u);
  // Each row starts where the one above ends, after 4 pixels of frame: 34 + 4 + 16 = 54, then 54 +
  // 48 = 102.
  EXPECT_EQ(rects[1].rect.y, 34 + 4 + 16);
  EXPECT_EQ(rects[2].rect.y, 34 + 4 + 16 + 48);
  EXPECT_EQ(rects[2].rect.h, 32);

  menus::AchievementMenu none(g, {}, {3, 1}, menus::MenuPlacement::at(10, 34));
  ASSERT_EQ(none.num_options(), 1);
  EXPECT_TRUE(none.option(0).ignore);
}

}  // namespace
}  // namespace qv::test
