// The item commands on the demo's Prologue (five item slots): giving into
// an inventory, over its limit or to a convoy; taking, moving, equipping
// and changing items where they are held; and multi-items.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/event_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Runs item commands as short event scripts and checks where each item object ends up, what the
// event shows and what it leaves for the next state. SetUp starts the level and fetches the two
// units the tests use; run() gives an event a single update, which carries it through its lines up
// to the first that pauses. Effects are then read from the inventories, the convoy, the pending
// states, the alerts and the game memory. They add up during a test, so later checks build on
// earlier lines, and pushed_by() reports only what its own script added.
class ItemCommandsTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    // The units can be fetched only after the game is built and the level started, so this order
    // is needed. If either is null, the ASSERT below fails and the test body does not run.
    g.build_new();
    g.start_level("0");
    alden = g.get_unit("Alden");
    brisa = g.get_unit("Brisa");
    ASSERT_TRUE(alden && brisa);
  }
  // Runs the lines as one event's first frame.
  std::shared_ptr<Event> run(const std::string& script) {
    auto event = make(script);
    event->update();
    return event;
  }
  // The states the lines asked for.
  Names pushed_by(const std::string& script) {
    // temp_state may already hold states from earlier scripts, so its length marks where this
    // script's states begin; the list must not shrink while the script runs.
    const std::size_t before = g.state().temp_state().size();
    run(script);
    const auto& all = g.state().temp_state();
    return Names(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // Goes through the command itself, without a banner, so no state is pushed. Each round must add
  // an item or the loop would not end, which holds because it stops at the limit of five.
  void fill(const std::shared_ptr<UnitObject>& unit) {
    while (unit->items.size() < 5) run("give_item;" + unit->nid + ";Vulnerary;no_banner");
  }
  // Finds the first match among the unit's direct items, not inside multi-items, and gives null
  // when there is none.
  std::shared_ptr<ItemObject> held(const UnitObject& unit, std::string_view nid) const {
    auto found = std::ranges::find_if(unit.items, [&](const auto& item) { return item->nid == nid; });
    return found == unit.items.end() ? nullptr : *found;
  }
  std::string last_alert() const { return g.alerts.items().back().as_record().type; }
  std::string uid_of(const std::shared_ptr<ItemObject>& item) const { return std::to_string(item->uid); }

  std::shared_ptr<UnitObject> alden, brisa;
};

TEST_F(ItemCommandsTest, GiveItemChoosesTheInventoryTheConvoyOrTheDiscardScreen) {
  // Room, no banner: nothing pushed and the event runs to its end.
  ASSERT_TRUE(pushed_by("give_item;Alden;Iron Axe;no_banner").empty());
  EXPECT_TRUE(held(*alden, "Iron Axe"));
  make("give_item;Alden;Javelin;no_banner\nlevel_var;after;1")->update();
  EXPECT_EQ(ran, Names{"after"}) << "the event did not pause";

  fill(alden);
  auto event = make("give_item;Alden;Iron Lance");
  const std::size_t before = g.state().temp_state().size();
  event->update();
  // Over the limit: the unit holds it, the banner shows, then the screen.
  EXPECT_EQ(alden->items.size(), 6u);
  EXPECT_EQ(alden->items.back()->nid, "Iron Lance");
  // The alert is pushed last and so lies on top: it shows first, with the discard screen under it.
  EXPECT_EQ(Names(g.state().temp_state().begin() + static_cast<std::ptrdiff_t>(before), g.state().temp_state().end()),
            (Names{"item_discard", "alert"}));
  EXPECT_EQ(last_alert(), "AcquiredItem");
  EXPECT_EQ(event->state, EventRunState::paused);
  // The discard screen learns its unit and item from memory, the unit by nid and the item by uid,
  // so two Iron Lances stay distinct.
  EXPECT_EQ(g.memory().get("item_discard_current_unit").as_object().key->str(), "Alden");
  EXPECT_EQ(g.memory().get("item_discard_new_item").as_object().key->str(), uid_of(alden->items.back()));
  // Without the flag the entry is written as false, not left out.
  EXPECT_EQ(g.memory().get("item_discard_force_give"), Value(false));
  run("give_item;Alden;Iron Lance;no_banner;force_give");
  EXPECT_EQ(g.memory().get("item_discard_force_give"), Value(true));

  // "no_choice" sends it to the current party's convoy, whatever party is named.
  const std::size_t stored = g.get_party().convoy.size();
  EXPECT_EQ(pushed_by("give_item;Alden;Javelin;Elsewhere;no_choice"), Names{"alert"});
  EXPECT_EQ(g.get_party().convoy.size(), stored + 1);
  EXPECT_EQ(g.get_party().convoy.back()->nid, "Javelin");
  EXPECT_EQ(last_alert(), "SentToConvoy");

  // An enemy with full hands does not receive it; the screen still comes.
  auto enemy = g.get_unit("101");
  fill(enemy);
  EXPECT_EQ(pushed_by("give_item;101;Iron Lance;no_banner"), Names{"item_discard"});
  EXPECT_EQ(enemy->items.size(), 5u);
  EXPECT_FALSE(held(*enemy, "Iron Lance"));
}

TEST_F(ItemCommandsTest, AnItemGivenByUidLeavesItsHolderAndItsDroppableMark) {
  // Keeps a pointer to the object, so the checks below can tell a moved item from a new one with
  // the same nid.
  auto javelin = held(*brisa, "Javelin");
  // Set beforehand so that its clearing can be seen: a gift without the droppable flag resets it.
  javelin->droppable = true;
  run("give_item;Alden;" + uid_of(javelin) + ";no_banner");
  EXPECT_FALSE(held(*brisa, "Javelin")) << "held twice";
  EXPECT_EQ(held(*alden, "Javelin"), javelin);
  EXPECT_EQ(javelin->owner_nid, std::optional<NID>("Alden"));
  EXPECT_FALSE(javelin->droppable);

  // Out of the convoy as well, and "droppable" marks it.
  run("give_item;convoy;Elixir;no_banner");
  auto elixir = g.get_party().convoy.back();
  run("give_item;Brisa;" + uid_of(elixir) + ";no_banner;droppable");
  EXPECT_FALSE(std::ranges::count(g.get_party().convoy, elixir));
  EXPECT_EQ(held(*brisa, "Elixir"), elixir);
  EXPECT_TRUE(elixir->droppable);
}

TEST_F(ItemCommandsTest, ItemsAreTakenMovedAndEquippedWhereTheyAreHeld) {
  auto& convoy = g.get_party().convoy;
  // The last item goes to the convoy and comes back.
  auto last = alden->items.back();
  run("move_item;Alden;convoy");
  EXPECT_EQ(convoy.back(), last);
  EXPECT_FALSE(std::ranges::count(alden->items, last));
  run("move_item;convoy;Brisa");
  EXPECT_EQ(brisa->items.back(), last);
  run("move_item;Brisa;Alden;" + uid_of(last));
  EXPECT_EQ(alden->items.back(), last);

  // Taking shows the record's name, not the one an event gave it.
  run("change_item_name;Alden;Vulnerary;Old Flask");
  EXPECT_EQ(last->name, "Old Flask");
  EXPECT_EQ(pushed_by("remove_item;Alden;Vulnerary"), Names{"alert"});
  EXPECT_EQ(last_alert(), "TakeItem");
  EXPECT_EQ(g.alerts.items().back().as_record().payload->get("item_nid"), Value("Vulnerary"));
  EXPECT_FALSE(held(*alden, "Vulnerary"));
  run("give_item;convoy;Elixir;no_banner");
  EXPECT_TRUE(pushed_by("remove_item;convoy;Elixir").empty());
  EXPECT_TRUE(std::ranges::none_of(convoy, [](const auto& item) { return item->nid == "Elixir"; }));

  // Between two parties' convoys.
  run("give_item;convoy;Elixir;no_banner");
  const NID party = g.get_party().nid;
  // The source is named by party nid; here it is the current party, so the convoy watched above
  // must lose what Reserve gains.
  run("move_item_between_convoys;Elixir;" + party + ";Reserve");
  EXPECT_EQ(g.get_party("Reserve").convoy.back()->nid, "Elixir");
  EXPECT_TRUE(std::ranges::none_of(convoy, [](const auto& item) { return item->nid == "Elixir"; }));

  run("give_item;Alden;Iron Sword;no_banner");
  auto spare = alden->items.back();
  // If the new sword were equipped already, the check after equip_item would prove nothing.
  ASSERT_NE(alden->equipped_weapon, spare);
  run("equip_item;Alden;" + uid_of(spare));
  EXPECT_EQ(alden->equipped_weapon, spare);

  // The convoy screen opens for the unit.
  auto event = make("open_convoy;Alden;include_other_units");
  const std::size_t before = g.state().temp_state().size();
  event->update();
  // Only the transition is pushed; the screen it leads to waits in memory as next_state.
  EXPECT_EQ(g.state().temp_state().back(), "transition_to");
  EXPECT_EQ(g.state().temp_state().size(), before + 1);
  EXPECT_EQ(event->state, EventRunState::paused);
  EXPECT_EQ(g.memory().get("next_state"), Value("supply_items"));
  EXPECT_EQ(g.memory().get("current_unit").as_object().key->str(), "Alden");
  EXPECT_EQ(g.memory().get("include_other_units"), Value(true));
}

TEST_F(ItemCommandsTest, ItemPropertiesChangeThroughTheirCommands) {
  run("give_item;Alden;Guard Ring;no_banner\ngive_item;convoy;Iron Bow;no_banner");
  auto bow = g.get_party().convoy.back();
  auto flask = held(*alden, "Vulnerary");
  // This is the cap that the additive case runs into, so it has to be set before the cases run.
  flask->data.set_item("starting_uses", Value(5));
  // set_item_data has its value evaluated through the conditions table, so the text 7 needs an
  // entry that yields the number.
  conditions_table->values["7"] = Value(7);
  auto uses = [&] { return flask->data.get("uses"); };
  struct Case {
    const char* line;
    std::function<bool()> holds;
  };
  // The order matters, as each line starts from the state the one before left. A count of -2 is
  // raised to 0. set_item_data writes 7 directly, past the cap of 5, and does not create a field
  // the item lacks. For the droppable mark, "maybe" switches off what "Yes" switched on.
  const Case cases[] = {
      {"set_item_uses;Alden;Vulnerary;4;additive", [&] { return uses() == Value(5); }},  // 3 + 4, at most 5
      {"set_item_uses;Alden;Vulnerary;-2", [&] { return uses() == Value(0); }},
      {"set_item_uses;Alden;Vulnerary;2", [&] { return uses() == Value(2); }},
      {"set_item_data;Alden;Vulnerary;uses;7", [&] { return uses() == Value(7); }},
      {"set_item_data;Alden;Vulnerary;missing;7", [&] { return !flask->data.contains("missing"); }},
      {"set_item_droppable;Alden;Vulnerary;Yes", [&] { return flask->droppable; }},
      {"set_item_droppable;Alden;Vulnerary;maybe", [&] { return !flask->droppable; }},
      {"change_item_desc;Alden;Vulnerary;Smells of mint.", [&] { return flask->desc == "Smells of mint."; }},
  };
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_TRUE(c.holds()) << c.line;
  }

  // Breaking: uses to 0; the banner only for a player unit's item.
  EXPECT_EQ(pushed_by("break_item;Alden;Vulnerary"), Names{"alert"});
  EXPECT_EQ(uses(), Value(0));
  EXPECT_EQ(last_alert(), "BrokenItem");
  EXPECT_TRUE(pushed_by("break_item;Brisa;Javelin;no_banner").empty());
  // An item in the convoy is in no unit's hands, so no banner comes even without the flag.
  EXPECT_TRUE(pushed_by("break_item;convoy;" + uid_of(bow)).empty());
  EXPECT_EQ(bow->data.get("uses"), Value(0));
}

TEST_F(ItemCommandsTest, FailuresNameTheCommandAfterTheLookup) {
  run("give_item;Alden;Guard Ring;no_banner");
  struct Case {
    const char* line;
    // Every text here has to be logged, but neither their order nor further messages are checked.
    Names lines;
  };
  // Where a unit or item is not found, the lookup logs a line and the command may add its own. An
  // item that is found but unsuitable gives a line from the command that names the item.
  const Case cases[] = {
      {"set_item_uses;Nobody;Vulnerary;1",
       {"Couldn't find unit with nid Nobody", "set_item_uses: Either unit or item was invalid, see above"}},
      {"set_item_uses;Alden;Guard Ring;1", {"set_item_uses: Item Guard Ring does not have uses!"}},
      {"break_item;Alden;Guard Ring", {"break_item: Item Guard Ring does not have uses!"}},
      {"change_item_name;Alden;Nothing;X",
       {"Couldn't find item with id Nothing", "change_item_name: Either unit or item was invalid, see above"}},
      {"remove_item;Brisa;Vulnerary", {"remove_item: Either unit or item was invalid, see above"}},
      {"move_item;Nobody;Alden;Vulnerary",
       {"Couldn't find unit with nid Nobody", "move_item: Either unit or item was invalid, see above"}},
      {"move_item;Alden;Nobody", {"Could not find unit Nobody"}},
      {"move_item;convoy;convoy;Vulnerary", {"Couldn't find item with id Vulnerary"}},
      {"equip_item;Alden;Vulnerary", {"equip_item: Vulnerary is not an item that can be equipped"}},
      {"equip_item;Alden;Nothing", {"equip_item: Item Nothing was invalid, see above"}},
      {"open_convoy;Nobody", {"open_convoy: Couldn't find unit with nid Nobody"}},
      {"move_item_between_convoys;Nothing;A;B", {"Couldn't find item with id Nothing"}},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    run(c.line);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << c.line << ": " << line;
  }

  // Warnings that change nothing.
  run("give_item;convoy;Elixir;no_banner");
  // Five items leave Brisa no room, which the two moves to her below rely on.
  fill(brisa);
  // A copy of the list, so the comparison in the loop covers both the objects and their order.
  const auto convoy = g.get_party().convoy;
  for (const auto& [line, warning] : {std::pair{"move_item;convoy;convoy", "No change, since moving from current convoy to current convoy"},
                                      std::pair{"move_item;Alden;Brisa;Vulnerary", "No space in unit Brisa's inventory"},
                                      std::pair{"move_item;convoy;Brisa", "No space in unit Brisa's inventory"}}) {
    test::LogCapture log;
    const auto before = alden->items;
    run(line);
    EXPECT_TRUE(log.contains(warning)) << line;
    EXPECT_EQ(alden->items, before) << line;
    EXPECT_EQ(g.get_party().convoy, convoy) << line;
  }
}

TEST_F(ItemCommandsTest, MultiItemsGainAndLoseSubItems) {
  run("give_item;Alden;Arsenal;no_banner");
  auto arsenal = held(*alden, "Arsenal");
  ASSERT_EQ(arsenal->subitems.size(), 2u);
  // The first sub-item the unit can equip.
  run("equip_item;Alden;Arsenal");
  EXPECT_EQ(alden->equipped_weapon, arsenal->subitems.front());
  EXPECT_EQ(alden->equipped_weapon->nid, "Iron Sword");

  {
    // Scoped to this one command: the duplicate is refused with an Info line and nothing of
    // Warning level or above.
    test::LogCapture log;
    run("add_item_to_multiitem;Alden;Arsenal;Iron Sword;no_duplicate");
    EXPECT_EQ(arsenal->subitems.size(), 2u);
    EXPECT_TRUE(std::ranges::none_of(log.lines(), [](const auto& l) { return l.level >= LogLevel::Warning; }));
    EXPECT_TRUE(std::ranges::any_of(log.lines(), [](const auto& l) {
      return l.level == LogLevel::Info && l.message.starts_with("add_item_to_multiitem: Iron Sword already in Arsenal");
    }));
  }
  // Without no_duplicate a second Iron Sword is accepted, so two sub-items now share one nid, and
  // equip has to choose the one just added.
  run("add_item_to_multiitem;Alden;Arsenal;Iron Sword;equip");
  ASSERT_EQ(arsenal->subitems.size(), 3u);
  auto added = arsenal->subitems.back();
  EXPECT_EQ(added->nid, "Iron Sword");
  EXPECT_EQ(added->owner_nid, std::optional<NID>("Alden"));
  // parent_item is weak, since the Arsenal already holds its sub-items by shared pointer and a
  // strong link back would form a cycle.
  EXPECT_EQ(added->parent_item.lock(), arsenal);
  EXPECT_EQ(alden->equipped_weapon, added);

  // A number is a uid first: the sub-item whose nid reads like it stays.
  auto decoy = arsenal->subitems.front();
  // Now one text fits two sub-items, the decoy by nid and the added one by uid; if the nid were
  // tried first, the decoy would go.
  decoy->nid = uid_of(added);
  run("remove_item_from_multiitem;Alden;Arsenal;" + uid_of(added));
  EXPECT_EQ(std::ranges::count(arsenal->subitems, added), 0);
  EXPECT_EQ(std::ranges::count(arsenal->subitems, decoy), 1);
  EXPECT_FALSE(added->owner_nid);
  EXPECT_FALSE(added->parent_item.lock());
  EXPECT_EQ(g.get_item(added->uid), added) << "it stays registered";

  run("remove_item_from_multiitem;Alden;Arsenal");
  // Three sub-items less one left two; with no item named, the command removes them all.
  EXPECT_TRUE(arsenal->subitems.empty());

  test::LogCapture log;
  // Three failing lines in one script: all three messages are logged, so a failure does not stop
  // the event.
  run("add_item_to_multiitem;Alden;Vulnerary;Fire\nremove_item_from_multiitem;Alden;Arsenal;Fire\n"
      "add_item_to_multiitem;Alden;Arsenal;Nothing");
  EXPECT_TRUE(log.contains("add_item_to_muliitem: Item Vulnerary is not a multi-item!"));
  EXPECT_TRUE(log.contains("remove_item_from_multiitem: Couldn't find subitem with nid/uid Fire"));
  EXPECT_TRUE(log.contains("add_item_to_multiitem: Couldn't find item with nid Nothing"));
}

}  // namespace
}  // namespace qv
