#pragma once
// Small battle animations built from command lists, an owner that records
// the requests they make, and a registry to build them with.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/combat_animation_command.h"
#include "data/resources/effect_animation.h"
#include "data/resources/frame.h"
#include "data/resources/palette.h"
#include "data/resources/pose.h"
#include "data/resources/resources.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/sound/sound_thread.h"
#include "harness/recording_sound.h"
#include "engine/game/game_state.h"

namespace qv::test {

// A command of the table with the given arguments.
inline CombatAnimationCommand cmd(std::string_view nid, std::vector<Value> args = {}) {
  CombatAnimationCommand command = *get_command(nid);
  if (!args.empty()) command.value = Value::tuple(std::move(args));
  return command;
}

inline Value rgb(int r, int g, int b) { return Value::tuple({r, g, b}); }

using Timeline = std::vector<CombatAnimationCommand>;

// The requests of an animation's script, as text.
class RecordingOwner : public AnimationOwner {
 public:
  void shake() override { calls.push_back("shake"); }
  void _shake(int kind) override { calls.push_back(fmt::format("shake {}", kind)); }
  void start_hit(bool sound, bool miss) override { calls.push_back(miss ? "miss" : "hit"); }
  void spell_hit() override { calls.push_back("spell_hit"); }
  void hit_modifiers() override { calls.push_back("hit_modifiers"); }
  void screen_flash(int frames, std::array<int, 3> c, int fade) override {
    calls.push_back(fmt::format("screen_flash {} ({},{},{}) {}", frames, c[0], c[1], c[2], fade));
  }
  void darken() override { calls.push_back("darken"); }
  void lighten() override { calls.push_back("lighten"); }
  void pan_away() override { calls.push_back("pan_away"); }
  void pan_back() override { calls.push_back("pan_back"); }
  std::vector<std::string> calls;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_resources();
    auto recording = std::make_unique<RecordingSound>();
    sound = recording.get();
    previous_sound = replace_sound_thread(std::move(recording));
  }
  void TearDown() override {
    replace_sound_thread(std::move(previous_sound));
    reset_resources();
  }

  // An effect record of these poses, with frames "a" to "f" and palette
  // "Blue", added to the project's effects.
  EffectAnimation& effect(const std::string& nid, std::vector<std::pair<std::string, Timeline>> pose_list) {
    auto record = std::make_shared<EffectAnimation>();
    record->nid = nid;
    for (const char* frame_nid : {"a", "b", "c", "d", "e", "f"}) {
      auto frame = std::make_shared<Frame>();
      frame->nid = frame_nid;
      record->frames.append(frame);
    }
    for (auto& [pose_nid, timeline] : pose_list) {
      auto pose = std::make_shared<Pose>();
      pose->nid = pose_nid;
      pose->timeline = std::move(timeline);
      record->poses.append(pose);
    }
    resources().combat_effects.append(record);
    return *record;
  }

  // A player of a new record, paired with the owner (and the partner).
  std::unique_ptr<BattleAnimationPlayer> player(std::vector<std::pair<std::string, Timeline>> pose_list,
                                                BattleAnimation* partner = nullptr, int at_range = 0) {
    const std::string nid = fmt::format("Anim{}", ++made);
    auto anim = registry.make_effect_anim(effect(nid, std::move(pose_list)), "Blue", nullptr, nullptr, nullptr);
    anim->pair(owner, partner, true, at_range);
    return anim;
  }

  static std::string frame_of(const BattleAnimationPlayer& anim) {
    return anim.current_frame ? anim.current_frame->nid : "-";
  }

  RecordingSound* sound = nullptr;
  std::unique_ptr<SoundController> previous_sound;
  RecordingOwner owner;
  BattleAnimRegistry registry{game().services()};
  int made = 0;
};

}  // namespace qv::test
