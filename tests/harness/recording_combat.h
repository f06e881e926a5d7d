#pragma once
// RecordingCombat: a combat controller that keeps the calls the "combat"
// screen makes, in order, and finishes after a set number of updates. Its
// kind (arena, animated with a viewbox, the plain controller that shows
// the screen below) is set by the test; it draws one marker pixel.

#include <optional>
#include <string>
#include <vector>

#include "engine/combat/combat_controller.h"
#include "engine/platform/surface_ops.h"

namespace qv::test {

class RecordingCombat final : public CombatController {
 public:
  // Where `draw` marks the surface, and with what.
  static constexpr engine::Point kMark{239, 159};
  static constexpr engine::Color kMarkColour{1, 2, 3, 255};

  explicit RecordingCombat(std::string name = "combat", int updates_to_finish = 1)
      : name(std::move(name)), updates_to_finish(updates_to_finish) {}

  bool update() override {
    calls.push_back("update");
    return ++updates >= updates_to_finish;
  }
  void skip() override { calls.push_back("skip"); }
  void end_skip() override { calls.push_back("end_skip"); }
  bool arena_combat() const override { return arena; }
  void stop_arena() override { calls.push_back("stop_arena"); }
  bool animation_combat() const override { return animation; }
  std::optional<engine::Rect> viewbox() const override { return box; }
  bool shows_screen_below() const override { return screen_below; }
  void draw(Surface& surface) override {
    calls.push_back("draw");
    engine::fill(surface, kMarkColour, engine::Rect{kMark.x, kMark.y, 1, 1});
  }

  std::string name;
  int updates_to_finish;
  int updates = 0;
  bool arena = false;
  bool animation = false;
  bool screen_below = false;
  std::optional<engine::Rect> box;
  std::vector<std::string> calls;
};

}  // namespace qv::test
