/*
 * Checks which weapon animation, palette and cached combatant a unit is given in battle. The
 * fixture fills the shared resource catalogs with a few palettes and points one class at a combat
 * animation, which the tests that need it register with the weapon animations they want. They then
 * ask the registry, or the free palette functions, and compare the answer. A failed registry
 * lookup has to give null and a log line, so those cases capture the log too. The catalogs outlive
 * a single test, hence the reset on both sides.
 */
#include "engine/screens/combat/battle_animation/battle_anim_choice.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/database/team.h"
#include "data/resources/combat_animation.h"
#include "data/resources/effect_animation.h"
#include "data/resources/palette.h"
#include "data/resources/resources.h"
#include "engine/combat/combat_fixture.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "harness/log_capture.h"
#include "engine/game/game_state.h"

namespace qv::test {
namespace {

// The demo's fighters with a class animation "Test" of the given weapon
// animations, in palettes named after teams and units.
class BattleAnimChoiceTest : public CombatTest {
 protected:
  // The base runs first, since the class record changed at the end has to exist by then. The
  // catalogs are emptied before the palettes go in, so nothing registered earlier can satisfy a
  // lookup.
  void SetUp() override {
    CombatTest::SetUp();
    reset_resources();
    // The last two differ in case alone, so a match on a unit's name can be told from a match on
    // its nid.
    for (const char* nid : {"PBlue", "PRed", "PAlden", "Palden"}) {
      auto palette = std::make_shared<Palette>(nid);
      // Maps the reference (1, 2) to the colour (200, 10, 20). The recolouring test relies on this
      // pair.
      palette->colors.push_back({{1, 2}, {200, 10, 20}});
      resources().combat_palettes.append(palette);
    }
    db().classes.get("Lord")->combat_anim_nid = "Test";
  }
  void TearDown() override {
    reset_resources();
    CombatTest::TearDown();
  }

  // Registers an animation under the nid the class points at. The catalog shares ownership, so the
  // returned reference stays good while the entry is there. The weapon animations have no image or
  // frames, which is enough where only the chosen nid matters.
  CombatAnimation& animation(std::initializer_list<const char*> weapon_anims) {
    auto anim = std::make_shared<CombatAnimation>();
    anim->nid = "Test";
    anim->palettes = {{"GenericBlue", "PBlue"}, {"GenericRed", "PRed"}, {"Alden", "PAlden"}, {"alden", "Palden"}};
    for (const char* nid : weapon_anims) {
      auto weapon = std::make_shared<WeaponAnimation>();
      weapon->nid = nid;
      anim->weapon_anims.append(weapon);
    }
    resources().combat_anims.append(anim, true);
    return *anim;
  }

  // The callback turns a team into the name of its palette; an unknown team gives no name instead
  // of a null dereference.
  BattleAnimRegistry registry{game().services(), [](const std::string& team) -> std::optional<std::string> {
                                const Team* record = db().teams.get(team);
                                return record ? record->combat_variant_palette : std::nullopt;
                              }};
};

TEST_F(BattleAnimChoiceTest, TheWeaponAnimationFollowsTheItemAndTheDistance) {
  struct Case {
    const char* item;
    int distance;
    std::function<void()> setup;
    std::initializer_list<const char*> weapon_anims;
    const char* expected;  // "" for no animation
  };
  // The rows pin an order of preference. A bow takes its ranged animation even at distance 1,
  // unless its weapon type forces melee, and falls back to the plain one. An item's own nid beats
  // its type, as "Iron Sword" beats "Sword". Magic is found through the "Magic" names: with "Fire"
  // and "MagicGeneric" on offer the generic one wins, and with "Fire" and "Anima" there is no
  // match.
  const Case cases[] = {
      {"Iron Bow", 1, {}, {"RangedBow", "Bow"}, "RangedBow"},
      {"Iron Bow", 1, [] { db().weapons.get("Bow")->force_melee_anim = true; }, {"RangedBow", "Bow"}, "Bow"},
      {"Iron Bow", 2, {}, {"Bow"}, "Bow"},
      {"Iron Sword", 1, {}, {"Sword", "Iron Sword"}, "Iron Sword"},
      {"Javelin", 2, {}, {"Lance", "Javelin"}, "Javelin"},
      {"Fire", 2, {}, {"MagicAnima", "MagicGeneric"}, "MagicAnima"},
      {"Fire", 2, {}, {"Fire", "MagicGeneric"}, "MagicGeneric"},
      {"Fire", 2, {}, {"Fire", "Anima"}, ""},
      {"", 1, {}, {"Unarmed", "Sword"}, "Unarmed"},
      {"", 1, {}, {"Sword"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} at {} -> {}", c.item, c.distance, c.expected));
    // The second row's setup turns this on in the database, where it would leak into the later
    // rows.
    db().weapons.get("Bow")->force_melee_anim = false;
    if (c.setup) c.setup();
    animation(c.weapon_anims);
    // The row's index gives each case a unit nid of its own, u0 to u9, so no combatant bound in an
    // earlier row can be handed back.
    auto unit = fighter(fmt::format("u{}", &c - cases), "player", std::nullopt, {});
    std::shared_ptr<ItemObject> item = *c.item ? give(*unit, c.item) : nullptr;
    LogCapture log;
    const auto anim = registry.find_battle_anim(*unit, item.get(), c.distance);
    if (*c.expected) {
      ASSERT_NE(anim, nullptr);
      EXPECT_EQ(anim->anim_prefab.nid, c.expected);
      EXPECT_EQ(anim->unit, unit.get());
    } else {
      EXPECT_EQ(anim, nullptr);
      EXPECT_TRUE(log.contains("Could not find valid weapon animation. Trying: "));
    }
  }
}

// "alden" has both its name and its nid listed, and the name wins with PAlden over Palden. The
// second unit's name is not listed, so its nid decides. For "e1" neither is, which leaves the
// team's GenericRed.
TEST_F(BattleAnimChoiceTest, ThePaletteIsTheUnitsNameThenNidThenTeam) {
  animation({"Unarmed"});
  auto alden = fighter("alden", "player", std::nullopt, {});
  auto nameless = fighter("Alden", "player", std::nullopt, {});
  auto enemy = fighter("e1", "enemy", std::nullopt, {});
  alden->name = "Alden";
  nameless->name = "Someone";
  struct Case {
    UnitObject* unit;
    const char* name;
    const char* palette;
  };
  for (const Case c : {Case{alden.get(), "Alden", "PAlden"}, Case{nameless.get(), "Alden", "PAlden"},
                       Case{enemy.get(), "GenericRed", "PRed"}}) {
    SCOPED_TRACE(c.unit->nid);
    const auto [name, palette] =
        get_palette(resources().combat_anims.get("Test")->palettes, *c.unit, resources().combat_palettes,
                    [](const std::string& team) -> std::optional<std::string> {
                      return db().teams.get(team)->combat_variant_palette;
                    });
    EXPECT_EQ(name, c.name);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->nid, c.palette);
  }
  // A palette the catalog lacks gives no animation.
  resources().combat_palettes.remove_key("PRed");
  LogCapture log;
  EXPECT_EQ(registry.find_battle_anim(*enemy, nullptr), nullptr);
  EXPECT_TRUE(log.contains("Could not find valid palette for e1"));
}

TEST_F(BattleAnimChoiceTest, AChildEffectTakesItsPaletteFromTheAnimationThatAsks) {
  const Palette* blue = resources().combat_palettes.get("PBlue");
  struct Case {
    PalettePairs effect_palettes;
    const char* expected;
  };
  const Case cases[] = {
      {{{"Fire", "PRed"}, {"Other", "PBlue"}}, "PBlue"},   // the requester's own palette is listed
      {{{"Fire", "PRed"}, {"GenericBlue", "PAlden"}}, "PAlden"},  // its name is listed
      {{{"Fire", "PRed"}, {"Ice", "PAlden"}}, "PRed"},     // neither: the first
      {{}, "PBlue"},                                       // none: the requester's
      {{{"Fire", "Missing"}}, "PBlue"},                    // a palette the project lacks
  };
  for (const Case& c : cases) {
    EffectAnimation effect;
    effect.palettes = c.effect_palettes;
    // The requester plays under the name GenericBlue with PBlue. In the first row PBlue is listed
    // under "Other", so the match there is on the palette and not on the name.
    const Palette* chosen = effect_palette(effect, "GenericBlue", blue, resources().combat_palettes);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->nid, c.expected) << c.expected;
  }
}

TEST_F(BattleAnimChoiceTest, CombatantsAreCachedPerUnitAndSheetsRecolouredByPaletteReference) {
  CombatAnimation& anim = animation({"Unarmed"});
  WeaponAnimation& unarmed = *anim.weapon_anims.get("Unarmed");
  // Green and blue hold a palette reference. The left pixel, (1, 2), is in the palette and turns
  // to (200, 10, 20); the right one, (3, 0), is not and has to keep its colour.
  Surface sheet = engine::create_surface({2, 1});
  sheet.set_at(0, 0, {0, 1, 2, 255});
  sheet.set_at(1, 0, {0, 3, 0, 255});
  unarmed.image.set(sheet);
  auto frame = std::make_shared<Frame>();
  frame->nid = "f";
  frame->rect = {0, 0, 2, 1};
  unarmed.frames.append(frame);

  auto first = fighter("a", "player", std::nullopt, {});
  auto second = fighter("b", "player", std::nullopt, {});
  const auto mine = registry.find_battle_anim(*first, nullptr);
  ASSERT_NE(mine, nullptr);
  const Surface& image = mine->images().at("f");
  EXPECT_EQ(image.get_at(0, 0), (engine::Color{200, 10, 20, 255}));
  EXPECT_EQ(image.get_at(1, 0), (engine::Color{0, 3, 0, 255}));

  // Bound to the first unit: the second gets its own; once handed back
  // the cached one is reused.
  const auto theirs = registry.find_battle_anim(*second, nullptr);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(registry.find_battle_anim(*first, nullptr), mine);
  mine->reset_unit();
  // The second unit now gets the object the first one gave up, and not the one it was handed
  // before.
  EXPECT_EQ(registry.find_battle_anim(*second, nullptr), mine);
}

}  // namespace
}  // namespace qv::test
