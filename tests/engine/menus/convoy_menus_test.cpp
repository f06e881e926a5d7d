// The convoy and market menus: how items are split into weapon-type pages
// and sorted, walking the ring of lists (free and locked), the owner line,
// the market's sell list and its stock.

#include "engine/menus/convoy_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/menus/menu_fixture.h"
#include "engine/objects/party_object.h"
#include "harness/log_capture.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using menus::Convoy;
using menus::Market;

// Builds small parties and convoys for the menus. Items are told apart by name, so the expected
// pages can be written as lists of strings.
class ConvoyMenuTest : public MenuTest {
 protected:
  // A unit of the current party.
  std::shared_ptr<UnitObject> member(const std::string& nid) {
    // The unit is added without a map position, and its party is set by hand so that it counts as
    // a member of the current one.
    auto unit = add_unit(nid, "player", std::nullopt);
    unit->party = g.party().nid;
    return unit;
  }
  // An item of the weapon type (none: typeless) worth `price`, in the
  // convoy or carried by the holder.
  std::shared_ptr<ItemObject> item(const std::string& name, std::optional<std::string> type, int price,
                                   UnitObject* holder = nullptr) {
    std::vector<std::pair<std::string, Value>> parts = {{"value", Value(price)}};
    // A typeless item gets no weapon_type part at all, rather than an empty one.
    if (type) parts.emplace_back("weapon_type", Value(*type));
    auto made = make_item(name, parts, holder);
    // An item goes to the convoy only when nobody holds it, so each item has a single place.
    if (!holder) g.get_convoy_inventory().push_back(made);
    return made;
  }
  static std::vector<std::string> names(const std::vector<menus::ItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->name);
    return out;
  }
  // Returns a marker text when the type has no page, so a missing page cannot pass for an empty
  // one.
  static std::vector<std::string> page(const Convoy& convoy, const std::string& type) {
    for (const auto& [nid, items] : convoy.get_sorted_dict())
      if (nid == type) return names(items);
    return {"<no page>"};
  }
  // Counts pages from 0, while selection_index keeps 0 for the inventory; tests therefore add 1.
  // An unknown type gives the number of pages.
  int page_of(const std::string& type) const {
    const std::vector<std::string> order = Convoy::convoy_order(db());
    return static_cast<int>(std::find(order.begin(), order.end(), type) - order.begin());
  }
};

TEST_F(ConvoyMenuTest, PagesFollowTheShownWeaponTypesAndSortConvoyItemsFirstThenPriceThenName) {
  auto alden = member("Alden");
  auto brisa = member("Brisa");
  item("Dear Blade", "Sword", 900);
  item("Cheap Blade", "Sword", 100, brisa.get());  // carried: after the convoy's, though cheaper
  item("axe", "Axe", 300);
  item("Zed", "Axe", 300);                          // capitals before small letters
  item("Rod", "Staff", 50);                         // a type hidden from the convoy
  item("Own Blade", "Sword", 10, alden.get());      // the menu's own unit: its column, not a page

  Convoy convoy(g, alden, {124, 40});
  // Staff is absent because its type is hidden, and Default closes the order.
  EXPECT_EQ(convoy.order,
            (std::vector<std::string>{"Sword", "Lance", "Axe", "Bow", "Anima", "Light", "Dark", "Default"}));
  EXPECT_EQ(convoy.menus.size(), 8u);
  // Place outranks price: Dear Blade at 900 lies in the convoy and so precedes the carried blade
  // at 100.
  EXPECT_EQ(page(convoy, "Sword"), (std::vector<std::string>{"Dear Blade", "Cheap Blade"}));
  EXPECT_EQ(page(convoy, "Axe"), (std::vector<std::string>{"Zed", "axe"}));
  // An item of a hidden type must not slip onto another page either, such as Default.
  for (const auto& [nid, items] : convoy.get_sorted_dict())
    for (const auto& i : items) EXPECT_NE(i->name, "Rod") << "on page " << nid;

  // The last argument leaves out what other units carry, so only the convoy's own blade remains.
  Convoy alone(g, alden, {124, 40}, false);
  EXPECT_EQ(page(alone, "Sword"), std::vector<std::string>{"Dear Blade"}) << "other units' items left out";
}

TEST_F(ConvoyMenuTest, TheDefaultPageHoldsTypelessItemsWherePlaced) {
  WeaponType fallback;
  fallback.nid = "Default";
  db().weapons.append(std::move(fallback));
  auto alden = member("Alden");
  item("Vulnerary", std::nullopt, 20);
  Convoy convoy(g, alden, {124, 40});
  EXPECT_EQ(convoy.order.back(), "Default");
  EXPECT_EQ(page(convoy, "Default"), std::vector<std::string>{"Vulnerary"});
  // One item still gives seven options, so num_options does not tell how many items a page holds.
  EXPECT_EQ(convoy.menus.back()->num_options(), 7) << "padded to seven rows";
}

TEST_F(ConvoyMenuTest, TheRingRunsInventoryPagesInventoryAndALockKeepsTheCursorOnOneSide) {
  auto alden = member("Alden");
  auto lance = item("Iron Lance", "Lance", 100);
  Convoy convoy(g, alden, {124, 40});
  // The ring has one more place than there are pages: index 0 is the inventory and 1 to pages are
  // the pages.
  const int pages = static_cast<int>(convoy.menus.size());
  ASSERT_EQ(convoy.get_context(), "inventory");

  EXPECT_FALSE(convoy.move_left(false)) << "a held press does not leave the inventory";
  EXPECT_TRUE(convoy.move_left());
  EXPECT_EQ(convoy.selection_index, pages) << "LEFT opens the last page";
  // The input flag moves along with the selection, so two lists never react to the same key.
  EXPECT_TRUE(convoy.get_menu()->takes_input);
  EXPECT_FALSE(convoy.inventory->takes_input);
  EXPECT_TRUE(convoy.move_right());
  EXPECT_EQ(convoy.selection_index, 0) << "past the last page: the inventory";
  EXPECT_TRUE(convoy.move_right());
  EXPECT_EQ(convoy.selection_index, 1) << "RIGHT opens the first page";
  EXPECT_TRUE(convoy.move_left());
  EXPECT_EQ(convoy.selection_index, 0);

  // Only the page to open next is remembered. The following move to the right goes there instead
  // of to the first page, and uses up goto_flag.
  convoy.move_to_item_type(*lance);
  EXPECT_EQ(convoy.selection_index, 0) << "the active list stays";
  EXPECT_TRUE(convoy.move_right());
  EXPECT_EQ(convoy.selection_index, 1 + page_of("Lance"));
  EXPECT_EQ(convoy.get_convoy_current(), lance);
  EXPECT_FALSE(convoy.goto_flag);

  // A trade started in the inventory locks the pages into a ring.
  convoy.move_to_convoy();
  // As many steps as there are pages lead back to the start. If the inventory were still in the
  // ring, they would end one place short.
  for (int i = 0; i < pages; ++i) convoy.move_right();
  EXPECT_EQ(convoy.selection_index, 1 + page_of("Lance")) << "round the pages, never the inventory";
  convoy.unlock();
  convoy.move_to_inventory();
  EXPECT_FALSE(convoy.move_right()) << "locked in the inventory";
  EXPECT_FALSE(convoy.move_left());
  convoy.unlock();

  // Staff has no page to go to, so the choice falls on the last one; menu_index counts pages from
  // 0, without the inventory.
  auto staff = item("Heal", "Staff", 10);
  convoy.move_to_item_type(*staff);
  EXPECT_EQ(convoy.menu_index, pages - 1) << "a hidden type: the last page";
}

TEST_F(ConvoyMenuTest, WithNoWeaponTypeShownThereAreNoPagesAndLeftAndRightDoNothing) {
  for (auto& type : db().weapons) type.hide_from_convoy = true;
  auto alden = member("Alden");
  item("Iron Lance", "Lance", 100);
  Convoy convoy(g, alden, {124, 40});
  EXPECT_TRUE(convoy.menus.empty());
  // Callers have to expect a null menu, as there is no page to return.
  EXPECT_EQ(convoy.get_menu(), nullptr);
  EXPECT_FALSE(convoy.move_left());
  EXPECT_FALSE(convoy.move_right());
  EXPECT_EQ(convoy.selection_index, 0);
  Surface screen = engine::create_surface({240, 160}, true);
  // Drawing must cope with the missing page as well; the test passes if this returns normally.
  convoy.draw(screen);
}

TEST_F(ConvoyMenuTest, TheOwnerLineNamesTheCarrierOfACarriedItemOnly) {
  auto alden = member("Alden");
  auto brisa = member("Brisa");
  brisa->name = "Brisa";
  item("Dear Blade", "Sword", 900);
  item("Cheap Blade", "Sword", 100, brisa.get());
  Convoy convoy(g, alden, {124, 40});
  // Opens the Sword page, whose first row is the convoy's item and whose second is the one Brisa
  // carries.
  convoy.move_right();
  Surface screen = engine::create_surface({240, 160}, true);
  {
    // The inner block ends this recorder before the next drawing, so the two owner lines cannot be
    // mixed up.
    TextRecorder recorder;
    convoy.draw(screen);
    EXPECT_TRUE(recorder.find("Owner: ---")) << "a convoy item";
  }
  convoy.move_down();
  TextRecorder recorder;
  convoy.draw(screen);
  EXPECT_TRUE(recorder.find("Owner: Brisa"));
}

TEST_F(ConvoyMenuTest, TheMarketSellsTheUnitsOwnItemsAndMissingStockCountsAsUnlimitedWithOneWarning) {
  auto alden = member("Alden");
  item("Own Blade", "Sword", 10, alden.get());
  // The item list passed in is empty, yet the sell list is filled, because selling takes the
  // unit's own items. The market starts on a page, at index 1, not in an inventory.
  Market selling(g, alden, {}, {8, 40}, std::string("sell"));
  EXPECT_EQ(selling.get_context(), "convoy");
  EXPECT_EQ(selling.selection_index, 1);
  ASSERT_TRUE(selling.get_current());
  EXPECT_EQ(selling.get_current()->name, "Own Blade") << "the sell list holds the unit's own items";

  auto iron = item("Iron Sword", "Sword", 460, nullptr);
  auto steel = item("Steel Sword", "Sword", 800, nullptr);
  // Only one of the two items gets a stock entry; the other is left out on purpose to reach the
  // unlimited case.
  g.market_items.set("Iron Sword", 2);
  // Capturing starts before the market is built, so a warning given during construction is counted
  // too.
  LogCapture log;
  Market buying(g, alden, {iron, steel}, {8, 40}, std::string("buy"), true);
  EXPECT_EQ(buying.get_stock(), 2);
  buying.decrement_stock();
  EXPECT_EQ(buying.get_stock(), 1);
  // Sorting by price puts the 460 sword above the 800 one, so one step down reaches the item
  // without an entry.
  buying.move_down();
  EXPECT_EQ(buying.get_current(), steel);
  // Callers must read -1 as no limit and not as a count.
  EXPECT_EQ(buying.get_stock(), -1) << "no entry: unlimited";
  // Rebuilding the options looks at the stock again, which must not repeat the warning.
  buying.update_options();
  int warnings = 0;
  for (const auto& line : log.lines()) warnings += line.message.find("without a stock entry") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "one warning";
  EXPECT_TRUE(log.contains("Steel Sword"));

  // The market's ring has no inventory in it, so LEFT goes from the first page straight to the
  // last. Only a fresh press may pass that end; a held one stops there.
  EXPECT_TRUE(buying.move_left()) << "a fresh LEFT on the first page wraps";
  EXPECT_EQ(buying.menu_index, static_cast<int>(buying.menus.size()) - 1);
  EXPECT_FALSE(buying.move_right(false)) << "a held RIGHT on the last page stays";
}

}  // namespace
}  // namespace qv::test
