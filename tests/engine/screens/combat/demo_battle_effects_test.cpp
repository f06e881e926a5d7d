// The demo's battle effects with the engine's battle animations. Edric, a
// Trainee on Chapter 1, promotes to Fighter: his Trainee animation plays
// the flare "Promotion1", then his Fighter animation plays "Promotion2",
// and only then does the experience screen make the change. The
// turnwheel's "TurnwheelFlash" lights the screen and ends. The stage's
// preview strikes with the demo's animations.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/resources.h"
#include "engine/combat/battle_animation.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "utilities/cosmetic_random.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/mock_combat.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_animation/battle_animation_player.h"
#include "engine/screens/growth/exp_state.h"
#include "engine/screens/growth/promotion_state.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "harness/prep_screens.h"

namespace qv::test {
namespace {

class DemoBattleEffectsTest : public PrepScreens {
 protected:
  void TearDown() override {
    if (kept_platforms) resources().platforms = *kept_platforms;
    PrepScreens::TearDown();
  }
  // Edric on the promotion stage, its platforms found as the game finds
  // them; null when the scene did not stay.
  PromotionState* open_edrics_promotion() {
    kept_platforms = resources().platforms;
    resources().platforms = Resources::get_sprites(source_dir() / "assets" / "resources", "platforms");
    chapter_one();
    g.load_states({"free"});
    frame();
    edric = g.get_unit("Edric");
    if (!edric) return nullptr;
    g.memory().set_item("current_unit", edric->memo_key());
    g.memory().set_item("next_class", Value("Fighter"));
    g.state().change("promotion");
    frame();
    run_while_top("transition_in");
    return dynamic_cast<PromotionState*>(g.state().current_state());
  }

  std::shared_ptr<UnitObject> edric;
  std::optional<SpritePaths> kept_platforms;
};

// The nid of the first effect playing on the shown animation, or "".
std::string effect_on(const PromotionState& scene) {
  const auto* shown = dynamic_cast<const BattleAnimationPlayer*>(scene.shown_animation());
  if (!shown || shown->child_effects.empty()) return "";
  const auto* effect = dynamic_cast<const BattleAnimationPlayer*>(shown->child_effects.front().get());
  return effect ? effect->anim_prefab.nid : "";
}

TEST_F(DemoBattleEffectsTest, EdricsSceneFlaresOnTheTraineeThenOnTheFighter) {
  PromotionState* scene = open_edrics_promotion();
  ASSERT_NE(scene, nullptr) << "both classes have animations, so the scene plays";
  const BattleAnimation* trainee = scene->shown_animation();

  // Each state the scene passed through with the effect it showed.
  std::vector<std::string> seen;
  for (int i = 0; i < 600 && !dynamic_cast<ExpState*>(g.state().current_state()); ++i) {
    const std::string now = std::string(scene->scene_state()) + " " + effect_on(*scene);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    frame();
  }
  // A state moves on the update after its flare ended.
  EXPECT_EQ(seen, (std::vector<std::string>{"init ", "right Promotion1", "right ", "left Promotion2", "left ",
                                            "wait "}));
  EXPECT_NE(scene->shown_animation(), trainee) << "the Fighter shows second";
  ASSERT_NE(dynamic_cast<ExpState*>(g.state().current_state()), nullptr);
  EXPECT_EQ(edric->klass, "Trainee") << "the experience screen makes the change, after the flares";
}

// The Trainee on the right platform with his name tag, ten frames into
// the first flare.
TEST_F(DemoBattleEffectsTest, GoldenPromotionFirstFlare) {
  PromotionState* scene = open_edrics_promotion();
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 200 && scene->scene_state() != "right"; ++i) frame();
  ASSERT_EQ(scene->scene_state(), "right");
  for (int i = 0; i < 10; ++i) frame();
  Surface picture = engine::create_surface({240, 160});
  engine::fill(picture, {0, 0, 0, 255});
  picture = scene->draw(std::move(picture));
  EXPECT_GOLDEN(picture, "promotion_first_flare");
}

// The stage's preview on Chapter 1: Alden's sword strikes Edric's axe
// again and again with made-up damage; drawn on the frame the first
// strike lands.
TEST_F(DemoBattleEffectsTest, GoldenStagePreviewAtItsFirstStrike) {
  kept_platforms = resources().platforms;
  resources().platforms = Resources::get_sprites(source_dir() / "assets" / "resources", "platforms");
  chapter_one();
  seed_cosmetic_random(7);
  BattleAnimRegistry registry(game().services());
  auto alden = g.get_unit("Alden");
  auto edric = g.get_unit("Edric");
  ASSERT_TRUE(alden && edric);
  auto right = registry.find_battle_anim(*alden, alden->get_weapon().get());
  auto left = registry.find_battle_anim(*edric, edric->get_weapon().get());
  ASSERT_TRUE(right && left);
  MockCombat stage(game().services(), left, right);
  right->pair(stage, left.get(), true, 0);
  left->pair(stage, right.get(), false, 0);
  Surface picture = engine::create_surface({240, 160});
  int frames = 0;
  for (; frames < 600 && stage.damage_numbers.empty(); ++frames) {
    frame();
    stage.update();
    stage.draw(picture);
  }
  ASSERT_FALSE(stage.damage_numbers.empty()) << "the preview strikes";
  engine::fill(picture, {0, 0, 0, 255});
  stage.draw(picture);
  EXPECT_GOLDEN(picture, "stage_preview_strike");
}

// Dara's cast on the stage: the Mage's "MagicGeneric" casts the item's own
// spell, the "Fire" effect, and it is the effect's hit that strikes.
TEST_F(DemoBattleEffectsTest, TheMagesCastStrikesThroughItsItemsSpellEffect) {
  chapter_one();
  BattleAnimRegistry registry(game().services());
  auto dara = g.get_unit("Dara");
  auto edric = g.get_unit("Edric");
  ASSERT_TRUE(dara && edric);
  auto right = registry.find_battle_anim(*dara, dara->get_weapon().get());
  auto left = registry.find_battle_anim(*edric, edric->get_weapon().get());
  ASSERT_TRUE(right && left);
  EXPECT_EQ(right->anim_prefab.nid, "MagicGeneric");
  MockCombat stage(game().services(), left, right);
  right->pair(stage, left.get(), true, 0);
  left->pair(stage, right.get(), false, 0);
  Surface picture = engine::create_surface({240, 160});
  std::string effect_seen;
  for (int frames = 0; frames < 600 && stage.damage_numbers.empty(); ++frames) {
    frame();
    stage.update();
    stage.draw(picture);
    if (!right->child_effects.empty() && effect_seen.empty())
      if (const auto* effect = dynamic_cast<const BattleAnimationPlayer*>(right->child_effects.front().get()))
        effect_seen = effect->anim_prefab.nid;
  }
  EXPECT_EQ(effect_seen, "Fire");
  EXPECT_FALSE(stage.damage_numbers.empty()) << "the spell's hit strikes";
}

TEST_F(DemoBattleEffectsTest, TheTurnwheelFlashLightsTheScreenAndEnds) {
  chapter_one();
  const EffectAnimation* effect = resources().combat_effects.get("TurnwheelFlash");
  ASSERT_NE(effect, nullptr);
  ASSERT_FALSE(effect->palettes.empty());
  const auto& [palette_name, palette_nid] = effect->palettes.front();
  const Palette* palette = resources().combat_palettes.get(palette_nid);
  ASSERT_NE(palette, nullptr);
  std::unique_ptr<BattleAnimation> flash =
      battle_animation_maker().get_effect_anim(*effect, palette_name, *palette, nullptr, nullptr);
  ASSERT_NE(flash, nullptr);
  AnimationOwner owner;
  flash->pair(owner, nullptr, true, 0);
  flash->start_anim("Attack");
  int brightest = 0;
  int updates = 0;
  for (; updates < 120 && !flash->done(); ++updates) {
    flash->update();
    Surface screen = engine::create_surface({240, 160});
    engine::fill(screen, {0, 0, 0, 255});
    flash->draw(screen);
    brightest = std::max(brightest, int(screen.get_at(120, 80).r));
  }
  EXPECT_TRUE(flash->done());
  EXPECT_GT(brightest, 200) << "the screen's centre lights up";
}

}  // namespace
}  // namespace qv::test
