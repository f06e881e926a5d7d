// The item description panel and the trade preview: the figure page with
// its comparison arrows, the description page, where each goes by the
// cursor's column, the rows of the preview and its empty case, and goldens
// of both. Figures come from a table calculator.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_component.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_render.h"
#include "engine/hud/item_description_panel.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/map_overlay_fixture.h"
#include "harness/golden_image.h"
#include "harness/table_combat_calcs.h"

namespace qv::test {
namespace {

using hud::ItemDescriptionPanel;

// No one may use the item.
struct Unusable : ItemComponent {
  // The second string is the nid that item() looks the component up by, so the part lists in the
  // tests must use it and not the first.
  static ComponentSpec spec() { return {"Unusable", "test_unusable", {}, {}, {}, ""}; }
  bool available(UnitObject*, ItemObject*) const { return false; }
};
// The item's hover description is the component's text.
struct HoverText : ItemComponent {
  static ComponentSpec spec() { return {"HoverText", "test_hover_text", {}, {}, {}, ""}; }
  // The unit and the item are ignored; the text comes from the value given when the component was
  // made.
  std::optional<std::string> hover_description(UnitObject*, ItemObject*) const { return value().as_string(); }
};

enum class Arrow { None, Up, Down };

class ItemPanelTest : public MapOverlayTest {
 protected:
  // The order matters in places: the components are registered before item() can look them up, the
  // image loader is set before the resources load, and the camera exists before the cursor that
  // takes it.
  void SetUp() override {
    MapOverlayTest::SetUp();
    register_native<Unusable>(get_item_components());
    register_native<HoverText>(get_item_components());
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    install_map_unit_sprites();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    seed_cosmetic_random(41);
    auto made = std::make_unique<TableCombatCalcs>();
    // The plain pointer is taken before ownership moves to the installed calculator, so that tests
    // can go on filling its table.
    calcs = made.get();
    install_combat_calcs(std::move(made));
    // Twelve rows of twenty tiles. At 16 px a tile the map is 320 px wide against a 240 px screen,
    // which leaves room for the camera to stand at column 3.
    open(std::vector<std::string>(12, std::string(20, '.')));
    // The size is asked of the current tilemap on each call and not stored, so the camera follows
    // whatever map is open.
    g.camera = keep(std::make_unique<Camera>([this] {
      return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height});
    }));
    auto made_cursor = std::make_unique<LevelCursor>(g, static_cast<Camera*>(g.camera));
    cursor = made_cursor.get();
    g.cursor = keep(std::move(made_cursor));
    unit = add_unit("A", "player", Point{2, 2});
  }
  // The pointer to the camera is cleared before the base class tears down the rest.
  void TearDown() override {
    g.camera = nullptr;
    MapOverlayTest::TearDown();
  }

  // A carried item of that nid with the components (nid, value), equipped
  // when asked.
  std::shared_ptr<ItemObject> item(const std::string& nid, std::vector<std::pair<std::string, Value>> parts,
                                   const std::string& desc = "", bool equip = false) {
    // Builds the components first, then the item around them, then hands it to the unit. The nid
    // also serves as the item's name. Each component nid must be registered, since the lookup's
    // result is used unchecked.
    std::vector<std::shared_ptr<ItemComponent>> components;
    for (const auto& [component, value] : parts)
      components.push_back(
          std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(value)));
    auto made = std::make_shared<ItemObject>(nid, nid, desc, std::nullopt, Point{}, Data<ItemComponent>(components));
    // The components need the item's address, which exists only once the item has been made, so
    // this can't be part of the construction above.
    made->point_components_at(made.get());
    item_system::init(*made);
    g.register_item(made);
    unit->add_item(made);
    // Equipping comes after add_item, so the unit already carries what it equips.
    if (equip) unit->equip(made);
    g.on_alter_game_state();
    return made;
  }
  // The type is always Sword; the figures shown for it come from the calculator's table under the
  // same nid.
  std::shared_ptr<ItemObject> weapon(const std::string& nid, bool equip = false) {
    return item(nid, {{"weapon", {}}, {"weapon_type", Value("Sword")}}, "", equip);
  }

  // Sets the camera's current column directly, with no scrolling, so the cursor's column on screen
  // is at once column - camera_x. The row stays at 2.
  void cursor_at(int column, double camera_x = 0) {
    cursor->set_pos({column, 2});
    static_cast<Camera&>(*g.camera).current_x = camera_x;
  }

  // The drawn 240 x 160 picture over a transparent screen. The window's
  // pieces are drawn from the same random start each time, so two panels
  // built alike are alike.
  static Surface drawn(ItemDescriptionPanel& panel) {
    seed_cosmetic_random(41);
    Surface screen = engine::create_surface({240, 160}, true);
    panel.draw(screen);
    return screen;
  }
  static Surface cut(const Surface& picture, engine::Rect rect) {
    return engine::copy_surface(engine::subsurface(picture, rect));
  }
  // The panel's own rectangle at the bottom-left (or bottom-right).
  static Surface panel_at_left(const Surface& screen) { return cut(screen, {8, 92, 98, 60}); }
  // Looks at alpha alone, so a fully transparent pixel counts as blank whatever its colour.
  static bool blank(const Surface& picture) {
    for (int y = 0; y < picture.get_height(); ++y)
      for (int x = 0; x < picture.get_width(); ++x)
        if (picture.get_at(x, y).a != 0) return false;
    return true;
  }
  static bool same(const Surface& a, const Surface& b) {
    // Pictures of different sizes are unequal, and checking this first keeps the loops inside
    // both.
    if (a.get_size() != b.get_size()) return false;
    for (int y = 0; y < a.get_height(); ++y)
      for (int x = 0; x < a.get_width(); ++x)
        if (a.get_at(x, y) != b.get_at(x, y)) return false;
    return true;
  }
  // The built panel with the arrows in the four cells (attack, hit,
  // critical chance or attack speed, avoid).
  static Surface with_arrows(const Surface& built, const std::vector<Arrow>& arrows) {
    static constexpr Point cells[] = {{47, 28}, {47, 44}, {88, 28}, {88, 44}};
    // Works on a copy, because the panel's own picture is compared again later and must stay free
    // of arrows.
    Surface expected = engine::copy_surface(built);
    // The arrow's animation frame is read at the time of the call, so the panel must be drawn and
    // compared within the same frame. Each frame is 7 px wide, with the up arrow in the top 10
    // rows and the down arrow in the next 10.
    const int column = animation_counters().arrow_counter.count() * 7;
    for (std::size_t k = 0; k < arrows.size(); ++k)
      if (arrows[k] != Arrow::None)
        engine::blit(expected, sprites().get("arrow_advantage"), cells[k],
                     engine::Rect{column, arrows[k] == Arrow::Up ? 0 : 10, 7, 10});
    return expected;
  }

  // Neither pointer owns its object: the calculator was handed to install_combat_calcs and the
  // cursor to keep().
  TableCombatCalcs* calcs = nullptr;
  LevelCursor* cursor = nullptr;
  std::shared_ptr<UnitObject> unit;
  hud::KestraneUIView hud_view{g};
};

TEST_F(ItemPanelTest, EachFigureOfAWeaponIsComparedWithTheWeaponEquippedWhenThePanelWasMade) {
  // The figures are attack, hit, critical chance, avoid and attack speed. Steel against Iron gives
  // 8 over 5, up; 70 under 80, down; critical chance and avoid level; and attack speed 9 over 7,
  // up.
  calcs->items["Iron"] = {5, 80, 10, 20, 7};
  calcs->items["Steel"] = {8, 70, 10, 20, 9};
  calcs->items["Killer"] = {5, 80, std::nullopt, 25, 7};
  weapon("Iron", true);
  const auto steel = weapon("Steel");
  const auto killer = weapon("Killer");
  // Column 2 places the panel at the left, where panel_at_left cuts it out.
  cursor_at(2);
  struct Case {
    std::shared_ptr<ItemObject> item;
    bool crit;
    std::vector<Arrow> arrows;
  };
  const std::vector<Case> cases{
      {steel, true, {Arrow::Up, Arrow::Down, Arrow::None, Arrow::None}},
      {steel, false, {Arrow::Up, Arrow::Down, Arrow::Up, Arrow::None}},  // attack speed 9 against 7
      {killer, true, {Arrow::None, Arrow::None, Arrow::None, Arrow::Up}},  // an empty crit: no arrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->nid + (c.crit ? " with crit" : " with attack speed"));
    // Decides whether the third cell holds critical chance or attack speed, so it is set before
    // the panel is made and drawn.
    db().constants.get("crit")->set_value(c.crit);
    ItemDescriptionPanel panel(g, unit, c.item);
    const Surface screen = drawn(panel);
    // Drawing is what builds the picture, and with_arrows copies it, so a missing one must stop
    // the test here.
    ASSERT_TRUE(panel.surf);
    EXPECT_TRUE(same(panel_at_left(screen), with_arrows(panel.surf, c.arrows)));
  }

  // The reference stays the weapon equipped at the panel's making.
  ItemDescriptionPanel panel(g, unit, steel);
  // Against Steel, Killer's attack of 5 would be down from 8 and its hit of 80 up from 70. Only
  // the avoid arrow is expected, 25 over Iron's 20, which shows that the panel still compares with
  // Iron. The crit constant is still true from the last case.
  unit->equip(steel);
  panel.set_item(killer);
  const Surface shown = panel_at_left(drawn(panel));
  EXPECT_TRUE(same(shown, with_arrows(panel.surf, {Arrow::None, Arrow::None, Arrow::None, Arrow::Up})));
}

TEST_F(ItemPanelTest, WithoutAnEquippedWeaponTheFiguresShowButNoArrow) {
  calcs->items["Iron"] = {5, 80, 10, 20, 7};
  const auto iron = weapon("Iron");
  // Carrying the weapon must not have equipped it; otherwise the panel would have a reference and
  // the test would check nothing.
  ASSERT_FALSE(unit->get_weapon());
  cursor_at(2);
  ItemDescriptionPanel bare(g, unit, iron);
  const Surface screen = drawn(bare);
  EXPECT_FALSE(bare.reference_item);
  EXPECT_TRUE(same(panel_at_left(screen), bare.surf)) << "no arrows";

  // The same figure page as with a reference weapon.
  calcs->items["Other"] = {1, 1, 1, 1, 1};
  weapon("Other", true);
  ItemDescriptionPanel compared(g, unit, iron);
  // Drawn only so that the panel builds its picture; the returned screen isn't needed.
  drawn(compared);
  EXPECT_TRUE(same(compared.surf, bare.surf));
}

// Comparing whole pages avoids reading text back from pixels: a panel is right when it looks like
// that of an item with no components whose description is the expected text.
TEST_F(ItemPanelTest, AnythingButAUsableWeaponShowsItsDescription) {
  // Each item's page is the page of a plain item with the text shown.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, Value>> parts;
    std::string desc;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"an unusable weapon with a description", {{"weapon", {}}, {"test_unusable", {}}}, "Rusty.", "Rusty."},
      {"an unusable weapon without one", {{"weapon", {}}, {"test_unusable", {}}}, "", "Cannot wield."},
      {"a hover description first", {{"test_hover_text", Value("Hovered.")}}, "Plain.", "Hovered."},
      {"a usable item without a description", {}, "", ""},
  };
  cursor_at(2);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemDescriptionPanel panel(g, unit, item("I" + std::to_string(index), c.parts, c.desc));
    // The index goes up only here, so both items of a case share a number, such as I0 and P0,
    // while nids stay distinct between cases.
    ItemDescriptionPanel plain(g, unit, item("P" + std::to_string(index++), {}, c.shown));
    EXPECT_TRUE(same(panel_at_left(drawn(panel)), panel_at_left(drawn(plain))));
  }
  // Guards the comparisons above: if no text were drawn, all the pages would look alike and each
  // case would pass.
  ItemDescriptionPanel empty(g, unit, item("Empty", {}, ""));
  ItemDescriptionPanel worded(g, unit, item("Worded", {}, "Cannot wield."));
  EXPECT_FALSE(same(panel_at_left(drawn(empty)), panel_at_left(drawn(worded)))) << "the text is drawn";
}

// Empty text gives no lines at all, not one empty line. A break always ends a line, even where the
// next word would have fitted.
TEST_F(ItemPanelTest, DescriptionLinesBreakAtBreaksAndWrapToTheWidth) {
  struct Case {
    std::string desc;
    int width;
    std::vector<std::string> lines;
  };
  // Widths are measured in the font and not written as numbers. Two words, a space and 1 spare
  // pixel hold "word word" and push the third word down; a width of exactly one word still holds
  // that word.
  const int word = text_width("text", "word");
  const std::vector<Case> cases{
      {"", 88, {}},
      {"one", 88, {"one"}},
      {"one\ntwo three", 88, {"one", "two three"}},
      {"word word word", 2 * word + text_width("text", " ") + 1, {"word word", "word"}},
      {"word word\nword", word, {"word", "word", "word"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    EXPECT_EQ(ItemDescriptionPanel::build_lines(c.desc, c.width), c.lines);
  }
}

TEST_F(ItemPanelTest, NoItemDrawsNothingAndANewItemRebuildsThePicture) {
  cursor_at(2);
  // A panel with no item is allowed, both from the start and through set_item below, and draws no
  // pixel.
  ItemDescriptionPanel none(g, unit, nullptr);
  EXPECT_TRUE(blank(drawn(none)));

  ItemDescriptionPanel panel(g, unit, item("First", {}, "First."));
  const Surface first = panel_at_left(drawn(panel));
  panel.set_item(item("Second", {}, "Second."));
  // Checked before the next draw, since drawing builds the picture again.
  EXPECT_FALSE(panel.surf) << "the picture is dropped";
  EXPECT_FALSE(same(panel_at_left(drawn(panel)), first));
  panel.set_item(nullptr);
  EXPECT_TRUE(blank(drawn(panel)));
}

TEST_F(ItemPanelTest, ThePanelCountsColumnSevenAsTheLeftHalfAndMirrorsThePortraitThere) {
  unit->portrait_nid = "Alden";
  const auto thing = item("Thing", {}, "A thing.");
  const Surface portrait = get_portrait({"Alden", "Lord"}).image;
  ASSERT_TRUE(portrait);
  struct Case {
    int column;
    double camera_x;
    int x;  // of the panel
  };
  // What counts is the column on screen: 10 with the camera at 3 is column 7 and goes left, 11 is
  // column 8 and goes right. On the right the panel keeps the same 8 px margin: 240 - 98 - 8 =
  // 134.
  for (const Case& c : {Case{7, 0, 8}, Case{8, 0, 134}, Case{10, 3, 8}, Case{11, 3, 134}}) {
    SCOPED_TRACE(c.column);
    cursor_at(c.column, c.camera_x);
    ItemDescriptionPanel panel(g, unit, thing);
    const Surface screen = drawn(panel);
    // The portrait's last 4 rows reach into the panel's transparent top.
    EXPECT_TRUE(same(cut(screen, {c.x, 96, 98, 56}), cut(panel.surf, {0, 4, 98, 56})));
    Surface expected = engine::create_surface({240, 160}, true);
    // The portrait is mirrored only when the panel is at the left. It is set 2 px in from the
    // panel and starts 76 rows above it, at row 16.
    engine::blit(expected, c.x == 8 ? engine::flip_horiz(portrait) : portrait, {c.x + 2, 92 - 76});
    // Stops at row 92, where the panel begins, so only the part of the portrait over an empty
    // screen is compared.
    const engine::Rect above{c.x + 2, 92 - 76, portrait.get_width(), 76};
    EXPECT_TRUE(same(cut(screen, above), cut(expected, above)));
  }
}

TEST_F(ItemPanelTest, TheTradePreviewDrawsARowPerItemWithItsIgnoreFlag) {
  for (const char* nid : {"One", "Two", "Three"}) item(nid, {});
  cursor_at(2);
  // With the cursor at column 2 the preview stands at the right, 4 px from the screen's edge; this
  // is its left edge.
  const int left = 240 - 4 - sprites().get("trade_window").get_width();
  const auto preview = [this](const std::vector<bool>& ignore) {
    Surface screen = engine::create_surface({240, 160}, true);
    hud_view.draw_trade_preview(*unit, screen, ignore);
    return screen;
  };
  // The pixels of row k that differ between two previews, as a bounding box
  // relative to the row's corner (5, 27 + 16k - 2) in the window.
  struct Box {
    // The starting values lie outside the screen on the wrong side, so the first differing pixel
    // replaces all four, and x1 stays at -1 when there is none.
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
  };
  const auto differing = [left](const Surface& a, const Surface& b, int k) {
    Box box;
    // Rows are 16 px apart: row 0 covers 25 to 40 and row 1 covers 41 to 56, so a change in one
    // row can't be counted in the next.
    const int top = 27 + 16 * k - 2;
    for (int y = top; y < top + 16; ++y)
      for (int x = left; x < 240; ++x)
        if (a.get_at(x, y) != b.get_at(x, y)) {
          box.x0 = std::min(box.x0, x - left - 5);
          box.y0 = std::min(box.y0, y - top);
          box.x1 = std::max(box.x1, x - left - 5);
          box.y1 = std::max(box.y1, y - top);
        }
    return box;
  };
  // Two flags for three items: the third row has none and must look like a row that isn't ignored.
  const Surface second_ignored = preview({false, true});
  const Surface none_ignored = preview({});
  const Surface all_ignored = preview({true, true, true});
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(testing::Message() << "row " << k);
    // A missing flag counts as false.
    EXPECT_EQ(differing(second_ignored, none_ignored, k).empty(), k != 1);
    // The reverse of the check above: against a preview with all rows grey, row 1 is the one that
    // matches.
    EXPECT_EQ(differing(second_ignored, all_ignored, k).empty(), k == 1);
    // Greying touches the name and the uses only: from x + 20 to x + 99.
    const Box grey = differing(none_ignored, all_ignored, k);
    // Needed before the bounds below, because an empty box would pass them all: its x0 of 1000 is
    // over 20 and its x1 of -1 is under 99.
    ASSERT_FALSE(grey.empty());
    EXPECT_GE(grey.x0, 20);
    EXPECT_LE(grey.x1, 99);
    EXPECT_GE(grey.y0, 0);
    EXPECT_LE(grey.y1, 15);
  }
}

TEST_F(ItemPanelTest, TheTradePreviewSitsAwayFromTheCursorAndGrowsWithTheItems) {
  const int width = sprites().get("trade_window").get_width();
  // The preview's height: its last opaque row in its first column, plus 1.
  const auto height_at = [](const Surface& screen, int x) {
    int height = 0;
    // Runs to the bottom of the screen without stopping at the first clear pixel, so a gap in the
    // window's edge doesn't cut the height short.
    for (int y = 0; y < 160; ++y)
      if (screen.get_at(x + 1, y).a != 0) height = y + 1;
    return height;
  };
  struct Case {
    int column;
    int items;
    int x;
    int height;
  };
  // Column 7 is the right half: the preview goes to the left.
  const std::vector<Case> cases{{7, 0, 0, 46}, {6, 0, 240 - 4 - width, 46}, {7, 1, 0, 46}, {7, 3, 0, 78}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", " << c.items << " items");
    // The unit is shared by all the cases, so the items of the previous case must go first.
    unit->items.clear();
    for (int k = 0; k < c.items; ++k) item("Item" + std::to_string(k), {});
    cursor_at(c.column);
    Surface screen = engine::create_surface({240, 160}, true);
    hud_view.draw_trade_preview(*unit, screen);
    EXPECT_EQ(height_at(screen, c.x), c.height);
    // Row 20 lies within even the shortest preview of 46 px, so a preview on the wrong side would
    // be caught here.
    EXPECT_EQ(screen.get_at(c.x == 0 ? 240 - 4 - width + 1 : 1, 20).a, 0) << "nothing on the other side";
  }
}

TEST_F(ItemPanelTest, GoldenItemPanelsAndTradePreviews) {
  db().constants.get("crit")->set_value(true);
  unit->portrait_nid = "Alden";
  unit->name = "Alden";
  // Iron Sword is the equipped reference. Steel Sword has no critical chance, so the golden covers
  // an empty figure next to compared ones.
  calcs->items["Iron Sword"] = {5, 80, 10, 20, 7};
  calcs->items["Steel Sword"] = {8, 70, std::nullopt, 22, 9};
  weapon("Iron Sword", true);
  const auto steel = item("Steel Sword", {{"weapon", {}}, {"weapon_type", Value("Sword")}, {"uses", Value(30)}});
  const auto vulnerary =
      item("Vulnerary", {{"uses", Value(3)}}, "Restores <blue>10 HP</>. A long text{br}on two lines.");
  const auto rusty = item("Rusty Sword", {{"weapon", {}}, {"test_unusable", {}}});
  // An opaque green ground, unlike the transparent screens above, so the goldens also record how
  // translucent parts blend.
  const auto fill = [] {
    Surface screen = engine::create_surface({240, 160});
    engine::fill(screen, {96, 128, 96, 255});
    return screen;
  };
  struct PanelCase {
    std::shared_ptr<ItemObject> shown;
    int column;
    const char* golden;
  };
  // Column 9 puts the second panel at the right. The panels draw here without drawn() and its
  // reseeding, so their random window pieces follow on from the seed in SetUp, and changing the
  // order of the cases can change the goldens.
  for (const PanelCase& c : {PanelCase{steel, 2, "item_panel_weapon"}, PanelCase{vulnerary, 9, "item_panel_description"},
                             PanelCase{rusty, 2, "item_panel_cannot_wield"}}) {
    cursor_at(c.column);
    ItemDescriptionPanel panel(g, unit, c.shown);
    Surface screen = fill();
    panel.draw(screen);
    EXPECT_GOLDEN(screen, c.golden);
  }

  cursor_at(9);
  Surface screen = fill();
  // The unit carries four items in the order they were made, so the third flag greys the
  // Vulnerary, and the fourth item has no flag.
  hud_view.draw_trade_preview(*unit, screen, {false, false, true});
  EXPECT_GOLDEN(screen, "trade_preview");
  // The preview of a unit with no items, now at the right because the cursor has moved to column
  // 2.
  unit->items.clear();
  cursor_at(2);
  screen = fill();
  hud_view.draw_trade_preview(*unit, screen);
  EXPECT_GOLDEN(screen, "trade_preview_no_items");
}

}  // namespace
}  // namespace qv::test
