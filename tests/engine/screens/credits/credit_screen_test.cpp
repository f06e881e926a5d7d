// The credits screen over the demo's catalog: headings grouped by category
// with the category rows passed over, paging of a text credit and of a
// long contribution list, map sprites in the player's colours, the
// background an event hands in, and a golden page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/credit.h"
#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/credits/credit_display.h"
#include "engine/screens/credits/credit_menu.h"
#include "engine/screens/credits/credit_options.h"
#include "engine/screens/credits/credit_state.h"
#include "engine/screens/screen_fixture.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;

CreditEntry credit(std::string nid, std::string heading, CreditType type, std::string category, Value contrib) {
  CreditEntry entry;
  entry.nid = std::move(nid);
  entry.sub_nid = std::move(heading);
  entry.credit_type = std::move(type);
  entry.category = std::move(category);
  entry.contrib = std::move(contrib);
  return entry;
}

Value pairs(const std::vector<std::pair<std::string, std::string>>& list) {
  Value out = Value::list();
  for (const auto& [name, text] : list) out.push_back(Value::list({Value(name), Value(text)}));
  return out;
}

class CreditScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    load_fonts();
  }

  // The display showing the demo's heading of that name.
  CreditDisplay& show(const std::string& heading) {
    options = populate_options(db().credit);
    display = std::make_unique<CreditDisplay>(options.credits, options.options);
    const auto at = std::find(options.options.begin(), options.options.end(), heading);
    EXPECT_NE(at, options.options.end()) << heading;
    display->update_entry(static_cast<int>(at - options.options.begin()));
    return *display;
  }

  CreditOptions options;
  std::unique_ptr<CreditDisplay> display;
  Surface surf = engine::create_surface({240, 160});
};

TEST_F(CreditScreenTest, HeadingsFollowTheirCategoryInOrderAndTheCursorPassesCategoryRows) {
  CreditCatalog catalog;
  catalog.append(credit("b", "Zeta", std::string("List"), "Music", Value::list()));
  catalog.append(credit("a", "Alpha", std::string("List"), "Graphics", Value::list()));
  catalog.append(credit("c", "Zeta", std::string("Text"), "Music", Value::list()));
  catalog.append(credit("d", "Beta", std::string("List"), "Graphics", Value::list()));
  const CreditOptions grouped = populate_options(catalog);
  EXPECT_EQ(grouped.options, (Names{"Graphics", "Alpha", "Beta", "Music", "Zeta"}));
  EXPECT_EQ(grouped.ignore, (std::vector<bool>{true, false, false, true, false}));
  ASSERT_EQ(grouped.credits[4].size(), 2u);
  EXPECT_EQ(grouped.credits[4][0]->nid, "b") << "equal keys keep the catalog order";
  EXPECT_TRUE(populate_options(CreditCatalog()).options.empty());

  // The demo: the cursor starts past "Graphics" and steps over "Music".
  const CreditOptions demo = populate_options(db().credit);
  EXPECT_EQ(demo.options, (Names{"Graphics", "Images and sounds", "Map sprites", "Music", "Music and sound"}));
  CreditMenu menu(g, demo.options, demo.ignore);
  EXPECT_EQ(menu.get_current_index(), 1);
  EXPECT_EQ(menu.option(0).color, "yellow");
  menu.move_down();
  menu.move_down();
  EXPECT_EQ(menu.get_current_index(), 4);
  EXPECT_EQ(menu.num_options(), CreditMenu::ROWS) << "padded to nine rows";
}

TEST_F(CreditScreenTest, ATextCreditHasAPageForEachLineRightStopsAtTheEndAndSelectWraps) {
  CreditDisplay& text = show("Music and sound");
  ASSERT_EQ(text.pages().size(), 4u);
  EXPECT_EQ(text.pages()[1].text, "The program picks the notes of each song from a seeded random walk.");
  for (int page = 1; page < 4; ++page) {
    EXPECT_TRUE(text.page_right());
    EXPECT_EQ(text.page(), page);
  }
  EXPECT_FALSE(text.page_right()) << "RIGHT stops at the last page";
  EXPECT_EQ(text.page(), 3);
  EXPECT_TRUE(text.page_right(true));
  EXPECT_EQ(text.page(), 0) << "SELECT wraps to the first page";
  EXPECT_TRUE(text.page_left(true));
  EXPECT_EQ(text.page(), 3);
}

TEST_F(CreditScreenTest, AListSpreadsItsPairsOverPagesOfAtMost128Pixels) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 12; ++i) many.emplace_back("Contributor " + std::to_string(i), "Sprites");
  CreditCatalog catalog;
  catalog.append(credit("people", "People", std::string("List"), "Graphics", pairs(many)));
  const CreditOptions listed = populate_options(catalog);
  CreditDisplay list(listed.credits, listed.options);
  list.update_entry(1);
  // Each pair takes one line: as many to a page as lines fit in 128 pixels.
  ASSERT_EQ(line_wrap("text", "Sprites by Contributor 11", 140).size(), 1u);
  const std::size_t per_page = static_cast<std::size_t>(128 / font_height("text"));
  ASSERT_LT(per_page, many.size());
  ASSERT_EQ(list.pages().size(), (many.size() + per_page - 1) / per_page);
  EXPECT_EQ(list.pages()[0].pairs.size(), per_page);
  std::size_t seen = 0;
  for (const auto& page : list.pages())
    for (const auto& pair : page.pairs) EXPECT_EQ(pair.first, "Contributor " + std::to_string(seen++));
}

TEST_F(CreditScreenTest, MapSpritesAreDrawnInThePlayersColours) {
  map_sprite_registry().clear();
  CreditDisplay& sprites = show("Map sprites");
  ASSERT_EQ(sprites.pages().size(), 1u);
  sprites.draw(surf);
  MapSprite* sprite = map_sprite_registry().get("Lord_player");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->team, "player");
}

TEST_F(CreditScreenTest, ABackgroundHandedInStaysOverTheTitlesAndScreensOpenedAgain) {
  MemoryObjects objects;
  auto title = std::shared_ptr<PanoramaBackground>(create_background("title_background"));
  auto handed = std::shared_ptr<PanoramaBackground>(create_background("rune_background"));
  objects.set("title_bg", title);
  for (const auto& [given, expected] :
       std::vector<std::pair<std::shared_ptr<PanoramaBackground>, std::shared_ptr<PanoramaBackground>>>{
           {nullptr, title}, {handed, handed}, {handed, handed}}) {
    if (given) objects.set("credit_bg", given);
    CreditState state("credit", g, objects);
    state.start();
    EXPECT_EQ(state.background(), expected.get());
  }
}

TEST_F(CreditScreenTest, GoldenTextCreditSecondPage) {
  MemoryObjects objects;
  CreditState state("credit", g, objects);
  state.start();
  // The text heading, then RIGHT: its second page.
  auto& menu = const_cast<CreditMenu&>(*state.menu());
  menu.move_down();
  menu.move_down();
  state.take_input("RIGHT");
  ASSERT_EQ(state.display()->current_index(), 4);
  ASSERT_EQ(state.display()->page(), 1);
  Surface picture;
  for (int i = 0; i < 120; ++i) {  // the page's text types out
    clock->advance(16);
    engine::update_time();
    state.update();
    picture = state.draw(engine::create_surface({240, 160}));
  }
  EXPECT_GOLDEN(picture, "credits_text_page");
}

}  // namespace
}  // namespace qv::test
