#pragma once
// ItemDiscardState ("item_discard"): a unit holds more than it may carry;
// the player picks an item to send to the convoy (storage) or to throw
// away (discard) until the inventory fits. Items that may not go are
// greyed. When such locked items alone are over a limit, they go by
// themselves, the last first, each with its banner, until they fit.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class GameState;
class ItemObject;
class Pennant;
class UnitObject;

namespace menus {
class Choice;
}

enum class ItemDiscardMode { DISCARD = 1, STORAGE = 2 };

class ItemDiscardState final : public MapState {
 public:
  ItemDiscardState(std::string name, GameContext& context);
  ~ItemDiscardState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  ItemDiscardMode mode() const { return mode_; }
  const Pennant* pennant() const { return pennant_.get(); }
  menus::Choice* menu() const { return menu_.get(); }

 private:
  bool locked(ItemObject& item) const;
  // Takes away the last locked item of a kind whose locked items alone
  // exceed its limit; answers whether one went.
  bool remove_locked_overflow(GameState& g);
  std::vector<bool> lock_flags() const;

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<ItemObject> new_item_;
  bool force_give_ = false;
  ItemDiscardMode mode_ = ItemDiscardMode::DISCARD;
  std::shared_ptr<menus::Choice> menu_;
  std::unique_ptr<Pennant> pennant_;
};

}  // namespace qv
