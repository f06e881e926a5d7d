// The between-battle commands on the demo: the option lists the
// preparation menu, the base and the battle map read, the formation filled
// from the party, parties merged and a shop's wares and stock handed to
// the shop screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

class PrepCommandsTest : public test::UnitCommandTest {
 protected:
  // Reads a variable as its repr, so text comes back in single quotes and a variable that was
  // never set reads "None", which is how the tables below say "absent".
  std::string var(const std::string& nid) { return g.game_vars.get(nid).repr(); }
  // The screens the line asked for.
  std::vector<std::string> opened_by(const std::string& line, std::shared_ptr<Event>* event = nullptr) {
    // The list of pushed screens keeps growing through a test, so the count taken here marks where
    // this line's own screens begin.
    const std::size_t before = pushed().size();
    auto ran = run(line);
    // The event is handed out on request, for tests that also look at its state.
    if (event) *event = ran;
    const auto all = pushed();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

TEST_F(PrepCommandsTest, OptionListsArePaddedCheckedAndOpenTheirScreen) {
  struct Case {
    const char* line;
    std::vector<std::pair<const char*, const char*>> vars;  // absent: "None"
    const char* error;                                      // "" for none
    const char* opened;                                     // "" for none
  };
  // Short lists are padded to the number of options, but not alike: prep fills up with "not
  // enabled", so one true gives [True, False, False], while base and set_custom_options store the
  // opposite flag and fill up with "not disabled", so one false gives [True, False, False] there.
  // Four flags for three options are refused; the music is stored by then, the option lists are
  // not. A custom option without a description gets its name plus "_desc".
  const Case cases[] = {
      {"prep;true;;Scout,Talk,Rest;true",
       {{"_prep_options_enabled", "[True, False, False]"},
        {"_prep_options_events", "[None, None, None]"},
        {"_prep_options_info_descs", "['', '', '']"},
        {"_prep_additional_options", "['Scout', 'Talk', 'Rest']"}},
       "",
       "prep_main"},
      {"prep;false;Main Theme;Scout,Talk,Rest;true,false,true,true",
       {{"_prep_music", "'Main Theme'"}, {"_prep_options_enabled", "None"}, {"_prep_options_events", "None"},
        {"_prep_additional_options", "None"}},
       "prep: too many bools in option enabled list: [True, False, True, True]",
       ""},
      {"prep;false;;;;;;compact",
       {{"_prep_options_enabled", "[]"}, {"_prep_additional_options", "[]"}},
       "",
       "prep_compact_main"},
      {"base;rune_background;;Scout,Talk,Rest;false",
       {{"_base_bg_name", "'rune_background'"},
        {"_base_options_disabled", "[True, False, False]"},
        {"_base_options_events", "[None, None, None]"},
        {"_base_transparent", "False"}},
       "",
       "base_main"},
      {"base;rune_background;;Scout,Talk,Rest;;;show_map",
       {{"_base_options_disabled", "[False, False, False]"}, {"_base_transparent", "True"}},
       "",
       "base_main"},
      {"set_custom_options;Talk,Rest",
       {{"_custom_options_disabled", "[False, False]"},
        {"_custom_info_desc", "['Talk_desc', 'Rest_desc']"},
        {"_custom_options_events", "[None, None]"},
        {"_custom_additional_options", "['Talk', 'Rest']"}},
       "",
       ""},
      {"set_custom_options;Talk,Rest;false;Chat",
       {{"_custom_options_disabled", "[True, False]"}, {"_custom_info_desc", "['Chat', 'Rest_desc']"}},
       "",
       ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that "None" means this line did not set the variable and not that
    // an earlier one did.
    g.game_vars.clear();
    test::LogCapture log;
    std::shared_ptr<Event> event;
    const auto opened = opened_by(c.line, &event);
    for (const auto& [nid, value] : c.vars) EXPECT_EQ(var(nid), value) << c.line << " " << nid;
    if (*c.error) {
      EXPECT_TRUE(log.contains(c.error)) << c.line;
    }
    const bool opens = *c.opened;
    EXPECT_EQ(opened, opens ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.line;
    // The event pauses exactly when a screen is opened. A refused line and set_custom_options both
    // let it run on.
    EXPECT_EQ(event->state == EventRunState::paused, opens) << c.line;
  }
}

TEST_F(PrepCommandsTest, CompactMenuGetsTheObjectiveAndTheLevelNameUnlessSwitchedOff) {
  run("prep;;;;;;;compact");
  const Value shown = g.game_vars.get("_prep_compact_disp");
  // The size is asserted before the two items are read by index.
  ASSERT_EQ(shown.items().size(), 2u);
  EXPECT_EQ(shown.items()[0].str(), g.level()->objective.simple);
  EXPECT_EQ(shown.items()[1].str(), "Prologue");
  // Switched-off texts become empty strings and are not dropped, so the list keeps its two places
  // and the level name stays second.
  run("prep;;;;;;;compact;no_chap_disp;no_obj_disp");
  EXPECT_EQ(var("_prep_compact_disp"), "['', '']");
}

TEST_F(PrepCommandsTest, FormationPlacesRequiredUnitsFirstOnTheOpenTilesUpToTheSlots) {
  g.start_level("1");  // Alden, Brisa, Corvin and Dara start on the Start region
  // Three of the four are taken off the map, so they are the ones waiting for a place. Alden keeps
  // his tile, to show that he is not moved.
  for (const char* nid : {"Brisa", "Corvin", "Dara"}) action::apply(std::make_shared<LeaveMap>(unit(nid)));
  // Dara comes last of the three in the order above, so finding Dara on the first tile shows that
  // the tag outweighs that order.
  unit("Dara")->_tags.push_back("Required");
  // The two slots go to Dara and Brisa. Alden, who is on the map already, takes neither of them.
  g.level_vars.set("_prep_slots", Value(2));
  const auto alden_at = unit("Alden")->position;
  // The open tiles have to be read before the command runs, because the units it places would no
  // longer leave them open.
  const std::vector<Point> open = g.get_open_formation_spots();
  ASSERT_GE(open.size(), 2u);

  run("arrange_formation");
  EXPECT_EQ(unit("Dara")->position, open[0]);
  EXPECT_EQ(unit("Brisa")->position, open[1]);
  EXPECT_FALSE(unit("Corvin")->position) << "the slots are full";
  EXPECT_EQ(unit("Alden")->position, alden_at) << "a unit already on the map stays";
}

TEST_F(PrepCommandsTest, FormationLeavesOutBlacklistedAndTiredUnits) {
  g.start_level("1");
  for (const char* nid : {"Brisa", "Corvin", "Dara"}) action::apply(std::make_shared<LeaveMap>(unit(nid)));
  unit("Brisa")->_tags.push_back("Blacklist");
  // Fatigue needs both the database constant and the game variable here, and Corvin is then
  // brought to his maximum, which counts as tired.
  db().constants.get("fatigue")->set_value(Value(true));
  g.game_vars.set("_fatigue", Value(1));
  unit("Corvin")->set_fatigue(unit("Corvin")->get_max_fatigue());

  run("arrange_formation");
  EXPECT_FALSE(unit("Brisa")->position);
  EXPECT_FALSE(unit("Corvin")->position);
  // Units that are left out use up no tile: Dara gets the first one although Brisa and Corvin were
  // passed over. The list of all spots is read, since this one is no longer open.
  EXPECT_EQ(unit("Dara")->position, g.get_all_formation_spots().begin().operator*()) << "the first open tile";
}

TEST_F(PrepCommandsTest, MergingEmptiesTheGuestPartyIntoTheHost) {
  // The demo has no party of this name, so its prefab goes into the database before the game is
  // asked for the party.
  db().parties.append(PartyPrefab("Vanguard", "Vanguard", std::nullopt));
  // Both are references to the live parties, so the sums read after the merge are the merged ones.
  PartyObject& host = g.get_party("Eastern Guard");
  PartyObject& guest = g.get_party("Vanguard");
  unit("Brisa")->party = "Vanguard";
  auto lance = create_item(nullptr, "Iron Lance");
  // The lance is made without an owner and registered with the game before it goes into the
  // guest's convoy.
  g.register_item(lance);
  guest.convoy.push_back(lance);
  guest.money = 300;
  guest.bexp = 40;
  host.money = 100;
  host.bexp = 5;

  {
    test::LogCapture log;
    run("merge_parties;Eastern Guard;Nowhere");
    EXPECT_TRUE(log.contains("merge_parties: Could not locate party Nowhere"));
    EXPECT_EQ(guest.money, 300) << "nothing changes for an unknown party";
  }
  // The first party named is the host and the second is emptied into it: 100 + 300 gives 400 money
  // and 5 + 40 gives 45 bonus experience.
  run("merge_parties;Eastern Guard;Vanguard");
  EXPECT_EQ(unit("Brisa")->party, std::optional<NID>("Eastern Guard"));
  EXPECT_TRUE(g.get_all_units_in_party("Vanguard").empty());
  EXPECT_TRUE(guest.convoy.empty());
  ASSERT_FALSE(host.convoy.empty());
  // This is the very lance made above, so the convoy is handed over and its items are not made
  // anew.
  EXPECT_EQ(host.convoy.back(), lance);
  EXPECT_EQ(guest.money, 0);
  EXPECT_EQ(host.money, 400);
  EXPECT_EQ(guest.bexp, 0);
  EXPECT_EQ(host.bexp, 45);
}

TEST_F(PrepCommandsTest, ShopHandsOverWaresAndStockLessWhatTheShopHasSold) {
  // Sales are counted under a key made of the shop's id and the ware: "armory" here is the id at
  // the end of the line below. Two sold out of a stock of 5 leave 3, while a stock of -1 has
  // nothing taken off and stays -1.
  g.game_vars.set("__shop_armory_Iron Sword", Value(2));
  std::shared_ptr<Event> event;
  EXPECT_EQ(opened_by("shop;Alden;Iron Sword,Nothing,Vulnerary;Armory;5,9,-1,7;armory", &event),
            std::vector<std::string>{"shop"});
  const Value& memory = g.memory();
  EXPECT_EQ(memory.get("shop_id").str(), "armory");
  // The flavor was given as "Armory" and is stored in lower case.
  EXPECT_EQ(memory.get("shop_flavor").str(), "armory");
  EXPECT_EQ(memory.get("preview"), Value(false));
  EXPECT_EQ(memory.get("current_unit").as_object().key->str(), "Alden");
  // The missing ware is skipped with its stock entry; the extra entry is cut.
  EXPECT_EQ(memory.get("shop_stock").repr(), "[3, -1]");
  // The wares are real item objects, so they travel in the memory objects, while the plain values
  // above are in the memory itself.
  auto wares = g.memory_objects().get<ItemList>("shop_items");
  ASSERT_TRUE(wares);
  ASSERT_EQ(wares->size(), 2u);
  EXPECT_EQ((*wares)[0]->nid, "Iron Sword");
  EXPECT_EQ((*wares)[1]->nid, "Vulnerary");
  EXPECT_EQ(event->state, EventRunState::paused);

  // By default the shop is the event's own; without stock it is unlimited.
  event = run("shop;Alden;Vulnerary");
  // With no id on the line, the event's own nid takes its place.
  EXPECT_EQ(g.memory().get("shop_id").str(), event->nid());
  EXPECT_TRUE(g.memory().get("shop_stock").is_none());
}

TEST_F(PrepCommandsTest, OnlyAPreviewShopOpensWithoutAVisitor) {
  test::LogCapture log;
  // An unknown unit is an error for a normal shop: no screen opens and the event is not paused for
  // one.
  auto event = run("shop;Nobody;Vulnerary");
  EXPECT_TRUE(log.contains("shop: Must have a unit visit the shop!"));
  EXPECT_TRUE(pushed().empty());
  EXPECT_NE(event->state, EventRunState::paused);

  // The same visitor is accepted with preview, and the shop is then handed none as its current
  // unit, so the screen has to cope without a unit.
  EXPECT_EQ(opened_by("shop;Nobody;Vulnerary;;;;preview"), std::vector<std::string>{"shop"});
  EXPECT_TRUE(g.memory().get("current_unit").is_none());
  EXPECT_EQ(g.memory().get("preview"), Value(true));
}

}  // namespace
}  // namespace qv
