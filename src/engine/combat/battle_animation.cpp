/*
 * Keeps one current animation maker in a slot of the model seams, and puts a do-nothing maker
 * there when it is empty, so callers need no null check on the maker itself.
 */
#include "engine/combat/battle_animation.h"

#include <array>
#include <utility>

#include "engine/game/model_seams.h"

namespace qv {

namespace {

class NoBattleAnimations final : public BattleAnimationMaker {
 public:
  std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation&, const std::string&, const Palette&,
                                                   UnitObject*, ItemObject*) override {
    return nullptr;
  }
  std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject&, ItemObject*, int, const Klass*, bool, bool,
                                                   bool) override {
    return nullptr;
  }
  void set_battle_anim_speed(double) override {}
};

std::unique_ptr<BattleAnimationMaker>& installed() {
  std::unique_ptr<BattleAnimationMaker>& maker = model_seams().battle_animation_maker;
  if (!maker) maker = std::make_unique<NoBattleAnimations>();
  return maker;
}

}  // namespace

std::string_view to_text(BattleAnimState state) {
  static constexpr std::array<std::string_view, 5> kBattleAnimStateTexts = {"inert", "run", "wait", "dying",
                                                                            "leaving"};
  // The state's value is the index: leaving is 4, so five texts are needed. A state appended after
  // leaving must replace it in this check.
  static_assert(kBattleAnimStateTexts.size() == static_cast<std::size_t>(BattleAnimState::leaving) + 1,
                "one text per state");
  return kBattleAnimStateTexts[static_cast<std::size_t>(state)];
}

void install_battle_animation_maker(std::unique_ptr<BattleAnimationMaker> maker) {
  // Assigning destroys the previous maker, so a reference obtained earlier from
  // battle_animation_maker() must not be used afterwards.
  installed() = maker ? std::move(maker) : std::make_unique<NoBattleAnimations>();
}

BattleAnimationMaker& battle_animation_maker() { return *installed(); }

}  // namespace qv
