// The weapon, spell and ability choice screens on the demo's Prologue:
// what they list and in which order, the trial equip that follows the
// menu cursor and what BACK and SELECT leave equipped, multi-items opening
// a second screen, and the ability submenu's hand-over.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/platform/raw_event.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/ability_submenu_choice.h"
#include "engine/screens/battle/ability_submenu_choice_state.h"
#include "engine/screens/battle/command_memory.h"
#include "engine/screens/battle/weapon_choice_state.h"
#include "harness/log_capture.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

class WeaponChoiceTest : public test::CommandTest {
 protected:
  // Alden alone beside the enemy 101, holding the items of these nids in
  // order, lances allowed.
  std::vector<std::shared_ptr<ItemObject>> armed(const std::vector<std::string>& nids) {
    on_free_cursor();
    alone("Alden");
    // The weapon he started with is gone from his hands too.
    unit("Alden")->unequip(unit("Alden")->get_weapon());
    g.arrive(*unit("101"), Point{2, 11});
    db().classes.get("Lord")->wexp_gain.set("Lance", WexpGain{true, 1, std::nullopt});
    unit("Alden")->wexp.set("Lance", 100);
    std::vector<std::shared_ptr<ItemObject>> items;
    for (const std::string& nid : nids) {
      auto item = create_item(unit("Alden").get(), nid);
      g.register_item(item);
      unit("Alden")->add_item(item);
      items.push_back(item);
    }
    unit("Alden")->autoequip();
    return items;
  }
  WeaponChoiceState& screen() {
    const std::string top = g.state().current().value_or("");
    EXPECT_TRUE(top == "weapon_choice" || top == "spell_choice" || top == "ability_multi_item_choice") << top;
    return static_cast<WeaponChoiceState&>(*g.state().current_state());
  }
  std::vector<std::string> listed() {
    std::vector<std::string> nids;
    for (const auto& item : screen().shown()) nids.push_back(item->nid);
    return nids;
  }
  // DOWN held for one frame, as the menu's repeater reads it.
  void down() {
    const std::int32_t key = SDLK_DOWN;
    get_input_manager().process_input({engine::RawEvent::key_down(key)});
    frame();
    get_input_manager().process_input({engine::RawEvent::key_up(key)});
    frame();
  }
  std::shared_ptr<ItemObject> chosen() { return item_in_memory(g, g.memory().find("item")); }
  std::string equipped() { return unit("Alden")->get_weapon() ? unit("Alden")->get_weapon()->nid : "nothing"; }
  // The action menu's Attack, else a choice screen opened from it with
  // `list` handed under `key` (as a combat art or an ability does).
  void open(const std::string& state = "weapon_choice", const std::string& key = {},
            const std::vector<std::shared_ptr<ItemObject>>& list = {}) {
    MenuState& menu = menu_of("Alden");
    if (key.empty() && state == "weapon_choice") {
      choose(menu, "Attack");
      return;
    }
    if (!key.empty()) g.memory().set_item(Value(key), item_keys(list));
    g.state().change(state);
    press("");
  }
};

TEST_F(WeaponChoiceTest, AMultiItemOpensASecondScreenAndItsSubItemComesToTheTopEquipped) {
  const auto items = armed({"Iron Sword", "Arsenal", "Iron Lance"});
  const auto arsenal = items[1];
  open();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Iron Sword", "Arsenal", "Iron Lance"}));

  choose_row(*screen().menu(), 1);
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "weapon_choice", "weapon_choice"}));
  // Its tome pair has no target for a Lord: only the sword is offered.
  ASSERT_EQ(screen().shown().size(), 1U);
  EXPECT_EQ(screen().shown().front(), arsenal->subitems.front());

  press("SELECT");
  EXPECT_EQ(g.state().current(), "combat_targeting");
  EXPECT_EQ(chosen(), arsenal->subitems.front());
  EXPECT_EQ(unit("Alden")->get_weapon(), arsenal->subitems.front());
  EXPECT_EQ(unit("Alden")->items.front(), arsenal) << "the outermost parent goes to slot 1";
}

TEST_F(WeaponChoiceTest, BackUndoesTheTrialEquipOfTheWeaponScreenButNotOfTheSpellScreen) {
  armed({"Iron Sword", "Iron Lance"});
  open();
  ASSERT_EQ(equipped(), "Iron Sword");
  down();
  EXPECT_EQ(equipped(), "Iron Lance") << "the trial equip follows the cursor";
  press("BACK");
  EXPECT_EQ(g.state().current(), "menu");
  EXPECT_EQ(equipped(), "Iron Sword");

  // The spell screen over the same weapons (handed as its list).
  const auto& held = unit("Alden")->items;
  g.memory().set_item(Value("valid_spells"), item_keys({held[0], held[1]}));
  g.state().change("spell_choice");
  press("");
  down();
  EXPECT_EQ(equipped(), "Iron Lance");
  press("BACK");
  EXPECT_EQ(g.state().current(), "menu");
  EXPECT_EQ(equipped(), "Iron Lance") << "kept";
  g.memory().set_item(Value("valid_spells"), item_keys({held[0], held[1]}));
  g.state().change("spell_choice");
  press("");
  press("SELECT");
  EXPECT_EQ(g.state().current(), "combat_targeting");
  EXPECT_EQ(equipped(), "Iron Lance") << "SELECT equips nothing there";
  EXPECT_EQ(chosen()->nid, "Iron Sword");
  EXPECT_EQ(unit("Alden")->items.front()->nid, "Iron Sword") << "but brings the choice to the top";
}

TEST_F(WeaponChoiceTest, AHandedListIsShownInInventoryOrderAndAnEmptyOneCountsAsAbsent) {
  const auto items = armed({"Iron Sword", "Steel Sword", "Iron Lance"});
  // A combat art of the lance and the sword, handed in that order.
  open("weapon_choice", "valid_weapons", {items[2], items[0]});
  EXPECT_EQ(listed(), (std::vector<std::string>{"Iron Sword", "Iron Lance"}));
  EXPECT_TRUE(g.memory().find("valid_weapons")->is_none()) << "read once";
  press("BACK");

  g.memory().set_item(Value("valid_weapons"), Value::list());
  g.state().change("weapon_choice");
  press("");
  EXPECT_EQ(listed(), (std::vector<std::string>{"Iron Sword", "Steel Sword", "Iron Lance"}));
}

TEST_F(WeaponChoiceTest, AnUnavailableChoiceIsRefusedAndTheAbilityScreenLiftsItsItemByNid) {
  const auto items = armed({"Iron Sword", "Iron Lance"});
  // An ability's sub-items: an Iron Lance not in the inventory (lifts the
  // held one of that nid), and a Fire the Lord cannot cast.
  auto lance = create_item(unit("Alden").get(), "Iron Lance");
  auto fire = create_item(unit("Alden").get(), "Fire");
  g.register_item(lance);
  g.register_item(fire);
  open("ability_multi_item_choice", "valid_options", {fire, lance});
  EXPECT_EQ(listed(), (std::vector<std::string>{"Fire", "Iron Lance"}));
  sound->played.clear();
  press("SELECT");
  EXPECT_EQ(g.state().current(), "ability_multi_item_choice");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));

  choose_row(*screen().menu(), 1);
  EXPECT_EQ(g.state().current(), "combat_targeting");
  EXPECT_EQ(chosen(), lance);
  EXPECT_EQ(unit("Alden")->items.front(), items[1]) << "the held Iron Lance";
}

TEST_F(WeaponChoiceTest, TheSubmenuCallsBackWithTheChosenRowAndWithoutItsRecordLeaves) {
  armed({"Iron Sword"});
  menu_of("Alden");
  auto choice = std::make_shared<AbilitySubmenuChoice>();
  choice->options = {std::string("First"), std::string("Second")};
  choice->helps = {"First_desc", "Second_desc"};
  int begun = 0;
  std::vector<std::size_t> chosen_rows;
  choice->begin = [&](UnitObject&) { ++begun; };
  choice->select = [&](UnitObject&, std::size_t index) { chosen_rows.push_back(index); };
  g.memory_objects().set<AbilitySubmenuChoice>("ability_submenu_choice", choice);
  g.state().change("ability_submenu_choice");
  press("");
  auto& submenu = static_cast<AbilitySubmenuChoiceState&>(*g.state().current_state());
  EXPECT_EQ(begun, 1);
  choose_row(*submenu.menu(), 1);
  EXPECT_EQ(chosen_rows, (std::vector<std::size_t>{1}));
  press("BACK");
  EXPECT_EQ(g.state().current(), "menu");

  test::LogCapture log;
  g.state().change("ability_submenu_choice");
  press("");
  EXPECT_TRUE(log.contains("No available AbilitySubmenuChoice args!"));
  EXPECT_EQ(g.state().current(), "menu") << "read once: a second visit finds no record";
}

}  // namespace
}  // namespace qv
