// The promotion and class-change choices and scenes: the classes offered,
// leaving with BACK, the preview's slide, the hand-over to the scene, and
// the scene handing the change to the experience screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "engine/actions/turn_actions.h"
#include "engine/combat/battle_animation_stub.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_platform.h"
#include "engine/screens/combat/mock_combat.h"
#include "engine/screens/growth/level_up_screen.h"
#include "engine/screens/growth/promotion_state.h"
#include "growth_fixture.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "engine/game/game_state.h"

namespace qv::test {
namespace {


// The unit's animation in one class: notes its pairing, the effects added
// to it and its release; an effect plays for five updates.
class StagedAnimation final : public BattleAnimationStub {
 public:
  // The log belongs to the test and is shared by both animations, so their entries form one
  // sequence in call order.
  StagedAnimation(std::string klass, std::vector<std::string>& log) : klass(std::move(klass)), log(log) {}
  void pair(AnimationOwner&, BattleAnimation* partner, bool right, int at_range, int, std::optional<Point>,
            BattleAnimation*) override {
    // The cast gives null both for no partner and for a partner of another type; either is logged
    // as "none".
    const auto* other = dynamic_cast<StagedAnimation*>(partner);
    log.push_back(fmt::format("pair {} {} with {} at {}", klass, right ? "right" : "left",
                              other ? other->klass : "none", at_range));
  }
  // Returns null for the nid "Missing"; otherwise it hands back a plain stub and keeps the nid and
  // pose in `asked`. add_effect gets only the effect object, which cannot say what it is.
  std::unique_ptr<BattleAnimation> get_effect(std::string_view nid, bool, std::optional<std::string_view> pose) override {
    if (nid == "Missing") return nullptr;
    asked = fmt::format("{} for {}", nid, pose.value_or("-"));
    return std::make_unique<BattleAnimationStub>();
  }
  // Logs the effect last asked of this animation, so get_effect must come first, as in "Trainee
  // plays Promotion1 for Attack". The effect itself is dropped; the counter alone stands for its
  // running time.
  void add_effect(std::unique_ptr<BattleAnimation>, std::optional<std::string_view>) override {
    log.push_back(fmt::format("{} plays {}", klass, asked));
    effect_updates = 5;
  }
  bool effect_playing() const override { return effect_updates > 0; }
  // Counts one update of the effect and stops at zero, so effect_playing turns false after the
  // fifth update and stays so until another effect is added.
  void update() override {
    if (effect_updates > 0) --effect_updates;
  }
  void reset_unit() override { log.push_back("release " + klass); }

  std::string klass;
  std::vector<std::string>& log;
  std::string asked;
  int effect_updates = 0;
};

// Hands out the unit's animation in the class asked (its own by default).
class StageMaker final : public BattleAnimationMaker {
 public:
  explicit StageMaker(std::vector<std::string>& log) : log(log) {}
  std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation&, const std::string&, const Palette&,
                                                   UnitObject*, ItemObject*) override {
    return nullptr;
  }
  // A class passed in wins over the unit's own, which lets the scene get one unit's animation in
  // both the old and the next class. Returning null for `missing` plays a class that has no
  // animation.
  std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject& unit, ItemObject*, int, const Klass* klass, bool,
                                                   bool, bool) override {
    const std::string nid = klass ? klass->nid : unit.klass.value_or("");
    if (nid == missing) return nullptr;
    return std::make_shared<StagedAnimation>(nid, log);
  }
  void set_battle_anim_speed(double) override {}

  std::vector<std::string>& log;
  std::string missing;
};

class PromotionTest : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    pass_through({"TransitionInState", "TransitionToWithPopState", "TransitionPopState", "AlertState",
                  "FeatChoiceState"});
  }
  // The maker is installed through a free function, not held by the fixture, so it is taken out
  // here; otherwise a StageMaker from one test would serve the next.
  void TearDown() override {
    GrowthTest::TearDown();
    install_battle_animation_maker(nullptr);
  }
  // A unit without a position, at level 10, so that the drop to level 1 on promotion can be seen.
  std::shared_ptr<UnitObject> trainee(const std::string& nid = "Edric") {
    auto unit = add_unit(nid, "player", std::nullopt, 5, "Trainee");
    unit->level = 10;
    return unit;
  }
  // Opens `state` for the unit and runs one frame. The unit goes into the game's memory first,
  // because the state looks it up there. The result is null when the top state after that frame is
  // not a Screen, for instance when the scene has already put the experience screen above itself.
  template <typename Screen>
  Screen* open(const std::string& state, const std::shared_ptr<UnitObject>& unit) {
    g.memory().set_item("current_unit", unit->memo_key());
    g.state().change(state);
    g.state().process_temp_state();
    frame();
    return dynamic_cast<Screen*>(g.state().current_state());
  }
  // Null as soon as another state is on top, which is how the tests see that the choice has left.
  PromotionChoiceState* choice() { return dynamic_cast<PromotionChoiceState*>(g.state().current_state()); }
  std::vector<std::string> class_names(const PromotionChoiceState& screen) {
    std::vector<std::string> names;
    for (const NID& nid : screen.class_options()) names.push_back(nid);
    return names;
  }
};

TEST_F(PromotionTest, TheChoiceOffersTheClassesTheUnitTurnsIntoOrTheListGivenOnce) {
  auto unit = trainee();
  PromotionChoiceState* screen = open<PromotionChoiceState>("promotion_choice", unit);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(class_names(*screen), (std::vector<std::string>{"Fighter", "Mercenary"}));
  EXPECT_EQ(screen->weapon_types(0), (std::vector<NID>{"Sword", "Axe"}));
  EXPECT_FALSE(screen->description_lines().empty());

  // The stack is emptied and rebuilt on "free" so the second opening makes a new choice that reads
  // "promo_options" from the start.
  g.state().clear();
  g.state().change("free");
  g.state().process_temp_state();
  g.memory().set_item("promo_options", Value::list({Value("Knight")}));
  screen = open<PromotionChoiceState>("promotion_choice", unit);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(class_names(*screen), std::vector<std::string>{"Knight"});
  EXPECT_EQ(g.memory().get("promo_options"), Value()) << "cleared once read";
}

TEST_F(PromotionTest, ClassChangeOfAGenericUnitKeepsTheSameTierWhenAsked) {
  db().constants.get("class_change_same_tier")->set_value(Value(true));
  auto unit = add_unit("201", "player", std::nullopt, 5, "Mercenary");
  unit->generic = true;
  auto* screen = open<PromotionChoiceState>("class_change_choice", unit);
  ASSERT_NE(screen, nullptr);
  std::vector<std::string> expected;
  // The expected list follows the database's order, so the order offered is checked as well. The
  // unit's own class is left out, and the literal 1 has to agree with the Mercenary's tier.
  for (const Klass& klass : db().classes)
    if (klass.tier == 1 && klass.nid != "Mercenary") expected.push_back(klass.nid);
  EXPECT_EQ(class_names(*screen), expected);
  // Keeps the comparison above from passing on two empty or nearly empty lists.
  EXPECT_GE(expected.size(), 5u);

  // No class left to offer: "Error", and the screen is gone.
  for (Klass& klass : db().classes)
    if (klass.nid != "Mercenary") klass.tier = 3;
  // Every other class is now tier 3, so none shares the Mercenary's tier. The old choice is popped
  // first, since its list was made before the change.
  g.state().back();
  g.state().change("class_change_choice");
  g.state().process_temp_state();
  frame();
  EXPECT_EQ(choice(), nullptr);
  EXPECT_EQ(plays().back(), "Error");
}

TEST_F(PromotionTest, BackLeavesOnlyWhenTheOpenerAllowsItTakingTheItemUseBack) {
  auto unit = trainee();
  auto* screen = open<PromotionChoiceState>("promotion_choice", unit);
  // Nothing has set "can_go_back" yet, so BACK must play "Error" and leave the very same screen on
  // top.
  press("BACK");
  EXPECT_EQ(choice(), screen);
  EXPECT_EQ(plays().back(), "Error");

  g.state().back();
  g.state().process_temp_state();
  auto item = carry(*unit, {}, "seal", "Seal");
  // Sets up a choice opened by using an item: the unit has attacked, and the flag and the item are
  // in memory before the screen opens.
  unit->set_has_attacked(true);
  g.memory().set_item("can_go_back", Value(true));
  g.memory().set_item("combat_item", item->memo_key());
  open<PromotionChoiceState>("promotion_choice", unit);
  EXPECT_EQ(g.memory().get("can_go_back"), Value()) << "cleared once read";
  press("BACK");
  EXPECT_EQ(choice(), nullptr);
  EXPECT_FALSE(unit->has_attacked());
  // The attack is taken back by an action in the log, not by a bare change of the flag, so the
  // log's last entry has to be HasNotAttacked.
  EXPECT_TRUE(std::dynamic_pointer_cast<HasNotAttacked>(g.action_log().actions.back()));
}

TEST_F(PromotionTest, MovingTheCursorSlidesThePreviewOutAndBack) {
  auto* screen = open<PromotionChoiceState>("promotion_choice", trainee());
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_EQ(screen->slide_offset(), 0) << "slid in after opening";
  press("DOWN");
  // The slide has already taken its first step of 8 when press returns, so this reading opens the
  // series.
  std::vector<int> offsets{screen->slide_offset()};
  for (int i = 0; i < 30; ++i) {
    frame();
    offsets.push_back(screen->slide_offset());
  }
  std::vector<int> expected;
  // Out from 8 to 120 is 15 values and back from 112 to 0 is 15 more. With the reading after the
  // press there are 31 offsets, so a single 0 is left to pad.
  for (int o = 8; o <= 120; o += 8) expected.push_back(o);
  for (int o = 112; o >= 0; o -= 8) expected.push_back(o);
  while (expected.size() < offsets.size()) expected.push_back(0);
  EXPECT_EQ(offsets, expected);
  EXPECT_EQ(std::get<std::string>(screen->menu()->get_current()), "Mercenary");
}

TEST_F(PromotionTest, ChangeHandsTheChosenClassToTheScene) {
  auto unit = trainee();
  open<PromotionChoiceState>("promotion_choice", unit);
  press("DOWN");
  // The first SELECT picks the class under the cursor and the second confirms the change.
  press("SELECT");
  press("SELECT");
  EXPECT_EQ(g.memory().get("next_class"), Value("Mercenary"));
  EXPECT_EQ(g.memory().get("next_state"), Value("promotion"));
  EXPECT_EQ(g.memory().get("current_unit"), unit->memo_key());
  // The values above are in memory right after the press; the transition is checked one frame
  // later.
  frame();
  EXPECT_EQ(opened.back(), "transition_to_with_pop");
}

TEST_F(PromotionTest, TheSceneHandsThePromotionToTheExperienceScreenAndLeaves) {
  auto unit = trainee();
  unit->exp = 6;
  g.memory().set_item("next_class", Value("Fighter"));
  g.action_log().actions.clear();
  // The result is not used: no StageMaker is installed here, and the experience screen is already
  // on top when open returns, so the cast to PromotionState gives null.
  open<PromotionState>("promotion", unit);
  // The experience screen took the grant and runs over the scene.
  ExpState* exp = exp_screen();
  ASSERT_NE(exp, nullptr);
  // The screen is tested before its panel, because exp_screen can return null while the loop runs.
  run_until([&] { return exp_screen() && exp_screen()->level_up_screen(); });
  EXPECT_EQ(unit->klass, "Fighter");
  EXPECT_EQ(unit->level, 1);
  EXPECT_EQ(records_written().front().second, Value::tuple({Value("Edric"), Value(1), Value("Fighter")}));
  // Read while the level-up panel is still up. The class has changed by then but the weapon
  // experience has not been added, so this is the value before the gain.
  const int sword_before = unit->wexp.get("Sword");
  run_until([&] { return !exp_screen(); });
  EXPECT_EQ(unit->wexp.get("Sword"), sword_before + 1) << "the new class's weapon experience, after the panel";

  std::int64_t leaving = 0;
  run_until([&] {
    auto* scene = dynamic_cast<PromotionState*>(g.state().current_state());
    // Zero means "not seen yet", so only the first frame in "leave" is stamped. The scene is
    // looked up anew each time because the top state changes as the loop runs.
    if (scene && scene->scene_state() == "leave" && !leaving) leaving = now();
    return std::find(opened.begin(), opened.end(), "transition_pop") != opened.end();
  });
  // The two bounds pin the pop to the first frame on which more than kLeaveMs has passed, since
  // frames come kFrameMs apart.
  EXPECT_GT(now() - leaving, PromotionState::kLeaveMs);
  EXPECT_LE(now() - leaving, PromotionState::kLeaveMs + kFrameMs);
}

TEST_F(PromotionTest, TheScenePlaysTheFirstEffectOnTheOldClassThenTheSecondOnTheNew) {
  std::vector<std::string> log;
  auto made = std::make_unique<StageMaker>(log);
  // Taken before the pointer is moved away, so the test can still set `missing` on the installed
  // maker later on.
  StageMaker& maker = *made;
  install_battle_animation_maker(std::move(made));
  g.memory().set_item("next_class", Value("Fighter"));
  // open runs one frame, and the scene starts at that frame's time, not at the time before the
  // call.
  const std::int64_t opened_at = now() + kFrameMs;
  auto* scene = open<PromotionState>("promotion", trainee());
  ASSERT_NE(scene, nullptr) << "the scene waits for its effects instead of handing over at once";
  EXPECT_NE(std::find(opened.begin(), opened.end(), "transition_in"), opened.end());
  // The next class is paired first, on the left, and the old class second, on the right. The
  // states "right" and "left" below name the side whose effect plays.
  EXPECT_EQ(log, (std::vector<std::string>{"pair Fighter left with Trainee at 0", "pair Trainee right with Fighter at 0"}));

  run_until([&] { return scene->scene_state() == "right"; });
  EXPECT_GT(now() - opened_at, PromotionState::kInitMs);
  EXPECT_LE(now() - opened_at, PromotionState::kInitMs + kFrameMs);
  EXPECT_EQ(log.back(), "Trainee plays Promotion1 for Attack");
  run_until([&] { return scene->scene_state() == "left"; });
  EXPECT_EQ(log.back(), "Fighter plays Promotion2 for Attack");
  EXPECT_EQ(dynamic_cast<const StagedAnimation*>(scene->shown_animation())->klass, "Fighter");
  run_until([&] { return scene->scene_state() == "wait"; });
  // Reaching "wait" must not by itself bring up the experience screen; that comes on a later
  // frame.
  EXPECT_EQ(exp_screen(), nullptr) << "the change waits for the effects";
  run_until([&] { return exp_screen() != nullptr; });
  run_until([&] { return std::find(opened.begin(), opened.end(), "transition_pop") != opened.end(); });
  // Both animations are released by the time the scene is popped, the old class before the new
  // one. Only the last two entries are compared, so earlier ones do not matter.
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (std::vector<std::string>{"release Trainee", "release Fighter"}));

  // Without an animation in the next class the change is handed over at once.
  g.state().clear();
  // The clear is only queued until this call, and the old scene has to be gone before the next one
  // opens.
  g.state().process_temp_state();
  log.clear();
  maker.missing = "Mercenary";
  g.memory().set_item("next_class", Value("Mercenary"));
  // A second trainee is used because the first one is a Fighter by now.
  open<PromotionState>("promotion", trainee("Edric2"));
  EXPECT_NE(exp_screen(), nullptr);
}

TEST_F(PromotionTest, WithoutAPromotionSongNoMusicStartsOrFadesBack) {
  g.memory().set_item("next_class", Value("Fighter"));
  open<PromotionState>("promotion", trainee());
  // The scene is looked up by its place in the stack, index 1, because the experience screen
  // covers it; the size is asserted first so that the index is valid.
  ASSERT_EQ(g.state().state().size(), 3u) << "free, the scene, the experience screen";
  auto* below = dynamic_cast<PromotionState*>(g.state().state()[1].get());
  ASSERT_NE(below, nullptr);
  EXPECT_FALSE(below->song());
  EXPECT_EQ(get_sound_thread().get_current_song(), nullptr);
}

TEST_F(PromotionTest, TheHostDarkensTheInterfaceOverFourFramesAndLightensOverThree) {
  MockCombat host(game().services());
  host.setup_dark();
  std::vector<int> shades;
  // Each call to color_ui moves the fade on by one frame. A new white pixel is made each time, so
  // the red channel gives that frame's shade alone and not the sum of earlier ones.
  auto shade_after_frame = [&] {
    Surface white = engine::create_surface({1, 1});
    engine::fill(white, {255, 255, 255, 255});
    host.color_ui(white);
    shades.push_back(white.get_at(0, 0).r);
  };
  host.darken_ui();
  for (int i = 0; i < 6; ++i) shade_after_frame();
  host.lighten_ui();
  for (int i = 0; i < 4; ++i) shade_after_frame();
  // Each frame changes the shade by 24: 255 falls to 159 in four frames and holds there.
  // Lightening passes 183, 207 and 231 before white is back at 255.
  EXPECT_EQ(shades, (std::vector<int>{231, 207, 183, 159, 159, 159, 183, 207, 231, 255}));
}

TEST_F(PromotionTest, TheStageStandsOnTheArenaPlatformWhenTheTypeHasNone) {
  // Two platforms told apart by their colour.
  ScratchDir folder;
  // A reference into the shared resources, so the entries added and erased below would reach other
  // tests; the copy in `kept` is put back at the end.
  SpritePaths& platforms = resources().platforms;
  const SpritePaths kept = platforms;
  const std::vector<std::pair<std::string, std::uint8_t>> made = {{"Floor-Melee", 40}, {"Arena-Melee", 200}, {"Arena-Ranged", 90}};
  for (const auto& [nid, red] : made) {
    Surface image = engine::create_surface({8, 4}, true);
    engine::fill(image, {red, 0, 0, 255});
    engine::save_surface(image, folder / (nid + ".png"));
    platforms[nid] = folder / (nid + ".png");
  }
  // -1 stands for an empty surface, which cannot be confused with a red value and avoids reading a
  // pixel that is not there.
  auto red_of = [](const Surface& platform) { return platform.empty() ? -1 : int(platform.get_at(0, 0).r); };
  EXPECT_EQ(red_of(load_platform(resources(), "Floor", false)), 40);
  EXPECT_EQ(red_of(load_platform(resources(), "Castle", false)), 200) << "a type without platforms";
  // "Floor-Ranged" does not exist. The fallback goes to "Arena-Ranged", red 90, and not to
  // "Floor-Melee", which has the right type but the wrong distance.
  EXPECT_EQ(red_of(load_platform(resources(), "Floor", true)), 90) << "the distance picks the suffix of the fallback too";
  platforms.erase("Floor-Melee");
  EXPECT_EQ(red_of(load_platform(resources(), "Floor", false)), 200);
  // "Arena-Ranged" is still there, but a melee request must not borrow it, so the result is empty.
  platforms.erase("Arena-Melee");
  EXPECT_EQ(red_of(load_platform(resources(), "Floor", false)), -1) << "none at all";

  // The scene still plays without a platform.
  g.memory().set_item("next_class", Value("Fighter"));
  open<PromotionState>("promotion", trainee());
  EXPECT_NE(exp_screen(), nullptr);
  // The added entries name images in this test's scratch folder, so they must not stay behind in
  // the shared table.
  platforms = kept;
}

TEST_F(PromotionTest, GoldenPromotionChoice) {
  open<PromotionChoiceState>("promotion_choice", trainee());
  // Lets the preview finish sliding in, so the image does not depend on a half-way offset.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_GOLDEN(frame_surface, "promotion_choice");
}

}  // namespace
}  // namespace qv::test
