// The convoy screen as start-up wires it over the demo's Prologue, Alden's
// items beside the convoy: what each of its three names lists and offers,
// where the small menus open, the jump from an empty slot to the pages,
// storing, taking and swapping through the action runner, a refused swap,
// how BACK unwinds, using an item between battles (with and without a
// target item, and cancelling that choice), and the ways in: "Items" of
// both action tables, the "Supply" command and `open_convoy`.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/convoy_menus.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/raw_event.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/manage/prep_items_state.h"
#include "engine/screens/manage/prep_manage_select_state.h"
#include "events/event.h"
#include "harness/test_item_components.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

using ItemPtr = std::shared_ptr<ItemObject>;
using Texts = std::vector<std::string>;

// Bound to its holder.
struct Bound : ItemComponent {
  static ComponentSpec spec() { return {"Bound", "test_bound", {}, {}, {}, ""}; }
  // With both hooks refusing, the item can be neither traded nor stored, and its menu falls back
  // to the single row "Nothing". The same refusal makes a swap fail when the item is picked as its
  // second half.
  bool tradeable(UnitObject*, ItemObject*) const { return false; }
  bool storeable(UnitObject*, ItemObject*) const { return false; }
};

using test::add_component;
using test::AtVulneraries;
using test::UsedInBase;

// Keeps the order of the list, so comparing the result checks the slots as well as the contents.
Texts names(const std::vector<ItemPtr>& items) {
  Texts out;
  for (const auto& item : items) out.push_back(item->name);
  return out;
}

// Adds a convoy to the command fixture, with helpers that steer the screen's menus and read back
// its rows, sounds and logged actions. The members are public because the case lambdas use them
// through a PrepItemsTest reference, which would not reach protected ones from a derived test.
class PrepItemsTest : public test::CommandTest {
 public:
  // Open to the case tables' steps.
  using test::BattleScenario::run_until_top;
  using test::BattleScenario::stacked;
  using test::EventFixture::make;

  void SetUp() override {
    CommandTest::SetUp();
    reset();
  }
  // The Prologue on the free cursor, the convoy open and empty.
  void reset() {
    // Comes first, since the next two lines edit the game it sets up. Emptying the convoy lets the
    // expected lists name just what a test stores.
    on_free_cursor();
    g.game_vars.set("_convoy", Value(true));
    g.get_party().convoy.clear();
  }
  std::shared_ptr<UnitObject> alden() { return unit("Alden"); }
  std::shared_ptr<UnitObject> brisa() { return unit("Brisa"); }
  // Adds the item without the action runner, so a gift made after the screen opened does not
  // appear in logged_here(). An open convoy menu has to be told through update_options().
  ItemPtr give(UnitObject& holder, const std::string& nid) {
    auto item = create_item(&holder, nid);
    g.register_item(item);
    holder.add_item(item);
    return item;
  }
  // Appends to the end of the convoy. Expected convoy lists follow that order, with items stored
  // later through the screen coming after.
  ItemPtr store(const std::string& nid) {
    auto item = create_item(nullptr, nid);
    g.register_item(item);
    g.get_party().convoy.push_back(item);
    return item;
  }
  // The screen opened for Alden over the stack, faded in; the sounds and
  // the action log start afresh.
  PrepItemsState& open(const std::string& name = "prep_items") {
    // The screen takes its unit from this key, so it is written before the state change.
    g.memory().set_item("current_unit", alden()->memo_key());
    g.state().change(name);
    EXPECT_TRUE(run_until_top(name));
    sound->played.clear();
    logged_before_ = g.action_log().actions.size();
    return stacked<PrepItemsState>(name);
  }
  // The actions applied since the screen opened.
  Texts logged_here() const {
    // Starts at the log length that open() remembered, which leaves out the actions of setting up
    // the scenario. Order and repeats are kept.
    Texts out;
    const auto& actions = g.action_log().actions;
    for (std::size_t i = logged_before_; i < actions.size(); ++i) out.emplace_back(actions[i]->class_name());
    return out;
  }
  // A frame with the key held, as the keyboard sends it, then one without.
  void tap(SDL_Keycode key) {
    // Feeds the input manager itself, since movement depends on the key's held state. The release
    // and the second frame make the next tap count as a new press.
    get_input_manager().process_input({engine::RawEvent::key_down(key)});
    frame();
    get_input_manager().process_input({engine::RawEvent::key_up(key)});
    frame();
  }
  static Texts page(const menus::Convoy& convoy, const std::string& type) {
    for (const auto& [nid, items] : convoy.get_sorted_dict())
      if (nid == type) return names(items);
    // A marker in place of an empty list, so that a type without a page cannot pass for a page
    // with no items.
    return {"<no page>"};
  }
  // Turns the pages to `type` and puts the cursor on `row`.
  static void to_page(menus::Convoy& convoy, const std::string& type, int row = 0) {
    // `selection_index` counts the pages from 1, so the type at position 0 of the order is reached
    // at index 1. That is the reason for comparing with `at + 1`.
    const Texts order = menus::Convoy::convoy_order(db());
    const int at = static_cast<int>(std::find(order.begin(), order.end(), type) - order.begin());
    // Turns right until the wanted page comes round. The cap of 20 ends the loop for a type that
    // is not in the order; nothing is reported then, and the cursor is left on whatever page it
    // reached.
    for (int i = 0; i < 20 && convoy.selection_index != at + 1; ++i) convoy.move_right();
    convoy.get_menu()->move_to(row);
  }
  // Puts the convoy cursor on `item`.
  static void point_at(menus::Convoy& convoy, const ItemPtr& item) {
    // Searches by pointer, so an item is told apart from others of the same name, and also finds
    // items that other units carry if the convoy lists them.
    for (const auto& [type, items] : convoy.get_sorted_dict()) {
      const auto row = std::find(items.begin(), items.end(), item);
      if (row == items.end()) continue;
      to_page(convoy, type, static_cast<int>(row - items.begin()));
      return;
    }
    // Marks the test failed but lets it go on, with the cursor where it was.
    ADD_FAILURE() << item->name << " is on no page";
  }
  static Texts rows(const PrepItemsState& screen) {
    Texts out;
    // No open sub-menu gives an empty list, so callers may ask at any time.
    if (!screen.sub_menu()) return out;
    for (int i = 0; i < screen.sub_menu()->num_options(); ++i)
      out.push_back(std::get<std::string>(screen.sub_menu()->option(i).get()));
    return out;
  }
  // Chooses the sub-menu's row reading `label`.
  void choose_row(PrepItemsState& screen, const std::string& label) {
    // Looks the row up by its text, because the same action sits at different rows depending on
    // what the item allows. If the label is missing, the assertion leaves before SELECT is
    // pressed, and the calling test carries on.
    const Texts labels = rows(screen);
    const auto found = std::find(labels.begin(), labels.end(), label);
    ASSERT_NE(found, labels.end()) << label;
    screen.sub_menu()->move_to(static_cast<int>(found - labels.begin()));
    press("SELECT");
  }

 private:
  // Length of the action log when open() last ran; logged_here() reads from this index on.
  std::size_t logged_before_ = 0;
};

TEST_F(PrepItemsTest, SupplyListsOtherUnitsOnlyWhenAskedAndNeverOffersUse) {
  // An empty `include_other_units` leaves the memory key unwritten, to check what the screen does
  // without a request. The prep and base screens list other units' items in that case, while the
  // supply screen does not.
  struct Case {
    std::string screen;
    std::optional<bool> include_other_units;
    bool others_listed;
    bool use_offered;
  };
  const std::vector<Case> cases{
      {"prep_items", std::nullopt, true, true},
      {"base_items", std::nullopt, true, true},
      {"supply_items", std::nullopt, false, false},
      {"supply_items", false, false, false},
      {"supply_items", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen + " " + (c.include_other_units ? std::to_string(*c.include_other_units) : "unset"));
    reset();
    add_component<UsedInBase>(*alden()->items.at(1));  // the Vulnerary
    alden()->set_hp(1);  // a heal is only for the wounded
    const ItemPtr sword = store("Steel Sword");
    // Makes the stored sword usable too, so the last part of the test can tell a screen that
    // offers Use on the convoy side from one that does not.
    add_component<UsedInBase>(*sword);
    if (c.include_other_units) g.memory().set_item("include_other_units", Value(*c.include_other_units));
    PrepItemsState& screen = open(c.screen);
    menus::Convoy& convoy = *screen.menu();
    // Opening the screen must clear the request. If it stayed true, the next supply screen would
    // list other units' items without being asked.
    EXPECT_EQ(g.memory().get("include_other_units"), Value(false)) << "read once";
    EXPECT_EQ(page(convoy, "Sword"), Texts{"Steel Sword"});
    // The Javelin belongs to Brisa and is not in the convoy, so finding it on the Lance page shows
    // that other units' items were gathered.
    const Texts lances = page(convoy, "Lance");
    EXPECT_EQ(std::count(lances.begin(), lances.end(), "Javelin"), c.others_listed ? 1 : 0) << "Brisa's";

    convoy.inventory->move_to(1);
    press("SELECT");
    EXPECT_EQ(screen.state(), "owner_item");
    const Texts offered = rows(screen);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Use"), c.use_offered ? 1 : 0);
    // Closes the owner menu so that the next SELECT goes to the convoy page.
    press("BACK");

    point_at(convoy, sword);
    press("SELECT");
    // Where Use is offered there are two choices and a menu opens. Without it Take alone remains,
    // and SELECT carries it out with no menu, leaving the screen in "free".
    if (c.use_offered) {
      EXPECT_EQ(screen.state(), "convoy_item");
      EXPECT_EQ(rows(screen), (Texts{"Take", "Use"}));
    } else {
      EXPECT_EQ(screen.state(), "free");
      EXPECT_EQ(sword->owner_nid.value_or(""), "Alden") << "taken at once";
    }
  }
}

TEST_F(PrepItemsTest, SubMenusListWhatTheItemAllowsAndOpenBesideIt) {
  // `arrange` runs once Alden holds Iron Sword, Vulnerary, Iron Lance, Iron Axe, Iron Bow and
  // Guard Ring in slots 0 to 5. `x` and `y` are the expected top left corner of the small menu.
  struct Case {
    std::string what;
    std::function<void(PrepItemsTest&)> arrange;  // then Alden holds five items and a Guard Ring
    bool convoy_side;
    int row;  // in the inventory, or of the Sword page
    Texts rows;
    int x, y;
  };
  const std::vector<Case> cases{
      {"a weapon at the top", [](PrepItemsTest&) {}, false, 0, {"Store", "Trade"}, 96, 52},
      {"a worn vulnerary usable here with a spare stored", [](PrepItemsTest& t) {
         // Use asks for the component and a wounded holder; Restock asks for missing uses and a
         // stored spare. Setting up all of it gives the longest menu, four rows.
         add_component<UsedInBase>(*t.alden()->items.at(1));
         t.alden()->set_hp(1);
         t.alden()->items.at(1)->data.set_item("uses", Value(1));
         t.store("Vulnerary");
       }, false, 1, {"Store", "Trade", "Use", "Restock"}, 96, 52},
      {"a bound item low in the list", [](PrepItemsTest& t) { add_component<Bound>(*t.alden()->items.at(4)); },
       false, 4, {"Nothing"}, 96, 124},
      {"the accessory, held by the screen's bottom", [](PrepItemsTest&) {}, false, 5, {"Store", "Trade"}, 96, 124},
      {"a usable convoy sword with no room", [](PrepItemsTest& t) { add_component<UsedInBase>(*t.store("Steel Sword")); },
       true, 0, {"Trade", "Use"}, 80, 36},
      {"a usable sword low on a scrolled page", [](PrepItemsTest& t) {
         // Nine swords make the page scroll. The usable one is at row 8 but drawn on the seventh
         // visible line, so the menu belongs at 6 * 16 + 36 = 132; working from the row itself
         // would give 8 * 16 + 36 = 164.
         for (int i = 0; i < 8; ++i) t.store("Steel Sword");
         add_component<UsedInBase>(*t.store("Steel Sword"));  // sorts last of equals
       }, true, 8, {"Trade", "Use"}, 80, 6 * 16 + 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // Given before `arrange`, which may change slot 4. The five ordinary items also fill the
    // inventory, which is why the convoy rows offer Trade and not Take.
    for (const char* nid : {"Iron Lance", "Iron Axe", "Iron Bow", "Guard Ring"}) give(*alden(), nid);
    c.arrange(*this);
    PrepItemsState& screen = open();
    menus::Convoy& convoy = *screen.menu();
    if (c.convoy_side) {
      to_page(convoy, "Sword");
      // Steps down row by row, so the page has scrolled as it would under a player by the time row
      // 8 is reached.
      for (int i = 0; i < c.row; ++i) convoy.move_down();
    } else {
      convoy.inventory->move_to(c.row);
    }
    press("SELECT");
    // Fatal, because the lines below read the menu's corner through this pointer.
    ASSERT_NE(screen.sub_menu(), nullptr);
    EXPECT_EQ(screen.state(), c.convoy_side ? "convoy_item" : "owner_item");
    EXPECT_EQ(rows(screen), c.rows);
    EXPECT_EQ(screen.sub_menu()->topleft.x, c.x);
    EXPECT_EQ(screen.sub_menu()->topleft.y, c.y);
  }
}

TEST_F(PrepItemsTest, AnEmptySlotJumpsToThePagesWhichThenKeepToThemselves) {
  // Two of them, so that the DOWN tap at the end has a second row to move to.
  store("Steel Sword");
  store("Steel Sword");
  PrepItemsState& screen = open();
  menus::Convoy& convoy = *screen.menu();
  // Row 1 is the Vulnerary, the last of Alden's two items. Storing it leaves the cursor on an
  // empty slot, which is the starting point this test needs.
  convoy.inventory->move_to(1);
  press("SELECT");
  choose_row(screen, "Store");  // the cursor stays on the row the Vulnerary left
  ASSERT_EQ(convoy.get_inventory_current(), nullptr);
  sound->played.clear();
  press("SELECT");
  EXPECT_EQ(convoy.get_context(), "convoy");
  EXPECT_EQ(screen.sub_menu(), nullptr);
  EXPECT_EQ(screen.state(), "free");
  EXPECT_EQ(convoy.selection_index, static_cast<int>(convoy.menus.size())) << "the page it was stored on";
  // Wrapping from the last page gives index 1. Landing on the inventory would mean the jump had
  // not confined the cursor to the pages.
  tap(SDLK_RIGHT);  // from the last page: round to the first, not back to the inventory
  EXPECT_EQ(convoy.selection_index, 1);
  tap(SDLK_DOWN);
  EXPECT_EQ(convoy.get_current_index(), 1);
  // One sound for each of the three inputs since the list was cleared: the jump, the page turn and
  // the cursor step.
  EXPECT_EQ(sound->played, (Texts{"Select 1", "TradeRight", "Select 6"}));
}

TEST_F(PrepItemsTest, StoringTakingAndSwappingGoThroughTheRunner) {
  using Steps = std::function<void(PrepItemsTest&, PrepItemsState&)>;
  // `steps` drives the open screen; the lists after it are the actions logged since it opened and
  // what Alden, the convoy and Brisa then hold, in slot order.
  struct Case {
    std::string what;
    Steps steps;
    Texts logged;
    Texts alden;
    Texts convoy;
    Texts brisa;
  };
  // Expected wherever the exchange does not involve Brisa, so an item taken from the wrong holder
  // shows up.
  const Texts brisa_kept{"Javelin", "Iron Lance"};
  const std::vector<Case> cases{
      {"store from the inventory",
       [](PrepItemsTest& t, PrepItemsState& s) {
         t.press("SELECT");
         t.choose_row(s, "Store");
       },
       {"HasTraded", "StoreItem"}, {"Vulnerary"}, {"Steel Sword", "Iron Sword"}, brisa_kept},
      {"take from the convoy",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // Alden has room and the sword cannot be used here, so SELECT takes it at once and no row
         // has to be chosen.
         to_page(*s.menu(), "Sword");
         t.press("SELECT");
       },
       {"HasTraded", "TakeItemFromConvoy"}, {"Iron Sword", "Vulnerary", "Steel Sword"}, {}, brisa_kept},
      {"take from another unit",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // Brisa's Javelin is listed among the convoy's pages but still belongs to her. Taking it
         // must therefore log MoveItem and leave the convoy untouched.
         point_at(*s.menu(), t.brisa()->items.front());
         t.press("SELECT");
       },
       {"HasTraded", "MoveItem"}, {"Iron Sword", "Vulnerary", "Javelin"}, {"Steel Sword"}, {"Iron Lance"}},
      {"swap an inventory item for a convoy item",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // The first SELECT opens the menu of slot 0, and Trade then waits for a convoy item. The
         // Steel Sword ends up in slot 0, where the Iron Sword was, and does not go to the end.
         t.press("SELECT");
         t.choose_row(s, "Trade");
         EXPECT_EQ(s.state(), "trade_convoy");
         to_page(*s.menu(), "Sword");
         t.press("SELECT");
       },
       {"HasTraded", "TradeItemWithConvoy"}, {"Steel Sword", "Vulnerary"}, {"Iron Sword"}, brisa_kept},
      {"swap onto an empty convoy row",
       [](PrepItemsTest& t, PrepItemsState& s) {
         t.press("SELECT");
         t.choose_row(s, "Trade");
         // The convoy holds no axe, so the cursor stands on an empty row. With nothing to
         // exchange, the swap becomes a plain StoreItem and Alden ends one item shorter.
         to_page(*s.menu(), "Axe");
         t.press("SELECT");
       },
       {"HasTraded", "StoreItem"}, {"Vulnerary"}, {"Steel Sword", "Iron Sword"}, brisa_kept},
      {"swap with another unit's item",
       [](PrepItemsTest& t, PrepItemsState& s) {
         t.press("SELECT");
         t.choose_row(s, "Trade");
         // Both units keep their item counts: the Javelin goes to Alden's slot 0 and the Iron
         // Sword to Brisa's slot 0.
         point_at(*s.menu(), t.brisa()->items.front());
         t.press("SELECT");
       },
       {"HasTraded", "TradeItem"}, {"Javelin", "Vulnerary"}, {"Steel Sword"}, {"Iron Sword", "Iron Lance"}},
      {"a full inventory swaps the convoy item for one chosen",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // Three more items bring Alden to five, a full inventory, so choosing the convoy sword
         // starts a swap. The menu was built before these gifts and has to be refreshed.
         for (const char* nid : {"Iron Axe", "Iron Bow", "Fire"}) t.give(*t.alden(), nid);
         s.menu()->update_options();
         to_page(*s.menu(), "Sword");
         t.press("SELECT");
         EXPECT_EQ(s.state(), "trade_inventory");
         EXPECT_EQ(s.menu()->get_context(), "inventory");
         // Slot 2 holds the Iron Axe. The Steel Sword replaces it there, between the Vulnerary and
         // the Iron Bow, and the axe goes to the convoy.
         s.menu()->inventory->move_to(2);
         t.press("SELECT");
       },
       {"HasTraded", "HasTraded", "TradeItemWithConvoy"},
       {"Iron Sword", "Vulnerary", "Steel Sword", "Iron Bow", "Fire"},
       {"Iron Axe"}, brisa_kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    store("Steel Sword");
    PrepItemsState& screen = open();
    c.steps(*this, screen);
    EXPECT_EQ(logged_here(), c.logged);
    EXPECT_EQ(names(alden()->items), c.alden);
    EXPECT_EQ(names(g.get_party().convoy), c.convoy);
    EXPECT_EQ(names(brisa()->items), c.brisa);
    // Checked on the unit as well as in the log, since the flag is what the rest of the game goes
    // by.
    EXPECT_TRUE(alden()->has_traded());
    EXPECT_EQ(screen.state(), "free");
    EXPECT_FALSE(screen.menu()->locked) << "a finished swap releases the pages";
    EXPECT_EQ(std::count(sound->played.begin(), sound->played.end(), "Error"), 0);
  }
}

// Starts with an empty convoy and stores the Iron Sword from slot 0. The next move to the right
// must then open on the page that received it.
TEST_F(PrepItemsTest, StoringTurnsTheNextPageToTheItemsType) {
  PrepItemsState& screen = open();
  press("SELECT");
  choose_row(screen, "Store");
  tap(SDLK_RIGHT);
  EXPECT_EQ(screen.menu()->get_context(), "convoy");
  // `menu_index` counts from 0 and indexes `order` directly, unlike `selection_index`, which
  // counts from 1.
  EXPECT_EQ(page(*screen.menu(), screen.menu()->order.at(screen.menu()->menu_index)), Texts{"Iron Sword"});
}

TEST_F(PrepItemsTest, ARefusedSwapPlaysErrorAndChangesNothing) {
  using Steps = std::function<void(PrepItemsTest&, PrepItemsState&)>;
  // `choose_first` picks one half of the swap and puts the cursor on the other. `waiting` is the
  // state in which the screen then expects the second choice.
  struct Case {
    std::string what;
    Steps choose_first;  // Alden carries five weapons and a Guard Ring
    std::string waiting;
  };
  const std::vector<Case> cases{
      {"a bound item for the convoy's lance",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // The inventory is full, so SELECT on the lance asks for an item to give up. The cursor
         // then goes to the sword in slot 0, which is bound and may not be traded.
         add_component<Bound>(*t.alden()->items.front());
         to_page(*s.menu(), "Lance");
         t.press("SELECT");
         s.menu()->inventory->move_to(0);
       },
       "trade_inventory"},
      {"the ring for a lance there is no room for",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // Slot 5 is the ring. Giving up an accessory frees no place for a weapon: Alden would
         // still hold five ordinary items and the lance would be a sixth.
         s.menu()->inventory->move_to(5);
         t.press("SELECT");
         t.choose_row(s, "Trade");
         to_page(*s.menu(), "Lance");
       },
       "trade_convoy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (const char* nid : {"Iron Axe", "Iron Bow", "Fire", "Guard Ring"}) give(*alden(), nid);
    store("Iron Lance");
    PrepItemsState& screen = open();
    c.choose_first(*this, screen);
    ASSERT_EQ(screen.state(), c.waiting);
    // Recorded after the first choice, because that step may already have logged HasTraded. What
    // counts is that the refused second choice adds nothing.
    const Texts before = names(alden()->items);
    const Texts logged = logged_here();
    sound->played.clear();
    press("SELECT");
    EXPECT_EQ(sound->played, (Texts{"Select 1", "Error"}));
    // The refusal keeps the first choice, so the player can point at something else without
    // starting again.
    EXPECT_EQ(screen.state(), c.waiting);
    EXPECT_EQ(names(alden()->items), before);
    EXPECT_EQ(names(g.get_party().convoy), Texts{"Iron Lance"});
    EXPECT_EQ(logged_here(), logged);
  }
}

TEST_F(PrepItemsTest, BackUnwindsOneStepAtATime) {
  using Steps = std::function<void(PrepItemsTest&, PrepItemsState&)>;
  // The first four rows put one thing on top of the idle screen, and BACK must remove that alone.
  // The last row has nothing to remove, so BACK leaves the screen.
  struct Case {
    std::string what;
    Steps steps;
    std::string context;  // after BACK
    Texts played;         // by BACK
    bool still_open;
  };
  const std::vector<Case> cases{
      {"the owner menu closes silently", [](PrepItemsTest& t, PrepItemsState&) { t.press("SELECT"); }, "inventory",
       {}, true},
      {"choosing a convoy item returns to the inventory",
       [](PrepItemsTest& t, PrepItemsState& s) {
         t.press("SELECT");
         t.choose_row(s, "Trade");
       },
       "inventory", {}, true},
      {"choosing an inventory item returns to the pages",
       [](PrepItemsTest& t, PrepItemsState& s) {
         // With five items Alden has no room, and SELECT on the lance moves the cursor over to the
         // inventory. BACK must return it to the pages, where the choice began.
         for (const char* nid : {"Iron Axe", "Iron Bow", "Fire"}) t.give(*t.alden(), nid);
         s.menu()->update_options();
         to_page(*s.menu(), "Lance");
         t.press("SELECT");
       },
       "convoy", {}, true},
      {"the help box hides first", [](PrepItemsTest& t, PrepItemsState&) { t.press("INFO"); }, "inventory",
       {"Info Out"}, true},
      {"the screen fades out", [](PrepItemsTest&, PrepItemsState&) {}, "inventory", {"Select 4"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    store("Iron Lance");
    PrepItemsState& screen = open();
    c.steps(*this, screen);
    // Drops the sounds made by the steps, so that `played` holds those of BACK alone.
    sound->played.clear();
    press("BACK");
    EXPECT_EQ(sound->played, c.played);
    EXPECT_EQ(screen.state(), "free");
    EXPECT_EQ(screen.sub_menu(), nullptr);
    EXPECT_EQ(screen.menu()->get_context(), c.context);
    // Choosing the second half of a swap may lock the pages. A lock left after BACK would keep the
    // player from moving freely.
    EXPECT_FALSE(screen.menu()->locked);
    EXPECT_FALSE(screen.menu()->info_flag());
    EXPECT_EQ(g.state().current() == "prep_items", c.still_open) << g.state().current().value_or("");
  }
}

TEST_F(PrepItemsTest, UsingAnItemBetweenBattles) {
  // An empty `in_targeting` means that no target choice should appear; otherwise it is the key
  // that answers it.
  struct Case {
    std::string what;
    bool targets_items;
    std::string in_targeting;  // "", "SELECT" or "BACK"
    bool used;
    bool screen_stays;
  };
  const std::vector<Case> cases{
      {"used at once", false, "", true, true},
      {"a target item chosen first", true, "SELECT", true, true},
      {"the target choice cancelled", true, "BACK", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    const ItemPtr vulnerary = alden()->items.at(1);
    add_component<UsedInBase>(*vulnerary);
    if (c.targets_items) add_component<AtVulneraries>(*vulnerary);  // it may act on itself
    alden()->set_hp(1);
    // Read before the screen opens, to compare with afterwards: one fewer when used, the same when
    // cancelled.
    const int uses = *uses_of(*vulnerary);
    PrepItemsState& screen = open();
    // Slot 1 is the Vulnerary. Its component and Alden's single hit point together make the Use
    // row appear.
    screen.menu()->inventory->move_to(1);
    press("SELECT");
    choose_row(screen, "Use");
    if (!c.in_targeting.empty()) {
      ASSERT_EQ(g.state().current(), "item_targeting");
      EXPECT_TRUE(logged_here().empty()) << "nothing is used before the target item is chosen";
      press(c.in_targeting);
    }
    if (c.used) {
      ASSERT_FALSE(logged_here().empty());
      EXPECT_EQ(logged_here().front(), "HasTraded");
      // Searches the recorded stacks and not just the present one, as the combat may already have
      // left the top.
      const bool fought = std::any_of(stacks.begin(), stacks.end(), [](const auto& s) { return s.back() == "combat"; });
      EXPECT_TRUE(fought) << "the use runs as a combat of the unit on itself";
      // The combat has to play out before the results can be read, hence the explicit limit of
      // 3000.
      ASSERT_TRUE(run_until_top("prep_items", 3000));
      EXPECT_EQ(*uses_of(*vulnerary), uses - 1);
      EXPECT_GT(alden()->get_hp(), 1);
      EXPECT_EQ(screen.state(), "free");
    } else {
      const Texts logged = logged_here();
      // A cancelled choice must not cost the unit its trade, so HasTraded may be logged only once
      // the use goes ahead.
      EXPECT_EQ(std::count(logged.begin(), logged.end(), "HasTraded"), 0);
      EXPECT_EQ(*uses_of(*vulnerary), uses);
    }
    // Looks at the whole stack, since a state left underneath would not show in current(). After a
    // use the convoy screen is there exactly once; after BACK in the target choice neither it nor
    // the targeting state remains.
    const Texts stack = g.state().state_names();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "prep_items"), c.screen_stays ? 1 : 0);
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "item_targeting"), 0);
  }
}

TEST_F(PrepItemsTest, EachWayInOpensTheScreenForItsUnit) {
  using Way = std::function<void(PrepItemsTest&)>;
  struct Case {
    std::string what;
    Way way;
    std::string screen;
    bool others_listed;
    bool base_song;
  };
  // Returns the steps for one table name, as the preparation and base routes differ in nothing
  // else. The inner lambda copies the name, because it runs after the outer call has ended.
  const auto through_action_table = [](const std::string& table) {
    return [table](PrepItemsTest& t) {
      t.g.memory().set_item("current_unit", t.alden()->memo_key());
      t.g.state().change(table);
      ASSERT_TRUE(t.run_until_top(table));
      t.g.memory().set_item("current_unit", t.alden()->memo_key());
      t.g.state().change(table + "_select");
      ASSERT_TRUE(t.run_until_top(table + "_select"));
      auto& select = t.stacked<PrepManageSelectState>(table + "_select");
      // Slot 4 reads "Items" only with a convoy, which reset() has opened. Checking the label
      // first keeps a change of slots from showing up as a confusing failure later on.
      ASSERT_EQ(select.actions().names[4], "Items");
      select.select_menu()->move_to(4);
      t.press("SELECT");
    };
  };
  const std::vector<Case> cases{
      {"Items of the preparation's action table", through_action_table("prep_manage"), "prep_items", true, false},
      {"Items of the base's action table", through_action_table("base_manage"), "base_items", true, true},
      {"the Supply command",
       [](PrepItemsTest& t) {
         // The tag is added straight to the unit, so on_alter_game_state() must follow to announce
         // the change before Alden's menu is built and Supply looked for.
         t.alden()->_tags.push_back("Convoy");
         t.g.on_alter_game_state();
         t.choose(t.menu_of("Alden"), "Supply");
       },
       "supply_items", false, false},
      {"open_convoy with include_other_units",
       [](PrepItemsTest& t) { t.make("open_convoy;Alden;include_other_units")->update(); }, "supply_items", true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // Set for all rows, so that its absence on the other screens is down to the screen and not to
    // a missing song.
    g.game_vars.set("_base_music", Value("Camp Song"));
    sound->songs.clear();
    c.way(*this);
    ASSERT_TRUE(run_until_top(c.screen, 2000)) << g.state().current().value_or("");
    const menus::Convoy& convoy = *stacked<PrepItemsState>(c.screen).menu();
    // The screen must be about the unit it was opened for, by whichever route: the memory key, the
    // command's unit or the event's argument.
    EXPECT_EQ(convoy.unit, alden());
    const Texts lances = page(convoy, "Lance");
    EXPECT_EQ(std::count(lances.begin(), lances.end(), "Javelin"), c.others_listed ? 1 : 0);
    // Tests for at least one play, not an exact number, as the base's table and its convoy screen
    // may each ask for the song.
    EXPECT_EQ(std::count(sound->songs.begin(), sound->songs.end(), "Camp Song") > 0, c.base_song);
  }
}

}  // namespace
}  // namespace qv
