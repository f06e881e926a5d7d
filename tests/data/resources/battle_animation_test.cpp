/*
 * Checks that stored battle animation rows become typed records and can be saved again without
 * loss. JSON text is turned into a Value, restored into poses, weapon animations or effects, and
 * then saved and compared. Unknown commands and repeated frames are dropped on the way in, whereas
 * rows with a missing or misshapen field throw RecordError. Image files are listed from the path
 * given with set_full_path, so that call has to come before used_resources.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/resources/combat_animation.h"
#include "data/resources/effect_animation.h"
#include "data/resources/pose.h"
#include "harness/log_capture.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

// The ordered JSON type keeps object keys in the order written.
Value json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(Pose, RestoresCommandsAndDropsUnknownOnes) {
  test::LogCapture log;
  const Pose pose = Pose::restore(json(
      R"(["Attack", [["frame", [3, "Hit1"]], ["dance", [1]], ["wait", [2]], ["start_hit", null],
                     ["self_tint", [4, [1, 2, 3]]]]])"));
  EXPECT_EQ(pose.nid, "Attack");
  // Five commands are stored and "dance" is dropped, so the later ones move up: "wait" is now at
  // index 1.
  ASSERT_EQ(pose.timeline.size(), 4u);
  EXPECT_EQ(pose.timeline[0].value, Value::tuple({3, "Hit1"}));
  EXPECT_EQ(pose.timeline[1].nid, "wait");
  EXPECT_TRUE(pose.timeline[2].value.is_none());
  // JSON has only arrays, yet the arguments come back as tuples, the nested colour included.
  EXPECT_EQ(pose.timeline[3].value, Value::tuple({4, Value::tuple({1, 2, 3})}));
  EXPECT_TRUE(log.contains("Unable to restore command with nid dance."));
  // Exactly one error shows that the four known commands restored without complaint.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);

  // Saved and restored again, the pose is the same.
  const Pose again = Pose::restore(pose.save());
  EXPECT_EQ(again.timeline, pose.timeline);
}

TEST(Pose, SubstitutesForMissingPoses) {
  EXPECT_EQ(pose_substitute("RangedStand"), "Stand");
  EXPECT_EQ(pose_substitute("RangedDodge"), "Dodge");
  EXPECT_EQ(pose_substitute("Miss"), "Attack");
  EXPECT_EQ(pose_substitute("Critical"), "Attack");
  EXPECT_EQ(pose_substitute("Damaged"), "Stand");
  // The substitute is a single step: RangedDamaged gives Damaged and does not go on to Stand.
  EXPECT_EQ(pose_substitute("RangedDamaged"), "Damaged");
  EXPECT_EQ(pose_substitute("Stand"), std::nullopt);
}

TEST(CombatAnimation, RowSheetsAndRoundTrip) {
  const Value row = json(R"({"nid": "Swordsman",
    "weapon_anims": [
      {"nid": "Sword", "poses": [["Stand", [["frame", [1, "Idle"]]]]],
       "frames": [["Idle", [0, 0, 32, 40], [100, 60]], ["Idle", [1, 1, 1, 1], [0, 0]]]},
      {"nid": "Unarmed", "poses": [], "frames": []}],
    "palettes": [["Blue", "swords_blue"], ["Red", "swords_red"]]})");
  CombatAnimation anim = CombatAnimation::restore(row);
  ASSERT_EQ(anim.weapon_anims.size(), 2u);
  const WeaponAnimation& sword = *anim.weapon_anims.get("Sword");
  ASSERT_EQ(sword.frames.size(), 1u);  // the second "Idle" is dropped
  // Of the two "Idle" frames the first one stored wins, so its rectangle and offset are expected
  // here.
  EXPECT_EQ(sword.frames.get("Idle")->rect, (FrameRect{0, 0, 32, 40}));
  EXPECT_EQ(sword.frames.get("Idle")->offset, (Point{100, 60}));
  EXPECT_EQ(sword.poses.get("Stand")->timeline.size(), 1u);
  EXPECT_EQ(anim.palettes.front(), (std::pair<std::string, std::string>{"Blue", "swords_blue"}));

  anim.set_full_path(std::filesystem::path("F") / "Swordsman.png");
  const ResourcePaths used = anim.used_resources();
  ASSERT_EQ(used.size(), 2u);
  // Each weapon has its own sheet, with its nid put between the file stem and the extension.
  // "Unarmed" is listed too, although it has no poses or frames.
  EXPECT_EQ(used[0], std::filesystem::path("F") / "Swordsman-Sword.png");
  EXPECT_EQ(used[1], std::filesystem::path("F") / "Swordsman-Unarmed.png");

  const Value saved = anim.save();
  EXPECT_EQ(CombatAnimation::restore(saved).save(), saved);
  // The dropped duplicate does not return on saving, and a frame is written as its name, four
  // rectangle numbers and two offset numbers.
  EXPECT_EQ(value_to_json(saved.get("weapon_anims").items()[0].get("frames")).dump(), R"([["Idle",[0,0,32,40],[100,60]]])");
}

TEST(EffectAnimation, PathsAndMalformedRows) {
  EffectAnimation effect = EffectAnimation::restore(json(R"({"nid": "Fire", "frames": [], "poses": [],
    "palettes": [["Default", "fire"]]})"));
  EXPECT_TRUE(effect.used_resources().empty());  // no path: no files
  effect.set_full_path("F/Fire.png");
  EXPECT_EQ(effect.used_resources(), (ResourcePaths{std::filesystem::path("F/Fire.png")}));
  EXPECT_EQ(EffectAnimation::restore(effect.save()).save(), effect.save());

  // One fault per row: no nid, a frame rectangle with two numbers instead of four, and a palette
  // entry without its second name.
  EXPECT_THROW(EffectAnimation::restore(json(R"({"poses": []})")), RecordError);
  EXPECT_THROW(EffectAnimation::restore(json(R"({"nid": "X", "frames": [["A", [0, 0], [0, 0]]]})")), RecordError);
  EXPECT_THROW(CombatAnimation::restore(json(R"({"nid": "X", "palettes": [["only name"]]})")), RecordError);
}

}  // namespace
}  // namespace qv
