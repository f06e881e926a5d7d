/*
 * Drives a battle animation player one update at a time and checks what it shows and which state
 * it is in. Poses are timelines of commands: an update reads commands until a frame or a wait
 * holds the script, and a finished pose falls back to the stand pose or leaves the player inert.
 * The tests cover borrowed poses, frame counts under a changed speed, the pause for a hit, the
 * death sequence, endless loops and child effects. Several count updates in a loop, with a cap so
 * that a player that gets stuck fails the test instead of hanging it.
 */
#include "engine/screens/combat/battle_animation/battle_animation_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/resources/anim_commands.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_animation/player_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using BattleAnimationPlayerTest = PlayerTest;

TEST_F(BattleAnimationPlayerTest, MissingPosesBorrowTheTimelineTheyStandFor) {
  auto anim = player({{"Stand", {cmd("wait", {1})}},
                      {"Attack", {cmd("frame", {2, "a"})}},
                      {"Miss", {cmd("frame", {2, "b"})}},
                      {"Dodge", {cmd("frame", {2, "c"})}}});
  // These pairs must share one timeline, so the test compares pointers and not contents.
  const std::pair<const char*, const char*> aliases[] = {
      {"RangedStand", "Stand"}, {"RangedDodge", "Dodge"}, {"Critical", "Attack"},
      {"Damaged", "Stand"},     {"RangedDamaged", "Stand"},
  };
  for (const auto& [alias, source] : aliases) {
    SCOPED_TRACE(alias);
    ASSERT_NE(anim->find_pose(alias), nullptr);
    EXPECT_EQ(anim->find_pose(alias), anim->find_pose(source));
  }
  // The record's own "Miss" is kept.
  EXPECT_NE(anim->find_pose("Miss"), anim->find_pose("Attack"));
  // The four poses of the record and the five borrowed ones.
  EXPECT_EQ(anim->poses.size(), 9u);
}

TEST_F(BattleAnimationPlayerTest, AFrameStaysForItsCountScaledBySpeedAndAtLeastOneUpdate) {
  struct Case {
    int count;
    double speed;
    int updates;
  };
  // The scaled count is cut down to a whole number and raised to at least 1: 10 at 0.25 is 2.5 and
  // lasts 2 updates, while 3 at 0.25 is 0.75 and lasts 1.
  for (const Case c : {Case{0, 1, 1}, Case{3, 1, 3}, Case{3, 0.25, 1}, Case{10, 0.25, 2}, Case{10, 1, 10}}) {
    SCOPED_TRACE(fmt::format("{} at {}", c.count, c.speed));
    registry.battle_anim_speed = c.speed;
    auto anim = player({{"Attack", {cmd("frame", {c.count, "a"}), cmd("frame", {5, "b"})}}});
    anim->start_anim("Attack");
    int shown = 0;
    // The first update already shows "a", so the loop counts each update that leaves it on screen
    // and stops at the first one with "b".
    for (anim->update(); frame_of(*anim) == "a" && shown < 50; anim->update()) ++shown;
    EXPECT_EQ(shown, c.updates);
    EXPECT_EQ(frame_of(*anim), "b");
  }
}

TEST_F(BattleAnimationPlayerTest, AWaitForHitPausesOnlyUntilTheFirstResume) {
  // The wait shows "a" with "b" as its under frame. A further update does not end the pause; only
  // resume() does. The second wait comes after that resume and is passed over, so "d" follows "c"
  // directly and the state stays "run".
  auto anim = player({{"Stand", {cmd("frame", {1, "f"})}},
                      {"Attack",
                       {cmd("wait_for_hit", {"a", "b"}), cmd("frame", {1, "c"}), cmd("wait_for_hit", {"a", "b"}),
                        cmd("frame", {1, "d"})}}});
  anim->start_anim("Attack");
  anim->update();
  EXPECT_EQ(to_text(anim->state), "wait");
  EXPECT_EQ(frame_of(*anim), "a");
  EXPECT_EQ(anim->under_frame->nid, "b");
  // The pause counts as a point where the fight may go on, although the pose is not over.
  EXPECT_TRUE(anim->can_proceed());
  anim->update();
  EXPECT_EQ(to_text(anim->state), "wait");
  anim->resume();
  anim->update();
  EXPECT_EQ(frame_of(*anim), "c");
  anim->update();
  EXPECT_EQ(to_text(anim->state), "run");
  EXPECT_EQ(frame_of(*anim), "d");
  EXPECT_FALSE(anim->in_basic_state);
}

TEST_F(BattleAnimationPlayerTest, WaitForDyingHoldsAPausedStrikeFortyTwoMoreUpdates) {
  // The hold is scaled like a frame count: 42 at 0.25 is 10.5, which gives 10 updates.
  for (const auto& [speed, held] : {std::pair{1.0, 42}, std::pair{0.25, 10}}) {
    SCOPED_TRACE(speed);
    registry.battle_anim_speed = speed;
    auto anim = player({{"Attack", {cmd("wait_for_hit", {"a", "b"}), cmd("frame", {1, "c"})}}});
    anim->start_anim("Attack");
    anim->update();
    anim->resume();
    // Comes after resume() and before the next update, while the wait is still the last command
    // read. The update after it would otherwise move on to "c".
    anim->wait_for_dying();
    int shown = 0;
    for (anim->update(); frame_of(*anim) == "a" && shown < 100; anim->update()) ++shown;
    EXPECT_EQ(shown, held);
  }
  // After another command it changes nothing.
  auto anim = player({{"Attack", {cmd("frame", {2, "a"}), cmd("frame", {1, "c"})}}});
  // The speed is still 0.25 from the last row, so the count of 2 lasts a single update. Two more
  // updates are enough to reach "c", where a hold of 10 would still show "a".
  anim->start_anim("Attack");
  anim->update();
  anim->wait_for_dying();
  anim->update();
  anim->update();
  EXPECT_EQ(frame_of(*anim), "c");
}

TEST_F(BattleAnimationPlayerTest, TheDeathSequenceFadesOverEightySevenUpdatesWithTheFlashAtTheThirtyFifth) {
  auto anim = player({{"Stand", {cmd("frame", {5, "a"})}}});
  // Puts "a" on screen first, as the check at the end needs a frame that was showing before the
  // death.
  anim->update();
  anim->start_dying_animation();
  std::vector<int> opacities;
  int flash_at = 0;
  while (to_text(anim->state) == "dying" && opacities.size() < 200) {
    anim->update();
    opacities.push_back(anim->opacity);
    // The size is taken after the push, so the number counts updates from 1 and 0 can mean that no
    // flash has been seen. The 35th update is therefore opacities[34].
    if (!flash_at && !anim->flash_color.empty()) flash_at = static_cast<int>(opacities.size());
  }
  ASSERT_EQ(opacities.size(), 87u);
  EXPECT_EQ(to_text(anim->state), "inert");
  EXPECT_TRUE(anim->done());
  EXPECT_EQ(flash_at, 35);
  EXPECT_EQ(anim->flash_counter, 100);
  EXPECT_EQ(anim->flash_color, (std::vector<BattleAnimation::Tint>{{248, 248, 248}}));
  EXPECT_EQ(sound->played, (std::vector<std::string>{"CombatDeath"}));
  EXPECT_EQ(opacities[34], 255);
  // The figure is opaque on the flash's own update, hidden for the next six, the 36th to the 41st,
  // and back at full opacity on the 42nd.
  EXPECT_EQ(std::vector<int>(opacities.begin() + 35, opacities.begin() + 41), std::vector<int>(6, 0));
  EXPECT_EQ(opacities[41], 255);
  EXPECT_EQ(opacities.back(), 0);
  // The frame that was showing stays: the script is not read while dying.
  EXPECT_EQ(frame_of(*anim), "a");
}

// The frames of a death, each drawn on black: the flash whitens the
// figure and nothing of the colour-keyed background around it.
TEST_F(BattleAnimationPlayerTest, TheDeathFlashWhitensOnlyTheFiguresOwnPixels) {
  EffectAnimation& record = effect("Falling", {{"Stand", {cmd("frame", {5, "a"})}}});
  const engine::Color key{128, 160, 128, 255};
  Surface picture = engine::create_surface({12, 10});
  engine::fill(picture, key);
  // The figure is a block of 4 by 6 pixels; the rest of the picture keeps the key colour and
  // should not be drawn.
  engine::fill(picture, {200, 40, 40, 255}, engine::Rect{4, 2, 4, 6});
  picture.set_colorkey(key);
  // Each frame gets its own copy of the picture. The colour key is set before the copying, so that
  // the copies can carry it.
  for (const auto& frame : record.frames.values()) frame->image.set<Surface>(engine::copy_surface(picture));
  auto anim = registry.make_effect_anim(record, "Blue", nullptr, nullptr, nullptr);
  anim->pair(owner, nullptr, true, 0);
  anim->update();
  // A fresh black screen for each picture keeps one frame's pixels out of the next, and anything
  // that is not black was drawn by the animation.
  const auto drawn = [&] {
    Surface screen = engine::create_surface({240, 160});
    engine::fill(screen, {0, 0, 0, 255});
    anim->draw(screen);
    return screen;
  };
  const auto lit = [](engine::Color c) { return c.r != 0 || c.g != 0 || c.b != 0; };
  const Surface standing = drawn();
  // The mask is taken once, before the death, and used for all its frames, so a figure that moved
  // while dying would count as stray pixels.
  std::vector<bool> figure(240 * 160);
  int figure_size = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) figure_size += figure[y * 240 + x] = lit(standing.get_at(x, y));
  // 4 x 6 = 24 pixels. A larger number would mean that the key colour was drawn too, and the stray
  // count below would then prove nothing.
  ASSERT_EQ(figure_size, 24) << "the figure alone shows before the death";

  anim->start_dying_animation();
  int frames = 0, white_frames = 0, stray = 0;
  while (to_text(anim->state) == "dying" && frames < 200) {
    anim->update();
    const Surface screen = drawn();
    ++frames;
    bool white = false;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) {
        const engine::Color c = screen.get_at(x, y);
        // Outside the mask a pixel that is not black is stray. Inside it, a pixel is white once
        // all three channels reach 248, the strength of the flash's tint.
        if (!figure[y * 240 + x]) {
          stray += lit(c);
        } else if (c.r >= 248 && c.g >= 248 && c.b >= 248) {
          white = true;
        }
      }
    white_frames += white;
  }
  EXPECT_EQ(frames, 87);
  EXPECT_GT(white_frames, 0) << "the flash shows";
  EXPECT_EQ(stray, 0) << "pixels drawn outside the figure over the death's frames";
}

TEST_F(BattleAnimationPlayerTest, APoseEndsInTheStandPoseOrLeavesAnAnimationWithoutOneInert) {
  auto standing = player({{"Stand", {cmd("frame", {3, "a"})}}, {"Attack", {cmd("frame", {2, "b"})}}});
  standing->start_anim("Attack");
  EXPECT_FALSE(standing->done());
  standing->update();
  // The pose is over at once; its last frame stays for its count.
  EXPECT_EQ(standing->current_pose, "Stand");
  EXPECT_TRUE(standing->done());
  // The count of 2 gives "b" this update as well as the one before; "a" from the stand pose
  // follows on the third.
  standing->update();
  EXPECT_EQ(frame_of(*standing), "b");
  standing->update();
  EXPECT_EQ(frame_of(*standing), "a");

  // With no stand pose to return to, the player is inert as soon as its last command has been
  // read.
  auto effect_only = player({{"Attack", {cmd("frame", {1, "b"})}}});
  effect_only->start_anim("Attack");
  effect_only->update();
  EXPECT_EQ(to_text(effect_only->state), "inert");

  // A pose the animation lacks ends at once.
  standing->start_anim("Critical2");
  standing->update();
  EXPECT_EQ(standing->current_pose, "Stand");
}

TEST_F(BattleAnimationPlayerTest, AScriptLoopThatNeverShowsAFrameStopsEachUpdateAndIsLoggedOnce) {
  LogCapture log;
  // The loop's body has no frame, so nothing in it would ever end the update. A limit on the
  // commands read does: 2 x 4 = 8 an update, four of them "darken", which makes 8 calls over the
  // two updates.
  auto anim = player({{"Attack", {cmd("start_loop"), cmd("darken"), cmd("end_loop"), cmd("frame", {1, "a"})}}});
  anim->start_anim("Attack");
  anim->update();
  anim->update();
  // Twice the timeline's four commands an update, half of them darkening.
  EXPECT_EQ(owner.calls, std::vector<std::string>(8, "darken"));
  // Hitting the limit leaves the loop open, so the next update goes on in it. The message is still
  // logged only once.
  EXPECT_TRUE(anim->loop.has_value());
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const auto& line) { return line.message.find("in one frame") != std::string::npos; }),
            1);
  // Another animation breaks the loop and the pose goes on.
  anim->end_loop();
  anim->update();
  EXPECT_EQ(frame_of(*anim), "a");
}

TEST_F(BattleAnimationPlayerTest, ChildEffectsFollowTheirParentAndAreDroppedWhenDone) {
  // Has no stand pose, so it is inert once "b" has been read. That happens on the third update,
  // after two of "a", and the parent drops it then without waiting for the count of "b".
  effect("Spark", {{"Attack", {cmd("frame", {2, "a"}), cmd("frame", {2, "b"})}}});
  // The script also asks for "Nothing", which is not registered; it adds no child and does not
  // stop the script.
  auto caster = player({{"Stand", {cmd("frame", {1, "a"})}},
                        {"Attack", {cmd("effect", {"Spark"}), cmd("effect", {"Nothing"}), cmd("frame", {9, "b"})}}});
  auto target = player({{"Stand", {cmd("frame", {1, "a"})}}}, caster.get());
  // The target takes the caster as its partner when it is made, but the link back can only be set
  // once both exist.
  caster->partner_anim = target.get();
  caster->start_anim("Attack");
  caster->update();
  ASSERT_EQ(caster->child_effects.size(), 1u);
  EXPECT_TRUE(caster->effect_playing());
  EXPECT_EQ(caster->child_effects[0]->get_current_pose(), "Attack");
  EXPECT_EQ(caster->child_effects[0]->parent(), caster.get());
  caster->update();
  EXPECT_EQ(caster->child_effects.size(), 1u);
  caster->update();
  EXPECT_TRUE(caster->child_effects.empty());

  // An enemy effect goes to the partner, and is dropped without one.
  caster->run_command(cmd("enemy_effect", {"Spark"}));
  ASSERT_EQ(target->child_effects.size(), 1u);
  EXPECT_EQ(target->child_effects[0]->parent(), target.get());
  auto alone = player({{"Stand", {cmd("frame", {1, "a"})}}});
  alone->run_command(cmd("enemy_effect", {"Spark"}));
  EXPECT_FALSE(alone->effect_playing());
}

}  // namespace
}  // namespace qv::test
