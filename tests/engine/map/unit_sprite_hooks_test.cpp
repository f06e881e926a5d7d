// The unit sprites ask the unit's skills and items, through the hook
// dispatchers, how to draw it: sheet variant and palette, flickering tints,
// translucency, which contingent animations show, and the target markers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resources/map_animation_prefab.h"
#include "engine/component_system/hook_fixture.h"
#include "engine/core/epoch.h"
#include "engine/map/map_unit_sprite.h"
#include "harness/log_capture.h"
#include "map_sprite_fixture.h"

namespace qv::test {
namespace {

// Gives a probe component the static spec it needs, with the struct's own name turned into the
// spec's first string.
#define QV_SPRITE_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// Like the probes below, it answers a single hook with the value it was built with, so each test
// chooses the answer.
struct SheetVariant : SkillComponent {
  QV_SPRITE_SPEC(SheetVariant, "sheet_variant")
  std::string change_variant(UnitObject&) const { return value().str(); }
};
struct PaletteSwap : SkillComponent {
  QV_SPRITE_SPEC(PaletteSwap, "palette_swap")
  NID change_map_palette(UnitObject&) const { return value().str(); }
};
// Returns the raw Value, unconverted, so that a test can also hand the dispatcher a malformed
// answer.
struct Glow : SkillComponent {
  QV_SPRITE_SPEC(Glow, "glow")
  Value unit_sprite_flicker_tint(UnitObject&, SkillObject*) const { return value(); }
};
struct Ghostly : SkillComponent {
  QV_SPRITE_SPEC(Ghostly, "ghostly")
  Value unit_sprite_alpha_tint(UnitObject&) const { return value(); }
};
struct ShowsAnim : SkillComponent {
  QV_SPRITE_SPEC(ShowsAnim, "shows_anim")
  Value should_draw_anim(UnitObject&, SkillObject*) const { return value(); }
};
// The answer carries the nid of the unit passed in, which shows whom the dispatcher asked about.
// The pointer is read unchecked, so the hook must be given a real unit.
struct SkillMark : SkillComponent {
  QV_SPRITE_SPEC(SkillMark, "skill_mark")
  std::string target_icon(UnitObject&, UnitObject* icon_unit) const { return value().str() + "@" + icon_unit->nid; }
};
// Names both units in order, the item's unit before the target, so swapped arguments would change
// the text.
struct ItemMark : ItemComponent {
  QV_SPRITE_SPEC(ItemMark, "item_mark")
  std::string target_icon(UnitObject* unit, ItemObject*, UnitObject* target) const {
    return value().str() + "@" + unit->nid + ">" + target->nid;
  }
};

#undef QV_SPRITE_SPEC

class UnitSpriteHookTest : public MapSpriteTest {
 protected:
  // The context is replaced after the base set-up, so the hooks below run through the real
  // dispatchers. Gate::open is static and outlives a test, so it has to be closed again here.
  void SetUp() override {
    MapSpriteTest::SetUp();
    install_unit_sprite_context(nullptr);  // the game's own answers
    epoch::init();
    Gate::open = false;
  }
  void TearDown() override {
    epoch::reset();
    MapSpriteTest::TearDown();
  }

  std::shared_ptr<UnitObject> placed(const std::string& nid, Point tile) {
    auto unit = make_unit(nid);
    unit->position = tile;
    return unit;
  }
  // Gives the unit a skill made of these components.
  static void give(UnitObject& unit, std::vector<std::shared_ptr<SkillComponent>> parts) {
    // Numbers the skill by how many the unit already has, so successive calls give S0, S1 and so
    // on without a clash.
    const std::string nid = "S" + std::to_string(unit.skills().size());
    auto skill = std::make_shared<SkillObject>(nid, nid, "", std::nullopt, Point{}, Data<SkillComponent>(std::move(parts)));
    // The components are pointed at their skill before the unit receives it.
    skill->point_components_at(skill.get());
    unit.add_skill(skill);
  }
  // Draws onto a transparent surface, so the alpha read back is the sprite's own and not that of a
  // background. For a unit on tile (2, 2) the tile's corner is at pixel (32, 32).
  static Surface drawn(MapUnitSprite& sprite) {
    Surface surf = engine::create_surface({96, 80}, true);
    sprite.draw(surf, {0, 0});
    return surf;
  }

  static const UnitSpriteContext& hooks() { return unit_sprite_context(); }
};

TEST_F(UnitSpriteHookTest, SheetFollowsTheActiveSkillsVariantAndPalette) {
  auto plain = make_unit("P");
  auto varied = make_unit("V");
  give(*varied, {make_component<SheetVariant>("Alt")});
  auto swapped = make_unit("W");
  give(*swapped, {make_component<PaletteSwap>("green_pal")});
  auto asleep = make_unit("Z");
  // The closed Gate makes the whole skill inactive, so neither of the two other components may
  // affect the sheet.
  give(*asleep, {make_component<Gate>(), make_component<SheetVariant>("Alt"), make_component<PaletteSwap>("green_pal")});

  struct Case {
    const UnitObject& unit;
    std::string key;
  };
  const Case cases[] = {{*plain, "Blob_player"},
                        {*varied, "BlobAlt_player"},
                        {*swapped, "Blob_green_pal"},
                        {*asleep, "Blob_player"}};  // an inactive skill answers nothing
  for (const Case& c : cases) {
    MapSprite* loaded = load_map_sprite(c.unit);
    ASSERT_NE(loaded, nullptr) << c.unit.nid;
    EXPECT_EQ(loaded, map_sprite_registry().get(c.key)) << c.unit.nid;
  }
  // Four units give three sheets, because the plain and the sleeping one share Blob_player.
  EXPECT_EQ(map_sprite_registry().size(), 3u);
  Gate::open = true;
  // Gate::open is a bare static that announces no change, so the epoch is moved on by hand before
  // the sheet is asked for again.
  epoch::alter_state();
  MapSprite* awake = load_map_sprite(*asleep);
  // Variant and palette combine: the variant extends the sheet's name and the palette takes the
  // place of the team.
  EXPECT_EQ(awake, map_sprite_registry().get("BlobAlt_green_pal"));
}

TEST_F(UnitSpriteHookTest, FlickerTintsReadTheSkillsTuplesAndSkipMalformedOnesWithOneWarning) {
  auto unit = placed("A", {2, 2});
  // A tuple holds colour, period, width and whether the tint is added. The colour may be a tuple
  // or, as in the blue one, a list.
  const Value red = Value::tuple({Value::tuple({255, 0, 0}), 400, 200, true});
  const Value blue = Value::tuple({Value::list({0, 0, 90}), 300, 100, false});
  give(*unit, {make_component<Glow>(red), make_component<Glow>(Value("bright"))});
  // The last tuple has the right shape, but 300 is beyond the 255 a colour channel can hold.
  give(*unit, {make_component<Glow>(blue), make_component<Glow>(Value::tuple({Value::tuple({300, 0, 0}), 1, 1, true}))});
  LogCapture log;
  // Asks twice, as two frames would, so that a warning repeated on each call would be counted
  // below.
  for (int i = 0; i < 2; ++i) {
    const std::vector<FlickerTint> tints = hooks().unit_sprite_flicker_tint(*unit);
    ASSERT_EQ(tints.size(), 2u);
    EXPECT_EQ(tints[0].color, (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(tints[0].period, 400);
    EXPECT_EQ(tints[0].width, 200);
    EXPECT_TRUE(tints[0].add);
    EXPECT_EQ(tints[1].color, (std::array<int, 3>{0, 0, 90}));
    EXPECT_FALSE(tints[1].add);
  }
  int warnings = 0;
  for (const auto& line : log.lines()) warnings += line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2) << "one per malformed answer, not one per frame";
  EXPECT_TRUE(log.contains("unit_sprite_flicker_tint of unit A"));

  // Drawn: the red tint at full strength turns the sprite's pixels red.
  MapUnitSprite sprite(*unit);
  at(100);  // the first tint peaks half its width into its period
  const Surface tinted = drawn(sprite);
  // The picture starts 24 pixels left of and above the tile's corner, hence 32 - 24. Only red is
  // read, a channel the blue tint leaves alone because its red part is 0.
  EXPECT_EQ(tinted.get_at(32 - 24 + kStandProbe, 32 - 24 + kStandProbe).r, 255);
}

TEST_F(UnitSpriteHookTest, AlphaTintMultipliesTheAnswersAndFadesTheSprite) {
  auto unit = placed("A", {2, 2});
  MapUnitSprite sprite(*unit);
  const engine::Rect probe{32 - 24 + kStandProbe, 32 - 24 + kStandProbe, 1, 1};
  // The answer is a transparency, not an opacity: with no skill answering it is 0 and the sprite
  // stays fully opaque.
  EXPECT_EQ(hooks().unit_sprite_alpha_tint(*unit), 0.0);
  EXPECT_EQ(drawn(sprite).get_at(probe.x, probe.y).a, 255);

  give(*unit, {make_component<Ghostly>(0.5)});
  give(*unit, {make_component<Ghostly>(0.4)});
  // The two answers are multiplied, 0.5 * 0.4 = 0.2, which leaves 0.8 of the alpha: 255 * 0.8 =
  // 204. The tolerance below allows for rounding to whole alpha steps.
  EXPECT_DOUBLE_EQ(hooks().unit_sprite_alpha_tint(*unit), 0.2);
  const int alpha = drawn(sprite).get_at(probe.x, probe.y).a;
  EXPECT_NEAR(alpha, 255 * 0.8, 1.5);
}

TEST_F(UnitSpriteHookTest, ContingentAnimationsShowOnlyWhileASkillListsThem) {
  MapAnimationPrefab spark;
  spark.nid = "Spark";
  spark.image.set(solid(8, 8, {255, 255, 0, 255}));
  resources().animations.append(std::move(spark));
  auto unit = placed("A", {2, 2});
  MapUnitSprite sprite(*unit);
  // The last argument makes the animation contingent: it is attached at once but stays hidden
  // until a skill names it.
  ASSERT_EQ(sprite.add_animation("Spark", true, true), std::optional<bool>(true));
  // The animation hangs at (-16, -16) from the tile's corner (32, 32).
  const auto spark_shown = [&] { return drawn(sprite).get_at(19, 19) == engine::Color{255, 255, 0, 255}; };
  // The 8 by 8 picture covers pixels 16 to 23 both ways, so (19, 19) lies inside it.
  EXPECT_FALSE(spark_shown());
  give(*unit, {make_component<ShowsAnim>(Value("Other"))});
  EXPECT_FALSE(spark_shown());
  give(*unit, {make_component<ShowsAnim>(Value("Spark"))});
  // The names from both skills are gathered in the order the skills were given; one match among
  // them is enough.
  EXPECT_EQ(hooks().should_draw_anim(*unit), (std::vector<NID>{"Other", "Spark"}));
  EXPECT_TRUE(spark_shown());
}

TEST_F(UnitSpriteHookTest, TargetIconsAskTheUnitsItemsAndTheCurrentUnitsSkills) {
  auto current = make_unit("P");
  auto target = make_unit("E", "Soldier", "enemy");
  give(*current, {make_component<SkillMark>(Value("weak"))});
  std::vector<std::shared_ptr<ItemComponent>> parts{make_component<ItemMark>(Value("danger"))};
  auto sword = std::make_shared<ItemObject>("Sword", "Sword", "", std::nullopt, Point{},
                                            Data<ItemComponent>(std::move(parts)));
  sword->point_components_at(sword.get());
  // The sword goes to the target, since item icons come from the items of the unit being marked.
  target->items.push_back(sword);

  // The item hook receives the sword's holder E as unit and the current unit P as target.
  EXPECT_EQ(hooks().item_target_icon(*target, *sword, *current), (std::vector<std::string>{"danger@E>P"}));
  EXPECT_EQ(hooks().skill_target_icon(*current, *target), (std::vector<std::string>{"weak@E"}));
  EXPECT_TRUE(hooks().skill_target_icon(*target, *current).empty()) << "the target's own skills are not asked";
}

}  // namespace
}  // namespace qv::test
