/*
 * Exercises the script commands of a battle animation, some run directly on a player and some read
 * from a timeline by its updates. What a command does shows up in three places: the player's own
 * fields, the pose or loop of a partner, parent or child, and the calls made on the owner. The
 * fixture's owner records those calls as text in one list for the whole test, so the expected
 * lists also pin their order.
 */
#include <gtest/gtest.h>

#include "data/resources/anim_commands.h"
#include "engine/screens/combat/battle_animation/player_fixture.h"

namespace qv::test {
namespace {

using BattleAnimationCommandsTest = PlayerTest;

// Each row of the table needs a handler, and the size is pinned as well, so a command added to or
// dropped from the table has to be changed here too.
TEST_F(BattleAnimationCommandsTest, EveryRowOfTheCommandTableIsRun) {
  for (const AnimCommandInfo& row : anim_commands()) EXPECT_TRUE(anim_command_has_handler(row.nid)) << row.nid;
  EXPECT_EQ(anim_commands().size(), 52u);
}

TEST_F(BattleAnimationCommandsTest, BlendModesAndFlagsFollowTheirCommands) {
  auto anim = player({{"Stand", {cmd("wait", {1})}}});
  struct Case {
    const char* nid;
    bool flag;
    int blend;
  };
  // One player goes through the rows, so each starts from the mode the last one left. The third
  // row matters most: "blend" switched off clears the subtractive mode that "blend2" had set.
  for (const Case c : {Case{"blend", true, engine::BLEND_RGB_ADD}, Case{"blend2", true, engine::BLEND_RGB_SUB},
                       Case{"blend", false, engine::BLEND_NONE}, Case{"blend2", true, engine::BLEND_RGB_SUB},
                       Case{"blend2", false, engine::BLEND_NONE}}) {
    anim->run_command(cmd(c.nid, {c.flag}));
    EXPECT_EQ(anim->blend, c.blend) << c.nid << " " << c.flag;
  }
}

TEST_F(BattleAnimationCommandsTest, TheStrikeCommandsCallTheOwnerAndMoveThePartner) {
  // The defender is made first because the attacker takes it as its partner. It has no "Damaged"
  // timeline, yet the pose keeps that name while it borrows another pose's script.
  auto defender = player({{"Stand", {cmd("wait", {1})}}, {"Dodge", {cmd("wait", {1})}}});
  auto attacker = player({{"Stand", {cmd("wait", {1})}}}, defender.get());
  attacker->run_command(cmd("start_hit"));
  EXPECT_EQ(defender->current_pose, "Damaged");
  EXPECT_EQ(defender->lr_offset, (std::vector<int>{-1, -2, -3, -2, -1}));
  attacker->run_command(cmd("miss"));
  EXPECT_EQ(defender->current_pose, "Dodge");
  attacker->run_command(cmd("spell_hit_2"));
  EXPECT_EQ(to_text(attacker->state), "wait");
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"shake", "hit", "miss", "shake 4", "spell_hit", "hit_modifiers"}));
  // At range the partner plays the ranged poses.
  auto far = player({{"Stand", {cmd("wait", {1})}}}, nullptr, 1);
  auto archer = player({{"Stand", {cmd("wait", {1})}}}, far.get(), 1);
  archer->run_command(cmd("start_hit"));
  EXPECT_EQ(far->current_pose, "RangedDamaged");
}

TEST_F(BattleAnimationCommandsTest, TintsAndScreenFlashesUseConvertedCounts) {
  auto anim = player({{"Stand", {cmd("wait", {1})}}});
  // Nine steps include both ends, so the reds rise by 248 / 8 = 31 from 0 to 248.
  anim->run_command(cmd("parent_tint_blend", {9, rgb(0, 0, 0), rgb(248, 248, 248)}));
  ASSERT_EQ(anim->flash_color.size(), 9u);
  std::vector<int> reds;
  for (const auto& colour : anim->flash_color) reds.push_back(colour[0]);
  EXPECT_EQ(reds, (std::vector<int>{0, 31, 62, 93, 124, 155, 186, 217, 248}));
  EXPECT_EQ(anim->flash_counter, 9);

  // At a quarter of the speed a count of 8 becomes 2, and a count of 0 is raised to 1. That holds
  // for the fade-out count as well, while the plain blend passes 0 for it. A negative colour
  // reaches the owner unchanged.
  registry.battle_anim_speed = 0.25;
  anim->run_command(cmd("screen_blend_with_fade_out", {8, 0, rgb(10, 20, 30)}));
  anim->run_command(cmd("screen_blend", {0, rgb(-5, 0, 0)}));
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"screen_flash 2 (10,20,30) 1", "screen_flash 1 (-5,0,0) 0"}));
}

TEST_F(BattleAnimationCommandsTest, EndChildLoopBreaksTheLoopsOfDirectChildrenOnly) {
  const Timeline looping = {cmd("start_loop"), cmd("frame", {1, "a"}), cmd("end_loop"), cmd("frame", {1, "b"})};
  auto parent = player({{"Stand", {cmd("wait", {1})}}});
  auto child = player({{"Attack", looping}});
  auto grandchild = player({{"Attack", looping}});
  // Both are brought inside their loops while they still stand alone, before they are nested.
  for (BattleAnimationPlayer* anim : {child.get(), grandchild.get()}) {
    anim->start_anim("Attack");
    for (int i = 0; i < 3; ++i) anim->update();
    ASSERT_TRUE(anim->loop.has_value());
  }
  // Adding an effect moves its pointer away, so the references are taken first; the objects
  // themselves stay where they are. The grandchild has to be added before the child is handed on,
  // as the child's pointer is empty after that.
  BattleAnimationPlayer& child_ref = *child;
  BattleAnimationPlayer& grandchild_ref = *grandchild;
  child->add_effect(std::move(grandchild));
  parent->add_under_effect(std::move(child));
  parent->run_command(cmd("end_child_loop"));
  EXPECT_FALSE(child_ref.loop.has_value());
  EXPECT_TRUE(grandchild_ref.loop.has_value());
  child_ref.update();
  child_ref.update();
  EXPECT_EQ(frame_of(child_ref), "b");
}

TEST_F(BattleAnimationCommandsTest, EndParentLoopBeforeTheLoopStartsMakesItPlayOnce) {
  auto parent = player({{"Attack",
                         {cmd("frame", {1, "a"}), cmd("start_loop"), cmd("frame", {1, "b"}), cmd("end_loop"),
                          cmd("frame", {1, "c"})}}});
  auto child = player({{"Attack", {cmd("end_parent_loop"), cmd("frame", {1, "d"})}}});
  child->pair(owner, nullptr, true, 0, 0, std::nullopt, parent.get());
  parent->start_anim("Attack");
  child->start_anim("Attack");
  // The child runs before the parent has reached its loop, so there is nothing to break yet and
  // the request is kept as a count. The parent's start_loop uses it up: the body plays once,
  // giving "abc", and no loop is opened.
  child->update();
  EXPECT_EQ(parent->skip_next_loop, 1);
  std::string shown;
  for (int i = 0; i < 3; ++i) {
    parent->update();
    shown += frame_of(*parent);
  }
  EXPECT_EQ(shown, "abc");
  EXPECT_EQ(parent->skip_next_loop, 0);
  EXPECT_FALSE(parent->loop.has_value());
}

TEST_F(BattleAnimationCommandsTest, PanTogglesAndThePoseEndPansBack) {
  auto anim = player({{"Stand", {cmd("wait", {1})}}, {"Attack", {cmd("pan"), cmd("frame", {1, "a"}), cmd("frame", {1, "b"})}}});
  anim->start_anim("Attack");
  anim->update();
  EXPECT_TRUE(anim->pan_away);
  // Shows "b", the script's last command, which ends the pose. The script has no second "pan", so
  // the pan back comes from the pose ending.
  anim->update();
  EXPECT_FALSE(anim->pan_away);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"pan_away", "pan_back"}));
}

}  // namespace
}  // namespace qv::test
