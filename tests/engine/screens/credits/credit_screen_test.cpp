// The credits screen over the demo's catalog: headings grouped by category
// with the category rows passed over, paging of a text credit and of a
// long contribution list, icons cut with the colour key, map sprites in the
// player's colours, panoramas behind a clear window, blinking portraits,
// the background an event hands in or the battle map, and a golden page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/credit.h"
#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/map_state.h"
#include "engine/core/memory_objects.h"
#include "engine/game/game_state.h"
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

// Builds a catalog entry in one call. `heading` goes into `sub_nid`, which for an icon or panorama
// credit is also the name of the resource to look up.
CreditEntry credit(std::string nid, std::string heading, CreditType type, std::string category, Value contrib) {
  CreditEntry entry;
  entry.nid = std::move(nid);
  entry.sub_nid = std::move(heading);
  entry.credit_type = std::move(type);
  entry.category = std::move(category);
  entry.contrib = std::move(contrib);
  return entry;
}

// Packs the contributions as a list of two-item lists, name first and contribution second,
// although the screen prints them the other way round, as in "Sprites by Contributor 11".
Value pairs(const std::vector<std::pair<std::string, std::string>>& list) {
  Value out = Value::list();
  for (const auto& [name, text] : list) out.push_back(Value::list({Value(name), Value(text)}));
  return out;
}

// Holds one display at a time with the options it was built from. `options` is declared before
// `display`, so the display is destroyed first. Both forms of show() replace the two together,
// which means a reference from an earlier show() must not be used after the next one.
class CreditScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Text is measured and wrapped with the loaded fonts, so they must be there before a display
    // is built.
    load_fonts();
  }

  // The display showing the demo's heading of that name.
  CreditDisplay& show(const std::string& heading) {
    options = populate_options(db().credit);
    display = std::make_unique<CreditDisplay>(game().services(), options.credits, options.options);
    const auto at = std::find(options.options.begin(), options.options.end(), heading);
    EXPECT_NE(at, options.options.end()) << heading;
    // The entry number is the row in the option list, category rows included: "Soundtrack" is 4 in
    // the demo, not 2.
    display->update_entry(static_cast<int>(at - options.options.begin()));
    return *display;
  }

  // The display showing the one heading of `catalog`.
  CreditDisplay& show(const CreditCatalog& catalog) {
    options = populate_options(catalog);
    display = std::make_unique<CreditDisplay>(game().services(), options.credits, options.options);
    // Row 0 is the category's own, so the first heading is row 1.
    display->update_entry(1);
    return *display;
  }

  // The screen drawn over a picture of one colour.
  static Surface drawn(CreditDisplay& shown, engine::Color under = {255, 0, 255, 255}) {
    // Magenta by default, so that a pixel the display leaves alone is easy to tell from one it
    // draws.
    Surface picture = engine::create_surface({240, 160});
    engine::fill(picture, under);
    shown.draw(picture);
    return picture;
  }

  CreditOptions options;
  std::unique_ptr<CreditDisplay> display;
  Surface surf = engine::create_surface({240, 160});
};

TEST_F(CreditScreenTest, HeadingsFollowTheirCategoryInOrderAndTheCursorPassesCategoryRows) {
  // The entries go in out of order on purpose: categories are mixed, and the two "Zeta" credits
  // are split by another entry.
  CreditCatalog catalog;
  catalog.append(credit("b", "Zeta", std::string("List"), "Music", Value::list()));
  catalog.append(credit("a", "Alpha", std::string("List"), "Graphics", Value::list()));
  catalog.append(credit("c", "Zeta", std::string("Text"), "Music", Value::list()));
  catalog.append(credit("d", "Beta", std::string("List"), "Graphics", Value::list()));
  const CreditOptions grouped = populate_options(catalog);
  // Categories are sorted, then the headings inside each. The two "Zeta" credits share one row, so
  // four entries make three headings and two category rows.
  EXPECT_EQ(grouped.options, (Names{"Graphics", "Alpha", "Beta", "Music", "Zeta"}));
  EXPECT_EQ(grouped.ignore, (std::vector<bool>{true, false, false, true, false}));
  // `credits` is indexed like `options`, so the "Zeta" row at 4 holds both of its entries.
  ASSERT_EQ(grouped.credits[4].size(), 2u);
  EXPECT_EQ(grouped.credits[4][0]->nid, "b") << "equal keys keep the catalog order";
  EXPECT_TRUE(populate_options(CreditCatalog()).options.empty());

  // The demo: the cursor starts past "Graphics" and steps over "Music".
  const CreditOptions demo = populate_options(db().credit);
  EXPECT_EQ(demo.options, (Names{"Graphics", "Artwork", "Map sprites", "Music", "Soundtrack"}));
  // Every heading of the demo fits its row without the narrow font, clear
  // of the panel on the right.
  for (const std::string& heading : demo.options) EXPECT_LE(text_width("text", heading), 66) << heading;
  CreditMenu menu(g, demo.options, demo.ignore);
  EXPECT_EQ(menu.get_current_index(), 1);
  EXPECT_EQ(menu.option(0).color, "yellow");
  // From row 1 the first move reaches 2 and the second skips the ignored row 3 to land on 4.
  menu.move_down();
  menu.move_down();
  EXPECT_EQ(menu.get_current_index(), 4);
  EXPECT_EQ(menu.num_options(), CreditMenu::ROWS) << "padded to nine rows";
}

// Covers both ways of paging: without an argument page_right() reports false and stays at the last
// page, and with `true` it wraps round, as page_left(true) does from the first page to the last.
TEST_F(CreditScreenTest, ATextCreditHasAPageForEachLineRightStopsAtTheEndAndSelectWraps) {
  CreditDisplay& text = show("Soundtrack");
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

// Pages twelve numbered contributors and works out the expected page count from the font height,
// so a change of font does not break the test by itself.
TEST_F(CreditScreenTest, AListSpreadsItsPairsOverPagesOfAtMost128Pixels) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 12; ++i) many.emplace_back("Contributor " + std::to_string(i), "Sprites");
  CreditCatalog catalog;
  catalog.append(credit("people", "People", std::string("List"), "Graphics", pairs(many)));
  const CreditOptions listed = populate_options(catalog);
  CreditDisplay list(game().services(), listed.credits, listed.options);
  list.update_entry(1);
  // Each pair takes one line: as many to a page as lines fit in 128 pixels.
  ASSERT_EQ(line_wrap("text", "Sprites by Contributor 11", 140).size(), 1u);
  const std::size_t per_page = static_cast<std::size_t>(128 / font_height("text"));
  // If all twelve fitted on one page, the checks below would prove nothing about spreading.
  ASSERT_LT(per_page, many.size());
  // Division rounded up: were 8 lines to fit, 12 pairs would need (12 + 7) / 8 = 2 pages.
  ASSERT_EQ(list.pages().size(), (many.size() + per_page - 1) / per_page);
  EXPECT_EQ(list.pages()[0].pairs.size(), per_page);
  // Counts on across the pages, so a pair repeated, skipped or out of order at a page break gives
  // the wrong name.
  std::size_t seen = 0;
  for (const auto& page : list.pages())
    for (const auto& pair : page.pairs) EXPECT_EQ(pair.first, "Contributor " + std::to_string(seen++));
}

TEST_F(CreditScreenTest, MapSpritesAreDrawnInThePlayersColours) {
  // Emptied first, so that a "Lord_player" sprite found afterwards must have been registered while
  // this page was shown and drawn.
  map_sprite_registry().clear();
  CreditDisplay& sprites = show("Map sprites");
  ASSERT_EQ(sprites.pages().size(), 1u);
  sprites.draw(surf);
  MapSprite* sprite = map_sprite_registry().get("Lord_player");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->team, "player");
}

// Runs the same steps for the three icon sizes: a two-column sheet is added to the resources, its
// second icon is cut directly, then the whole screen is drawn and read at the place where the icon
// should stand.
TEST_F(CreditScreenTest, IconsAreCutFromTheirSheetWithTheColourKeyAndDrawnBesideTheirLines) {
  constexpr engine::Color WRONG{10, 10, 10, 255};
  constexpr engine::Color ICON{200, 40, 40, 255};
  constexpr engine::Color KEY{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};
  struct Case {
    ResourceType type;
    engine::Size size;
    Point drawn_at;  // the icon's top-left on the screen
  };
  const Case cases[] = {{ResourceType::ICONS16, {16, 16}, {92, 24}},
                        {ResourceType::ICONS32, {32, 32}, {92, 24}},
                        {ResourceType::ICONS80, {80, 72}, {152, 80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Two columns; the credit names the second, whose corner is keyed.
    Surface picture = engine::create_surface({c.size.w * 2, c.size.h});
    engine::fill(picture, WRONG);
    engine::fill(picture, ICON, engine::Rect{c.size.w, 0, c.size.w, c.size.h});
    // The top-left pixel of the second icon takes the colour key, so the drawn screen can show
    // whether that one pixel is left out.
    picture.set_at(c.size.w, 0, KEY);
    IconSheet sheet = IconSheet::restore(Value("Fixture Sheet"));
    sheet.image.set<Surface>(picture);
    // Each icon type has its own catalog, and the credit's type decides which one is searched, so
    // the sheet has to go into the matching one.
    if (c.type == ResourceType::ICONS16) resources().icons16.append(std::move(sheet));
    if (c.type == ResourceType::ICONS32) resources().icons32.append(std::move(sheet));
    if (c.type == ResourceType::ICONS80) resources().icons80.append(std::move(sheet));
    CreditEntry entry = credit("icon", "Fixture Sheet", c.type, "Graphics", pairs({{"Painter", "Icons"}}));
    // Column 1, row 0: for the 16 pixel sheet, the pixels from x = 16 to 31. A cut that ignored
    // the index would show the WRONG colour.
    entry.icon_index = {1, 0};

    const Surface icon = CreditDisplay::get_icon_by_credit(resources(), entry);
    ASSERT_EQ(icon.get_size(), c.size);
    EXPECT_EQ(icon.get_at(1, 1), ICON);
    EXPECT_EQ(icon.get_at(c.size.w - 1, c.size.h - 1), ICON) << "no pixel of the first column";

    CreditCatalog catalog;
    catalog.append(std::move(entry));
    const Surface screen = drawn(show(catalog));
    const Point at = c.drawn_at;
    // One pixel in from the corner, because the corner itself is keyed. With the far corner below
    // it this pins both place and size: the 80 by 72 icon at (152, 80) must reach (231, 151).
    EXPECT_EQ(screen.get_at(at.x + 1, at.y + 1), ICON);
    EXPECT_EQ(screen.get_at(at.x + c.size.w - 1, at.y + c.size.h - 1), ICON);
    EXPECT_NE(screen.get_at(at.x, at.y), KEY) << "the colour key is transparent";

    // Without its sheet the entry draws no icon and nothing fails.
    CreditCatalog missing;
    missing.append(credit("gone", "No Such Sheet", c.type, "Graphics", pairs({{"Painter", "Icons"}})));
    // A missing sheet yields an empty surface, which converts to false.
    EXPECT_FALSE(CreditDisplay::get_icon_by_credit(resources(), *missing.get("gone")));
    EXPECT_NE(drawn(show(missing)).get_at(at.x + 1, at.y + 1), ICON);
  }
}

TEST_F(CreditScreenTest, APanoramaPageShowsThePanoramaBehindAClearWindowOfItsLines) {
  CreditCatalog catalog;
  // The two panoramas have different names yet are pages of the same row, in the order they are
  // appended here; the test relies on the missing one being second.
  catalog.append(credit("rune", "rune_background", ResourceType::PANORAMAS, "Graphics",
                        pairs({{"Painter", "Runes"}})));
  catalog.append(credit("gone", "No Such Panorama", ResourceType::PANORAMAS, "Graphics", pairs({{"Painter", "x"}})));
  CreditDisplay& shown = show(catalog);
  ASSERT_EQ(shown.pages().size(), 2u) << "one page a panorama";
  Surface panorama = engine::create_surface({240, 160});
  // Drawn alone as a reference, to be compared pixel by pixel with the credit page.
  create_background("rune_background", false)->draw(panorama);
  const Surface with = drawn(shown);
  EXPECT_EQ(with.get_at(1, 1), panorama.get_at(1, 1)) << "the panorama fills the screen";
  // The clear window is as tall as the heading and the lines, far above
  // the panel's foot, where the panorama shows.
  EXPECT_EQ(with.get_at(120, 150), panorama.get_at(120, 150));

  ASSERT_TRUE(shown.page_right());
  const Surface without = drawn(shown);
  EXPECT_EQ(without.get_at(1, 1), (engine::Color{255, 0, 255, 255})) << "a missing panorama draws nothing";
  EXPECT_NE(without.get_at(120, 150), panorama.get_at(120, 150)) << "the brown panel instead";
}

// Draws the same portrait for twelve seconds with the constant off and then on, and counts the
// frames in which the face differs from its first drawing.
TEST_F(CreditScreenTest, APortraitBlinksOnlyWhenTheInfoScreensBlinkTheirs) {
  CreditCatalog catalog;
  catalog.append(credit("face", "Alden", ResourceType::PORTRAITS, "Graphics", pairs({{"Painter", "Faces"}})));
  for (const bool blink : {false, true}) {
    SCOPED_TRACE(blink ? "blinking" : "still");
    // Set ahead of show(), so the display is built and drawn under the setting being tested.
    db().constants.get("info_menu_blink")->set_value(blink);
    CreditDisplay& shown = show(catalog);
    // The face as first drawn, then every frame of twelve seconds.
    const Surface first = drawn(shown);
    int changed = 0;
    for (int frame = 0; frame < 12000 / 16; ++frame) {
      clock->advance(16);
      engine::update_time();
      const Surface now = drawn(shown);
      bool same = true;
      // Compares only the 96 by 80 box of the portrait at (136, 72), so changes elsewhere on the
      // screen do not count. Both loops stop at the first pixel that differs.
      for (int y = 72; y < 72 + 80 && same; ++y)
        for (int x = 136; x < 136 + 96 && same; ++x) same = now.get_at(x, y) == first.get_at(x, y);
      if (!same) ++changed;
    }
    if (blink) {
      EXPECT_GT(changed, 0) << "the eyes close";
      // Of the 750 frames fewer than 187 may differ, which still leaves room for several blinks.
      EXPECT_LT(changed, 12000 / 16 / 4) << "and stay open most of the time";
    } else {
      EXPECT_EQ(changed, 0);
    }
  }
}

// Checks what lies behind the credits by reading the pixel at (1, 1), first against the title
// background and then, with "_base_transparent" set, against the battle map.
TEST_F(CreditScreenTest, TheBattleMapShowsBehindWhileTheBaseIsTransparent) {
  open({"....", "...."});
  MemoryObjects objects;
  auto title = std::shared_ptr<PanoramaBackground>(create_background("title_background"));
  objects.set("title_bg", title);
  const engine::Color under{255, 0, 255, 255};
  // A fresh magenta surface for each drawing, so nothing from one picture can show through in the
  // next.
  const auto picture = [&] {
    Surface surface = engine::create_surface({240, 160});
    engine::fill(surface, under);
    return surface;
  };
  Surface background = picture();
  title->draw(background);
  const Surface map = draw_battle_map(g, picture());
  // The two references must differ at this pixel, or the comparisons below would pass whichever
  // background was drawn.
  ASSERT_NE(map.get_at(1, 1), background.get_at(1, 1));
  for (const bool transparent : {false, true}) {
    g.game_vars.set("_base_transparent", Value(transparent));
    CreditState state("credit", g, objects);
    state.start();
    EXPECT_EQ(state.draw(picture()).get_at(1, 1), transparent ? map.get_at(1, 1) : background.get_at(1, 1))
        << transparent;
  }
}

TEST_F(CreditScreenTest, ABackgroundHandedInStaysOverTheTitlesAndScreensOpenedAgain) {
  MemoryObjects objects;
  auto title = std::shared_ptr<PanoramaBackground>(create_background("title_background"));
  auto handed = std::shared_ptr<PanoramaBackground>(create_background("rune_background"));
  objects.set("title_bg", title);
  // The order matters, because `objects` is shared by all three passes: the case with nothing
  // handed in has to run before "credit_bg" is first set. The third pass repeats the second with a
  // new state, as when the screen is opened again.
  for (const auto& [given, expected] :
       std::vector<std::pair<std::shared_ptr<PanoramaBackground>, std::shared_ptr<PanoramaBackground>>>{
           {nullptr, title}, {handed, handed}, {handed, handed}}) {
    if (given) objects.set("credit_bg", given);
    CreditState state("credit", g, objects);
    state.start();
    // Compares addresses, so an equal-looking copy of the background would not pass.
    EXPECT_EQ(state.background(), expected.get());
  }
}

// Opens the whole state on the demo's catalog with no background in the memory objects, goes to
// the second page of "Soundtrack" and compares the finished picture.
TEST_F(CreditScreenTest, GoldenTextCreditSecondPage) {
  MemoryObjects objects;
  CreditState state("credit", g, objects);
  state.start();
  // The text heading, then RIGHT: its second page.
  auto& menu = const_cast<CreditMenu&>(*state.menu());
  // The cursor starts at row 1, so two moves bring it past "Music" to row 4. The menu is moved
  // directly here, and only RIGHT goes through the state's input; the asserts confirm that the
  // display has followed to that entry before anything is drawn.
  menu.move_down();
  menu.move_down();
  state.take_input("RIGHT");
  ASSERT_EQ(state.display()->current_index(), 4);
  ASSERT_EQ(state.display()->page(), 1);
  Surface picture;
  // 120 frames of 16 ms make 1920 ms. Every frame is drawn, but only the last picture is compared,
  // so the text must be complete by then for the result to be stable.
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
