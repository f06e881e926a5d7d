// Making room in a full inventory on the demo's Prologue (the discard
// screen an item gift opens) and choosing the item that opens a lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/hud/pennant.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/item_discard_state.h"
#include "engine/screens/battle/unlock_select_state.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// An item that may be neither discarded nor stored.
struct Keepsake : ItemComponent {
  // The spec gives the component its nid and needs no value, which is why the item below is built
  // from an empty one.
  static ComponentSpec spec() { return {"Keepsake", "keepsake", {}, {}, {}, ""}; }
  bool discardable(UnitObject*, ItemObject*) const { return false; }
  bool storeable(UnitObject*, ItemObject*) const { return false; }
};

class ItemDiscardTest : public test::CommandTest {
 protected:
  // The item goes straight to the unit, without the game's own gift action. An inventory can
  // therefore be overfilled here without the discard screen opening, and nothing extra is logged.
  std::shared_ptr<ItemObject> give(const std::string& nid, const std::string& item_nid) {
    auto item = create_item(unit(nid).get(), item_nid);
    g.register_item(item);
    unit(nid)->add_item(item);
    return item;
  }
  std::shared_ptr<ItemObject> give_keepsake(const std::string& nid) {
    // The component class is built on the first call and shared by all later keepsakes; each item
    // still gets a component of its own.
    static const auto klass = std::make_shared<NativeComponentClass<Keepsake>>();
    auto component = std::static_pointer_cast<ItemComponent>(klass->make(Value()));
    auto item = std::make_shared<ItemObject>("Keepsake", "Keepsake", "", std::nullopt, Point{},
                                             Data<ItemComponent>({component}));
    // The component exists before its item does, so it can be tied to the item only now.
    item->point_components_at(item.get());
    g.register_item(item);
    unit(nid)->add_item(item);
    return item;
  }
  // The discard screen over the free cursor for the unit's newest item.
  ItemDiscardState* discard(const std::string& nid) {
    g.memory().set_item(Value("item_discard_current_unit"), unit(nid)->memo_key());
    // The newest item is taken from the end of the list, so the unit must hold at least one item.
    g.memory().set_item(Value("item_discard_new_item"), unit(nid)->items.back()->memo_key());
    g.state().change("item_discard");
    frame();
    frame();  // the screen starts
    // A null result means the screen has already closed itself, as it does when locked items were
    // removed and the rest fits. The cast is sound only because the state's name is checked first.
    return g.state().current() == "item_discard" ? static_cast<ItemDiscardState*>(g.state().current_state())
                                                 : nullptr;
  }
  // Alden with five weapons and a sixth just given.
  void six_weapons() {
    // Alden's starting items would add to the count, so they go first to make it exactly six, one
    // over the limit of five.
    unit("Alden")->items.clear();
    for (int i = 0; i < 6; ++i) give("Alden", "Iron Sword");
  }
};

TEST_F(ItemDiscardTest, TheConvoyDecidesBetweenDiscardAndStorage) {
  for (const bool convoy : {false, true}) {
    SCOPED_TRACE(convoy ? "convoy" : "no convoy");
    on_free_cursor();
    // The variable is set after the Prologue has been loaded for this pass and before the screen
    // opens, since the screen picks its mode from it.
    g.game_vars.set("_convoy", Value(convoy));
    six_weapons();
    ItemDiscardState* screen = discard("Alden");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mode(), convoy ? ItemDiscardMode::STORAGE : ItemDiscardMode::DISCARD);
    EXPECT_EQ(screen->pennant()->text, convoy ? "Choose item to send to storage" : "Choose item to discard");
    sound->played.clear();
    // With the inventory still over its limit the player may not back out, whichever mode the
    // screen is in.
    press("BACK");
    EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
    EXPECT_EQ(g.state().current(), "item_discard");
  }
}

TEST_F(ItemDiscardTest, ASixthItemGoesOnYesAndStaysOnNo) {
  on_free_cursor();
  six_weapons();
  ItemDiscardState* screen = discard("Alden");
  ASSERT_NE(screen, nullptr);
  // All six swords are alike, so the test keeps this very object to tell later whether the chosen
  // one went and not another.
  const auto chosen = unit("Alden")->items[2];
  choose_row(*screen->menu(), 2);
  ASSERT_EQ(g.state().current(), "option_child");
  // The box opens with Yes under the cursor, so No takes one step down, while the later Yes needs
  // none.
  press("DOWN");
  press("SELECT");  // No
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "item_discard"}));
  EXPECT_EQ(unit("Alden")->items.size(), 6U);

  // The refusal left the discard screen alive, so its menu can be used again through the same
  // pointer.
  choose_row(*screen->menu(), 2);
  press("SELECT");  // Yes
  EXPECT_EQ(g.state().state_names(), (Stack{"free"})) << "both boxes close";
  EXPECT_EQ(unit("Alden")->items.size(), 5U);
  EXPECT_EQ(std::find(unit("Alden")->items.begin(), unit("Alden")->items.end(), chosen), unit("Alden")->items.end());
}

TEST_F(ItemDiscardTest, AnAccessoryMakesRoomOnlyForAnAccessory) {
  on_free_cursor();
  // The two rings are one accessory too many, though the inventory as a whole is far from full.
  // Giving up a weapon would not help, so the choice is refused.
  give("Alden", "Guard Ring");
  give("Alden", "Guard Ring");
  ItemDiscardState* screen = discard("Alden");
  ASSERT_NE(screen, nullptr);
  sound->played.clear();
  choose_row(*screen->menu(), 0);  // the Iron Sword
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(g.state().current(), "item_discard");
}

TEST_F(ItemDiscardTest, LockedItemsOverTheLimitGoOneByOneEachWithItsBanner) {
  // Seven items that may not go, five allowed: two go by themselves (the
  // last first), two banners; the inventory then fits and the screen is
  // gone, the banners next.
  on_free_cursor();
  unit("Alden")->items.clear();
  std::vector<std::shared_ptr<ItemObject>> kept;
  for (int i = 0; i < 7; ++i) kept.push_back(give_keepsake("Alden"));
  // Earlier banners are dropped so that the count below covers only the lost keepsakes.
  g.alerts = Value::list();
  EXPECT_EQ(discard("Alden"), nullptr);
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "alert"}));
  EXPECT_EQ(count_logged("RemoveItem"), 2U);
  // Of kept[0] to kept[6], the last goes first: kept[6], then kept[5]. The first five stay in
  // their old order.
  EXPECT_EQ(unit("Alden")->items, std::vector<std::shared_ptr<ItemObject>>(kept.begin(), kept.begin() + 5));
  ASSERT_EQ(g.alerts.items().size(), 2U);
  for (const Value& alert : g.alerts.items()) EXPECT_EQ(alert.as_record().type, "LostItem");
  EXPECT_FALSE(too_much_in_inventory(*unit("Alden")));
}

TEST_F(ItemDiscardTest, TheUnlockChoiceCannotBeRefused) {
  on_free_cursor();
  const auto first = give("Alden", "Door Key");
  const auto second = give("Alden", "Door Key");
  g.memory().set_item(Value("current_unit"), unit("Alden")->memo_key());
  // The screen takes its choices from this list in the same order, so row 1 is the second key.
  g.memory().set_item(Value("all_unlock_items"), Value::list({first->memo_key(), second->memo_key()}));
  g.state().change("unlock_select");
  frame();
  frame();
  auto& screen = static_cast<UnlockSelectState&>(*g.state().current_state());
  sound->played.clear();
  press("BACK");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  // The help box takes over the buttons while it is open: SELECT must not choose, and BACK closes
  // the box without the error sound's refusal being at stake.
  press("INFO");
  press("SELECT");
  EXPECT_EQ(g.state().current(), "unlock_select") << "SELECT waits while the help box is shown";
  press("BACK");
  EXPECT_EQ(g.state().current(), "unlock_select") << "BACK only hid the help box";
  choose_row(*screen.menu(), 1);
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  // The choice is handed on through the game's memory. Both keys have the same nid, so comparing
  // the memo keys shows which of the two was picked.
  EXPECT_EQ(g.memory().get(Value("unlock_item")), second->memo_key());
}

}  // namespace
}  // namespace qv
