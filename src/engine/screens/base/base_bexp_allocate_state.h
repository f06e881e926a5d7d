#pragma once
// BaseBEXPAllocateState ("base_bexp_allocate"): spends the party's bonus
// experience on the unit under "current_unit". RIGHT buys one step,
// LEFT gives one back, UP buys up to the next level, DOWN drops what is
// pending; SELECT commits: the experience screen ("bonus_exp") runs above
// this one with the grant, the pool is set directly, and the screen stays
// open with the committed figures as its new start. BACK drops what is
// pending and fades back to the chooser.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/base/bexp_ledger.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Choice;
}

class BaseBEXPAllocateState final : public State {
 public:
  BaseBEXPAllocateState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseBEXPAllocateState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::shared_ptr<UnitObject>& unit() const { return unit_; }
  // The pending figures (null before start).
  const BexpLedger* ledger() const { return ledger_ ? &*ledger_ : nullptr; }

 private:
  void play(std::string_view sfx) const;
  // "Error" only on the first frame of a press, not while it repeats.
  void refuse(std::string_view direction) const;
  void commit();

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<menus::Choice> menu_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::optional<BexpLedger> ledger_;
  // The price is worked out again once the level-up above has been applied.
  bool reprice_on_begin_ = false;
};

}  // namespace qv
