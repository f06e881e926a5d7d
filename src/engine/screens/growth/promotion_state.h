#pragma once
// The screens that take a unit into another class.
//
// PromotionChoiceState ("promotion_choice") lists the classes the unit in
// "current_unit" may promote into, with each class's usable weapon types
// and description; the preview slides out and back whenever the cursor
// moves. SELECT asks "Change" or "Cancel"; "Change" hands the class to the
// scene through "next_class". BACK leaves only when the opener allowed it
// ("can_go_back"), taking back the use of the item that opened it
// ("combat_item"). ClassChangeChoiceState ("class_change_choice") is the
// same over the classes the unit may change to; with none left it plays
// "Error" and leaves.
//
// PromotionState ("promotion") and ClassChangeState ("class_change") are
// the scenes on the battle-animation stage: the unit's animation in its
// class plays the effect "Promotion1", then its animation in the next class
// plays "Promotion2". They hand the change itself to the experience
// screen, as a grant with this scene as its combat object, then fade out.
// Without battle animations of the unit in both classes the change is
// handed over at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class GameContext;
class BattleAnimation;
class ItemObject;
class MockCombat;
class PanoramaBackground;
class UnitObject;
namespace menus {
class Choice;
}

enum class ClassMove { promote, class_change };

class PromotionChoiceState : public MapState {
 public:
  static constexpr int kSlideMax = 120;
  static constexpr int kSlideStep = 8;

  PromotionChoiceState(std::string name, GameContext& context, ClassMove move = ClassMove::promote);
  ~PromotionChoiceState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::vector<NID>& class_options() const { return options_; }
  int slide_offset() const { return offset_; }
  const menus::Choice* menu() const { return menu_.get(); }
  const menus::Choice* child_menu() const { return child_menu_.get(); }
  const std::vector<std::string>& description_lines() const { return description_; }
  const std::vector<NID>& weapon_types(std::size_t option) const { return weapon_types_[option]; }

 private:
  std::vector<NID> find_options();
  void changed_option();
  void back();
  void proceed();

  GameContext& context_;
  ClassMove move_;
  bool can_go_back_ = false;
  std::shared_ptr<ItemObject> combat_item_;
  std::shared_ptr<UnitObject> unit_;
  std::vector<NID> options_;
  std::unique_ptr<menus::Choice> menu_;
  std::unique_ptr<menus::Choice> child_menu_;
  std::vector<std::vector<NID>> weapon_types_;
  Surface left_platform_;
  Surface right_platform_;
  int offset_ = kSlideMax;
  bool sliding_out_ = false;
  std::vector<std::string> description_;
  std::unique_ptr<PanoramaBackground> background_;
  bool started_ = false;
};

class ClassChangeChoiceState final : public PromotionChoiceState {
 public:
  ClassChangeChoiceState(std::string name, GameContext& context)
      : PromotionChoiceState(std::move(name), context, ClassMove::class_change) {}
};

class PromotionState : public State {
 public:
  static constexpr int kInitMs = 416;
  static constexpr int kWaitMs = 1667;
  static constexpr int kLeaveMs = 166;

  PromotionState(std::string name, GameContext& context, ClassMove move = ClassMove::promote);
  ~PromotionState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  std::string_view scene_state() const { return to_text(step_); }
  const std::optional<std::string>& song() const { return song_; }
  const MockCombat& host() const { return *host_; }
  const BattleAnimation* shown_animation() const { return shown_; }

 private:
  // Queues the class change for the experience screen and pushes it.
  void hand_to_exp_screen();
  // The scene's steps, in order; the text is what tests read.
  enum class Step : std::uint8_t { init, right, left, wait, level_up, leave, done };
  static std::string_view to_text(Step step);
  void set_state(Step step);
  // The old class's effect is over: the new class shows with its own.
  void show_new_class();
  // The scene has faded out: the screen goes, its song with it.
  HookResult leave();
  // Adds the shown animation's effect of that name for the pose "Attack";
  // false when it has none.
  bool start_effect(std::string_view effect_nid);
  // The animations drop the unit, so the cache may hand them to others.
  void release_animations();

  GameContext& context_;
  ClassMove move_;
  std::shared_ptr<MockCombat> host_;
  std::optional<std::string> song_;
  std::shared_ptr<UnitObject> unit_;
  Surface left_platform_;
  Surface right_platform_;
  Surface name_tag_;
  Surface interface_;  // the host's interface surface as drawn this frame
  // The unit in its class (shown first, on the right) and in the next one.
  std::shared_ptr<BattleAnimation> old_anim_;
  std::shared_ptr<BattleAnimation> new_anim_;
  BattleAnimation* shown_ = nullptr;
  Step step_ = Step::init;
  std::int64_t last_update_ = 0;
};

class ClassChangeState final : public PromotionState {
 public:
  ClassChangeState(std::string name, GameContext& context)
      : PromotionState(std::move(name), context, ClassMove::class_change) {}
};

}  // namespace qv
