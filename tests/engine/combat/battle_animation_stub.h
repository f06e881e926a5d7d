/*
 * Gives the BattleAnimation interface empty bodies and fixed answers, so that a double derived
 * from it overrides just the calls its test looks at. The answers describe an animation that holds
 * nobody up: done() and can_proceed() are true at once, no effect is playing and there is no
 * partner. The calls that would start, pose or end it change nothing.
 */
#pragma once
// A battle animation that does nothing: the base of test doubles that
// record the few calls a test looks at.

#include "engine/combat/battle_animation.h"

namespace qv::test {

class BattleAnimationStub : public BattleAnimation {
 public:
  void pair(AnimationOwner&, BattleAnimation*, bool, int, int, std::optional<Point>, BattleAnimation*) override {}
  void start_anim(std::string_view) override {}
  void change_pose(std::string_view) override {}
  void update() override {}
  void draw_under(Surface&, Point, int, int) override {}
  void draw(Surface&, Point, int, int, int) override {}
  void draw_over(Surface&, Point, int, int) override {}
  // Stays at run even though done() is true, so code that waits for another state needs a double
  // that overrides this.
  BattleAnimState get_state() const override { return BattleAnimState::run; }
  const std::string& get_current_pose() const override { return pose_; }
  bool has_pose(std::string_view) const override { return false; }
  bool done() const override { return true; }
  bool can_proceed() const override { return true; }
  void dodge() override {}
  void damaged() override {}
  void resume() override {}
  void finish() override {}
  void start_dying_animation() override {}
  void wait_for_dying() override {}
  void end_loop() override {}
  void flash(int, std::vector<Tint>) override {}
  void screen_dodge(int, Color3) override {}
  void set_opacity(int) override {}
  void set_recoil(std::vector<int>) override {}
  void set_entrance_counter(int) override {}
  BattleAnimation* partner() const override { return nullptr; }
  BattleAnimation* parent() override { return this; }
  // Null tells the caller that there is no such effect.
  std::unique_ptr<BattleAnimation> get_effect(std::string_view, bool, std::optional<std::string_view>) override {
    return nullptr;
  }
  // The effect arrives by value and is destroyed when the call ends, so a test must not keep a raw
  // pointer to it.
  void add_effect(std::unique_ptr<BattleAnimation>, std::optional<std::string_view>) override {}
  void add_under_effect(std::unique_ptr<BattleAnimation>) override {}
  void clear_all_effects() override {}
  bool effect_playing() const override { return false; }
  void reset_unit() override {}

 private:
  std::string pose_;
};

}  // namespace qv::test
