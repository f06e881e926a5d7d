#pragma once
// TradeState ("trade"): two units' inventories side by side on the battle
// map. The player picks an entry (an item or an empty slot) and then a
// second; the two swap when the trade rule allows it, and every swap marks
// the initiator as having traded. BACK drops a pick, or leaves the screen
// and the targeting below it. The event and preparation trades derive
// from it and change how the screen is left and what a swap marks.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class GameState;
class ItemObject;
class UnitObject;

namespace menus {
class Trade;
struct TradeHand;
}  // namespace menus

class TradeState : public MapState {
 public:
  TradeState(std::string name, GameContext& context);
  ~TradeState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::Trade* menu() const { return menu_.get(); }

 protected:
  // After a completed swap.
  virtual void has_traded();
  // Leaving the screen.
  virtual void back();
  void make_menu(std::shared_ptr<UnitObject> initiator, std::shared_ptr<UnitObject> partner);
  std::shared_ptr<UnitObject> unit_from_memory(std::string_view key) const;

  GameContext& game_context_;
  std::shared_ptr<UnitObject> initiator_;
  std::shared_ptr<UnitObject> partner_;
  std::unique_ptr<menus::Trade> menu_;

 private:
  void do_trade();
  // The entry at a place of the hand and its owner.
  std::shared_ptr<ItemObject> entry_at(const menus::TradeHand& hand) const;
  const std::shared_ptr<UnitObject>& owner_of(const menus::TradeHand& hand) const;
};

}  // namespace qv
