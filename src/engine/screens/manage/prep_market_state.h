#pragma once
// PrepMarketState ("prep_market"): the market of the preparation and the
// base. The unit ("current_unit") buys from the game's `market_items` and
// sells any of the party's tradeable items or the convoy's. A Buy/Sell
// choice picks which list is shown and, on SELECT, which takes input;
// bought items go to the unit, or to the convoy when it has no room. Money
// and the item moves change directly (outside the action log); the money
// record goes through the runner.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/graphics/widgets/pop_up_display.h"

namespace qv {

class GameContext;
class GameState;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Choice;
class Market;
}  // namespace menus

// Whether the Buy/Sell choice takes input ("free") or one of the lists
// does. The texts are what tests read.
enum class MarketStep : std::uint8_t { free, buy, sell };
std::string_view to_text(MarketStep step);

class PrepMarketState final : public State {
 public:
  PrepMarketState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepMarketState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Both lists made again: the party's items to sell, the stock left, the
  // prices the money still covers.
  void update_options();

  // "free" (the choice takes input), "buy" or "sell".
  std::string_view market_state() const { return to_text(step_); }
  menus::Market* buy_menu() const { return buy_menu_.get(); }
  menus::Market* sell_menu() const { return sell_menu_.get(); }
  menus::Market* display_menu() const { return display_menu_; }
  menus::Choice* choice_menu() const { return choice_menu_.get(); }

 private:
  GameState& game_state() const;
  void move(bool first_push);
  void select();
  // SELECT on the choice: its list takes input.
  void open_list();
  void back();
  void buy();
  void sell();
  // The coin sound, the money changed by `amount`, its record and pop-up.
  void exchange(int amount);

  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<menus::Market> sell_menu_;
  std::unique_ptr<menus::Market> buy_menu_;
  std::unique_ptr<menus::Choice> choice_menu_;
  menus::Market* display_menu_ = nullptr;
  // The list taking input; null while the choice does.
  menus::Market* menu_ = nullptr;
  MarketStep step_ = MarketStep::free;
  widgets::PopUpDisplay money_counter_disp_{{66, 120}};
};

}  // namespace qv
