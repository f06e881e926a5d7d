// The action menu of a player unit on the demo's Prologue: the list built
// from what the unit can do where it stands, the regions under it, the
// extra abilities and combat arts its skills give, and BACK taking the
// move back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/options/menu_row.h"
#include "engine/objects/level_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/ability_submenu_choice.h"
#include "engine/screens/battle/menu_state.h"
#include "harness/log_capture.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// Offers, as an extra ability, an Iron Sword named by the component's value.
struct OffersSword : SkillComponent {
  static ComponentSpec spec() { return {"OffersSword", "offers_sword", {}, {}, {}, ""}; }
  // The new name becomes the label in the menu, so two of these skills can be told apart although
  // both offer an Iron Sword. When the item cannot be made, the null pointer is passed on
  // unchanged.
  ItemObjectPtr extra_ability(UnitObject& unit) const {
    auto sword = create_item(&unit, "Iron Sword");
    if (sword) sword->name = value().str();
    return sword;
  }
};
// The same, filed under the menu category "Blades".
struct OffersFiledSword : OffersSword {
  static ComponentSpec spec() { return {"OffersFiledSword", "offers_filed_sword", {}, {}, {}, ""}; }
  std::string menu_category() const { return "Blades"; }
};
// Lets the unit wield staves.
struct WieldsStaves : SkillComponent {
  static ComponentSpec spec() { return {"WieldsStaves", "wields_staves", {}, {}, {}, ""}; }
  NID usable_wtypes(UnitObject&) const { return "Staff"; }
};
// A combat art putting the skill its value names in force.
struct Art : SkillComponent {
  static ComponentSpec spec() { return {"Art", "combat_art", {}, {}, {}, ""}; }
  // Answers yes for any unit. The label in the menu comes from the name of the skill, "C" in these
  // tests, not from the component's value.
  Value combat_art(UnitObject&) const { return true; }
};

class ActionMenuTest : public test::CommandTest {
 protected:
  // Puts the region straight into the level's list. The sub nid is what the menu shows and what
  // the region's trigger is called, and the pointer is returned so that a test can check which
  // region a trigger carries.
  std::shared_ptr<RegionObject> add_event_region(const std::string& nid, Point pos, const std::string& sub_nid,
                                                 const std::string& condition = "True") {
    Region prefab(nid);
    prefab.region_type = RegionType::EVENT;
    prefab.position = pos;
    prefab.sub_nid = sub_nid;
    prefab.condition = condition;
    auto region = RegionObject::from_prefab(prefab);
    g.level()->regions.push_back(region);
    return region;
  }
  // Alden (Iron Sword, Vulnerary) on (4, 12) between Brisa (3, 12) and
  // raider 101 (5, 12).
  void face_raider() {
    on_free_cursor();
    alone("Alden", true);
    place("Alden", Point{4, 12});
    g.arrive(*unit("Brisa"), Point{3, 12});
    g.arrive(*unit("101"), Point{5, 12});
  }
  // Looks the label up by position, relying on labels() and the menu's options being in the same
  // order. The first match wins, and a label that is not there gives nullopt, which equals no
  // colour, so the comparison in the test fails.
  static std::optional<std::string> colour(const MenuState& screen, const std::string& label) {
    const std::vector<std::string> labels = screen.labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (labels[i] == label) return screen.menu()->option(int(i)).color;
    return std::nullopt;
  }
};

TEST_F(ActionMenuTest, TheListShowsWhatTheUnitCanDoWhereItStands) {
  on_free_cursor();
  alone("Alden");
  EXPECT_EQ(menu_of("Alden").labels(), (std::vector<std::string>{"Wait"}));

  // On the Village beside Brisa, with a conversation to have: Talk first
  // (green), the Village's "Visit" (plain), then the rest.
  on_free_cursor();
  // The two tiles differ by one in y, so Brisa is Alden's neighbour, and Alden stands on the
  // Village itself. Both are needed for Talk and Visit to appear in one list.
  place("Alden", Point{1, 10});
  place("Brisa", Point{1, 11});
  g.talk_options.emplace_back("Alden", "Brisa");
  const MenuState& screen = menu_of("Alden");
  const std::vector<std::string> labels = screen.labels();
  // The size is checked first because the lines below index the list directly. Entries between
  // "Visit" and "Wait" are left open on purpose of the comparison: just the two ends are fixed.
  ASSERT_GE(labels.size(), 3U);
  EXPECT_EQ(labels[0], "Talk");
  EXPECT_EQ(labels[1], "Visit");
  EXPECT_EQ(labels.back(), "Wait");
  EXPECT_EQ(colour(screen, "Talk"), "green");
  EXPECT_EQ(colour(screen, "Visit"), "white");
  EXPECT_EQ(colour(screen, "Wait"), "white");
}

TEST_F(ActionMenuTest, ExtraAbilitiesAndCombatArtsTakeTheirPlacesAmongTheCommands) {
  using Labels = std::vector<std::string>;
  struct Case {
    std::string what;
    bool armed;         // else Alden carries nothing: no Attack, no art
    bool healer;        // Alden carries a Heal he can use on wounded Brisa
    bool art_category;  // the combat_art_category constant
    bool talk_and_region;
    Labels first;
  };
  // A is given before B, yet B comes first: each ability goes in at the same place and pushes the
  // earlier one down. In the last case one region gives place 1, so Talk, R becomes Talk, A, R and
  // then Talk, B, A, R.
  const std::vector<Case> cases{
      {"attack and spells", true, true, false, false, {"Attack", "C", "Spells", "B", "A"}},
      {"arts in one entry", true, true, true, false, {"Attack", "Combat Arts", "Spells", "B", "A"}},
      // Without Attack or Spells the extra abilities go after the regions'
      // count, which does not count Talk.
      {"talk and a region", false, false, false, true, {"Talk", "B", "A", "R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the scene afresh for each row, since the rows change Alden's items, his skills and
    // Brisa's health, and a leftover from one would change the next list.
    face_raider();
    db().constants.get("combat_art_category")->set_value(c.art_category);
    const auto alden = unit("Alden");
    // An empty inventory removes both Attack and the combat art, since the art needs a weapon. Art
    // "C" is still given below, and the expected list shows that it does not appear.
    if (!c.armed) alden->items.clear();
    if (c.healer) {
      auto heal = create_item(alden.get(), "Heal");
      g.register_item(heal);
      alden->add_item(heal);
      // Heal needs more than being carried: the skill lets Alden use staves, the weapon experience
      // covers the staff's rank, and Brisa at 1 health gives it someone to heal.
      give_skill<WieldsStaves>(g, *alden);
      alden->wexp.set("Staff", 31);
      unit("Brisa")->set_hp(1);
    }
    if (c.talk_and_region) {
      g.talk_options.emplace_back("Alden", "Brisa");
      add_event_region("Spot", Point{4, 12}, "R");
    }
    give_skill<OffersSword>(g, *alden, Value("A"), "Skill A");
    give_skill<OffersSword>(g, *alden, Value("B"), "Skill B");
    give_skill<Art>(g, *alden, Value("Dancing Blade"), "C");
    const Labels labels = menu_of("Alden").labels();
    ASSERT_GE(labels.size(), c.first.size());
    // Compares just the start of the list, as long as the expected one, so commands further down
    // may vary. The size check above keeps the end iterator within the list.
    EXPECT_EQ(Labels(labels.begin(), labels.begin() + std::ptrdiff_t(c.first.size())), c.first);
    EXPECT_EQ(labels.back(), "Wait");
  }
  db().constants.get("combat_art_category")->set_value(false);
}

TEST_F(ActionMenuTest, ACategoryHandsItsChoicesToTheSubmenu) {
  face_raider();
  const auto alden = unit("Alden");
  // Cuts the inventory down to its first item, so that the list of valid weapons checked at the
  // end can have one entry, the item at the front.
  alden->items.resize(1);  // his Iron Sword alone
  give_skill<OffersFiledSword>(g, *alden, Value("A"), "Skill A");
  give_skill<Art>(g, *alden, Value("Dancing Blade"), "C");
  db().constants.get("combat_art_category")->set_value(true);
  MenuState& menu = menu_of("Alden");
  // SELECT on a category hands the submenu its rows and what a choice
  // does; the hand-over is read before the submenu starts.
  const auto select = [&](const std::string& label) -> std::shared_ptr<AbilitySubmenuChoice> {
    const std::vector<std::string> labels = menu.labels();
    const auto found = std::find(labels.begin(), labels.end(), label);
    EXPECT_NE(found, labels.end()) << label;
    if (found == labels.end()) return nullptr;
    menu.menu()->move_to(int(found - labels.begin()));
    menu.take_input("SELECT");
    return g.memory_objects().get<AbilitySubmenuChoice>("ability_submenu_choice");
  };

  const auto blades = select("Blades");
  ASSERT_NE(blades, nullptr);
  ASSERT_EQ(blades->options.size(), 1U);
  ASSERT_EQ(blades->helps.size(), 1U);
  const auto* sword = std::get_if<std::shared_ptr<ItemObject>>(&blades->options.front());
  ASSERT_TRUE(sword && *sword);
  EXPECT_EQ((*sword)->name, "A");
  // Choosing row 0 writes the category to "ability" and the sword's key to "item". The memory then
  // holds what a direct choice of the sword would need to be aimed.
  blades->select(*alden, 0);
  EXPECT_EQ(g.memory().get("ability"), Value("Blades"));
  EXPECT_EQ(g.memory().get("item"), (*sword)->memo_key());
  // There is one row, so index 5 is out of range. The sword's key must still be in memory
  // afterwards, which shows that a bad index leaves the earlier choice alone.
  blades->select(*alden, 5);  // past the rows: nothing
  EXPECT_EQ(g.memory().get("item"), (*sword)->memo_key());

  const auto arts = select("Combat Arts");
  ASSERT_NE(arts, nullptr);
  ASSERT_EQ(arts->options.size(), 1U);
  const auto* art = std::get_if<std::shared_ptr<SkillObject>>(&arts->options.front());
  ASSERT_TRUE(art && *art);
  EXPECT_EQ((*art)->name, "C");
  // An art is begun before a row is chosen, and the choice then leaves the weapons it can be used
  // with in "valid_weapons" as a list of item keys, here the Iron Sword's alone.
  arts->begin(*alden);
  arts->select(*alden, 0);
  EXPECT_EQ(g.memory().get("ability"), Value("Combat Art"));
  const Value weapons = g.memory().get("valid_weapons");
  ASSERT_TRUE(weapons.is_sequence());
  ASSERT_EQ(weapons.items().size(), 1U);
  EXPECT_EQ(weapons.items().front(), alden->items.front()->memo_key());
  db().constants.get("combat_art_category")->set_value(false);
}

TEST_F(ActionMenuTest, SupplyIsOfferedOnlyWithinTheConvoyBearersReach) {
  struct Case {
    std::string what;
    bool convoy;
    std::string alden_tag;
    std::string brisa_tag;
    bool brisa_beside;
    bool offered;
  };
  // "Convoy" serves just the unit that bears it, while "AdjConvoy" also serves a neighbour. Brisa
  // at (3, 12) is one tile from Alden at (4, 12) and in reach; at (2, 12) she is two tiles away
  // and is not.
  const std::vector<Case> cases{
      {"no convoy", false, "Convoy", "", true, false},
      {"Alden bears it", true, "Convoy", "", true, true},
      {"Brisa beside bears it", true, "", "AdjConvoy", true, true},
      {"Brisa bears it out of reach", true, "", "AdjConvoy", false, false},
      {"Brisa's own convoy is hers alone", true, "", "Convoy", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene has to start over for each row: the Convoy tag given to Alden in the second row
    // would otherwise still offer Supply in the fourth and fifth, where it must be absent.
    on_free_cursor();
    alone("Alden", true);
    place("Alden", Point{4, 12});
    g.arrive(*unit("Brisa"), c.brisa_beside ? Point{3, 12} : Point{2, 12});
    if (c.convoy) g.game_vars.set("_convoy", Value(true));
    if (!c.alden_tag.empty()) unit("Alden")->_tags.push_back(c.alden_tag);
    if (!c.brisa_tag.empty()) unit("Brisa")->_tags.push_back(c.brisa_tag);
    const std::vector<std::string> labels = menu_of("Alden").labels();
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Supply") != labels.end(), c.offered);
  }
}

TEST_F(ActionMenuTest, RegionsOfOneNameGiveOneEntryAndABrokenConditionNone) {
  test::RecordingEvents& recording = on_free_cursor();
  alone("Alden");
  const Point pos = at("Alden");
  const auto first = add_event_region("Well A", pos, "Drink");
  add_event_region("Well B", pos, "Drink");
  // An empty condition does not count as true. Like the broken one below, it fails to evaluate, is
  // logged with its text between the braces, and leaves its region out of the menu.
  add_event_region("Empty", pos, "Look", "");
  add_event_region("Broken", pos, "Dig", "undefined_name +");
  test::LogCapture log;
  const MenuState& screen = menu_of("Alden");
  EXPECT_EQ(screen.labels(), (std::vector<std::string>{"Drink", "Wait"}));
  EXPECT_TRUE(log.contains("Region condition {} could not be evaluated"));
  EXPECT_TRUE(log.contains("Region condition {undefined_name +} could not be evaluated"));

  press("SELECT");
  ASSERT_FALSE(recording.records.empty());
  // The region's own trigger, then (nothing started) the generic one.
  EXPECT_EQ(recording.records[recording.records.size() - 2].nid, "Drink");
  // Both wells share the one entry "Drink", and the region handed on is the one added first.
  EXPECT_EQ(recording.records[recording.records.size() - 2].region, first);
  EXPECT_EQ(recording.records.back().nid, "on_region_interact");
  EXPECT_EQ(g.state().current(), "menu") << "nothing started: the menu stays";
}

TEST_F(ActionMenuTest, BackTakesTheMoveBack) {
  on_free_cursor();
  walk("Brisa", Point{5, 12});
  ASSERT_EQ(g.state().current(), "menu");
  ASSERT_EQ(unit("Brisa")->position, (Point{5, 12}));
  press("BACK");
  // BACK leaves "move" on top of the stack above the menu, rather than removing the menu to
  // uncover the earlier "move".
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "move"}));
  EXPECT_EQ(unit("Brisa")->position, (Point{3, 12}));
  EXPECT_FALSE(unit("Brisa")->finished());
  // The walk leaves no trace in the action log: both the move and the mark that opened its group
  // are gone, not followed by an opposite action.
  EXPECT_EQ(count_logged("Move"), 0U);
  EXPECT_EQ(count_logged("MarkActionGroupStart"), 0U);
}

TEST_F(ActionMenuTest, WhenBothPrologueUnitsHaveWaitedThePhaseEnds) {
  on_free_cursor();
  choose(menu_of("Alden"), "Wait");
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  choose(menu_of("Brisa"), "Wait");
  // The expected stack is looked for among those recorded on the way, since later frames may
  // already have moved past it. After Alden's Wait the stack was still just "free", because Brisa
  // had yet to act.
  const Stack ended{"free", "turn_change", "status_endstep", "ai"};
  EXPECT_NE(std::find(stacks.begin(), stacks.end(), ended), stacks.end());
}

}  // namespace
}  // namespace qv
