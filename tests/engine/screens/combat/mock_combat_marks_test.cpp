// The stage's marks and its preview: sparks and labels by the acting side,
// the struck animation's recoil, damage numbers, and the preview's steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resources.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/mock_combat.h"
#include "harness/platform_fixture.h"
#include "engine/combat/battle_animation_stub.h"
#include "engine/game/game_state.h"

namespace qv::test {
namespace {

// Records the recoil it is given and the poses it starts; done unless a
// pose runs.
class Fighter final : public BattleAnimationStub {
 public:
  // Logs the pose and leaves the animation running. Nothing in this class clears `running` again,
  // so done() stays false until a test sets it, which lets a test decide when a pose ends.
  void start_anim(std::string_view pose) override {
    poses.emplace_back(pose);
    running = true;
  }
  bool done() const override { return !running; }
  // Only counts the call: the pose keeps running, so a test must clear `running` itself to let the
  // stage move on.
  void resume() override { ++resumed; }
  void set_recoil(std::vector<int> offsets) override { recoil = std::move(offsets); }
  std::vector<std::string> poses;
  std::vector<int> recoil;
  bool running = false;
  int resumed = 0;
};

// Gives each test two recording fighters, `left` and `right`, that outlive the stages built on
// them, and makes sure every mark the stage may ask for exists as an animation.
class MockCombatMarksTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    for (const char* nid : {"HitSpark", "CritSpark", "NoDamageBlue", "NoDamageRed", "GlancingHitBlue",
                            "GlancingHitRed", "MissBlue", "MissRed"}) {
      // A mark already in the catalog is kept, so the 8 by 8 red square stands in only for absent
      // ones and no nid is appended twice.
      if (resources().animations.get(nid)) continue;
      MapAnimationPrefab mark;
      mark.nid = nid;
      Surface image = engine::create_surface({8, 8}, true);
      engine::fill(image, {200, 0, 0, 255});
      mark.image.set(std::move(image));
      resources().animations.append(std::move(mark));
    }
  }

  // The nid and top-left corner of each screen animation.
  static std::vector<std::string> marks(const MockCombat& stage) {
    std::vector<std::string> out;
    // The int() casts drop any fraction toward zero, so the expected strings hold whole pixels.
    for (const auto& anim : stage.animations)
      out.push_back(anim->nid + " " + std::to_string(int(anim->position.x)) + "," +
                    std::to_string(int(anim->position.y)));
    return out;
  }

  std::shared_ptr<Fighter> left = std::make_shared<Fighter>();
  std::shared_ptr<Fighter> right = std::make_shared<Fighter>();
};

// Each case makes one side the current animation, sets the damage and calls one action. Labels
// come in Blue when the right side acts and in Red when the left does. Recoil is read from the
// animation that was made current.
TEST_F(MockCombatMarksTest, MarksStandOverTheActingSideAndTheStruckAnimationRecoils) {
  struct Case {
    const char* what;
    bool right_acts;
    int damage;
    void (*act)(MockCombat&);
    std::vector<std::string> marks;
    std::vector<int> recoil;
    std::size_t digits;
  };
  // Damage of 0 turns a hit spark into a NoDamage label with a recoil but no digits, while a spell
  // hit of 0 also puts up its single digit "0". A miss shows its label alone even with 7 damage
  // set, and a plain hit of 12 gives two digits and no mark.
  const Case cases[] = {
      {"spell hit of 0, right", true, 0, [](MockCombat& s) { s.spell_hit(); }, {"NoDamageBlue 52,21"},
       {-1, -2, -3, -2, -1}, 1},
      {"spell hit of 0, left", false, 0, [](MockCombat& s) { s.spell_hit(); }, {"NoDamageRed 120,21"},
       {-1, -2, -3, -2, -1}, 1},
      {"miss, right", true, 7, [](MockCombat& s) { s.start_hit(true, true); }, {"MissBlue 72,21"}, {}, 0},
      {"miss, left", false, 7, [](MockCombat& s) { s.start_hit(true, true); }, {"MissRed 128,21"}, {}, 0},
      {"hit spark, right", true, 12, [](MockCombat& s) { s.hit_spark(); }, {"HitSpark -110,-30"}, {}, 0},
      {"hit spark, left", false, 12, [](MockCombat& s) { s.hit_spark(); }, {"HitSpark -40,-30"}, {}, 0},
      {"hit spark of 0", true, 0, [](MockCombat& s) { s.hit_spark(); }, {"NoDamageBlue 52,21"},
       {-1, -2, -3, -2, -1}, 0},
      {"crit spark", false, 12, [](MockCombat& s) { s.crit_spark(); }, {"CritSpark -40,-30"}, {}, 0},
      {"glancing", false, 5, [](MockCombat& s) { s.glancing_hit(); }, {"GlancingHitRed 120,21"},
       {-1, -3, -5, -3, -1}, 0},
      {"a hit of 12", true, 12, [](MockCombat& s) { s.start_hit(); }, {}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MockCombat stage(game().services(), left, right);
    // Both fighters are shared by all the cases, so an old recoil has to go: "miss, left" expects
    // none, but the earlier left spell hit had set one.
    right->recoil.clear();
    left->recoil.clear();
    stage.current_battle_anim = c.right_acts ? static_cast<BattleAnimation*>(right.get()) : left.get();
    stage.damage = c.damage;
    c.act(stage);
    EXPECT_EQ(marks(stage), c.marks);
    EXPECT_EQ((c.right_acts ? right : left)->recoil, c.recoil);
    EXPECT_EQ(stage.damage_numbers.size(), c.digits);
  }
}

// Walks the preview through "init", "anim", "hp_change" and "end_phase" three times, the test
// playing the animation's part by calling start_hit() and ending the pose.
TEST_F(MockCombatMarksTest, ThePreviewStrikesAgainAndAgainWithMadeUpDamage) {
  MockCombat stage(game().services(), left, right);
  EXPECT_EQ(stage.current_battle_anim, right.get());
  EXPECT_EQ(stage.platform_offset, 1.0);
  stage.update();
  EXPECT_EQ(to_text(stage.state), "init");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Only the first round has the wait of "init" to get past, hence 401 ms; later rounds begin
    // from "end_phase" and need just a frame.
    next_frame(round == 0 ? 401 : 16);
    stage.update();
    if (round > 0) stage.update();  // "end_phase" gives way to a new phase
    ASSERT_EQ(to_text(stage.state), "anim");
    EXPECT_EQ(right->poses.size(), static_cast<std::size_t>(round + 1));
    EXPECT_GE(stage.damage, 4);
    EXPECT_LE(stage.damage, 25);
    stage.start_hit();
    EXPECT_EQ(to_text(stage.state), "hp_change");
    next_frame(450);
    stage.update();
    EXPECT_EQ(to_text(stage.state), "hp_change") << "the pause lasts more than 450 ms";
    // This makes 451 ms since the hit, the first moment past the pause, and the update after it
    // resumes the animation once.
    next_frame(1);
    stage.update();
    EXPECT_EQ(right->resumed, round + 1);
    // With the pose ended, done() is true and the next update can close the phase.
    right->running = false;
    stage.update();
    EXPECT_EQ(to_text(stage.state), "end_phase");
  }
  EXPECT_EQ(right->poses, (std::vector<std::string>{"Attack", "Attack", "Attack"}));
}

TEST_F(MockCombatMarksTest, DamageNumbersStandOverTheirSideAndLeaveAfterTheirTime) {
  MockCombat stage(game().services(), left, right);
  // 305 splits into 3, 0 and 5, so the digit at index 2 is 5 and each digit knows the length of
  // the whole number, 3. The zero in the middle must not be dropped.
  stage.damage = 305;
  stage.generate_damage_numbers();
  ASSERT_EQ(stage.damage_numbers.size(), 3u);
  EXPECT_EQ(stage.damage_numbers[2]->num(), 5);
  EXPECT_EQ(stage.damage_numbers[2]->length(), 3);
  Surface screen = engine::create_surface({240, 160});
  stage.draw(screen);
  EXPECT_EQ(stage.damage_numbers.size(), 3u);
  // Expired digits are removed in draw(), so the count is checked after a second draw and not
  // straight after the time has passed.
  next_frame(1300);
  stage.draw(screen);
  EXPECT_TRUE(stage.damage_numbers.empty());
}

}  // namespace
}  // namespace qv::test
