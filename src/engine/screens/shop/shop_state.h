#pragma once
// ShopState ("shop"): the shopkeeper screen the `shop` command opens. A
// portrait and a speech line over the rune backdrop, the party's money, a
// Buy/Sell choice, the wares with prices (and the stock left) and the
// visiting unit's tradeable items with sale prices. Money, records, the
// purchase counters, items and turn flags change only through actions;
// the stock shown lives in the screen. A preview shop only shows its
// wares. Leaving pops the screen and lets the paused event go on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/graphics/widgets/pop_up_display.h"
#include "engine/platform/surface.h"
#include "engine/screens/shop/shop_speech.h"

namespace qv {

class DialogBox;
class GameContext;
class GameState;
class ItemObject;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Choice;
class Shop;
class Simple;
}  // namespace menus

// Where the shopkeeper screen stands: the opening line, the Buy/Sell
// choice, a list taking input, the parting line, or a preview's wares. The
// texts are what tests read.
enum class ShopStep : std::uint8_t { open, choice, buy, sell, close, preview };
std::string_view to_text(ShopStep step);

class ShopState : public State {
 public:
  ShopState(std::string name, GameContext& context, MemoryObjects& objects);
  ~ShopState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // "open", "choice", "buy", "sell", "preview" or "close".
  std::string_view shop_phase() const { return to_text(step_); }
  // The text of the speech box shown now.
  const std::string& speech() const;
  const ShopSpeech& speech_keys() const { return keys_; }
  menus::Shop* buy_menu() const { return buy_menu_.get(); }
  menus::Shop* sell_menu() const { return sell_menu_.get(); }
  menus::Choice* choice_menu() const { return choice_menu_.get(); }

 protected:
  GameState& game_state() const;
  // Replaces the speech box with the translated, evaluated line of `key`.
  void say(const std::string& key);
  bool speech_complete() const;
  // Moves the menu taking input by the held directions.
  void move_menu(menus::Simple& menu);
  // INFO, or BACK/SELECT while the help box shows: toggles the box.
  void toggle_help(menus::Simple& menu);
  // Pays `price` (negative: receives) for the unit: HasTraded, the coin
  // sound, the money and its record, the pop-up.
  void trade_money(int price);
  // The backdrop, message window, speech, portrait, money and pop-up.
  void _draw(Surface& surf);
  void make_common();

  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<PanoramaBackground> bg_;
  Surface portrait_;
  Surface message_bg_;
  Surface money_bg_;  // 10% translucent
  std::unique_ptr<DialogBox> current_msg_;
  widgets::PopUpDisplay money_counter_disp_{{223, 32}};
  ShopSpeech keys_;

 private:
  void select();
  void back();
  // SELECT in each step.
  void select_open();
  void select_choice();
  void select_close();
  void select_preview();
  // BACK from a list: the help box hides first, else the choice again.
  void back_to_choice();
  // The parting line; the next SELECT or BACK leaves.
  void start_closing();
  // Whether INFO toggles the help box of the list taking input now.
  bool browsing() const;
  void buy();
  void sell();
  void leave();
  void refresh_sell_menu();

  std::string shop_id_;
  std::string flavor_;
  ShopStep step_ = ShopStep::open;
  bool preview_ = false;
  bool has_stock_ = false;
  std::shared_ptr<menus::Shop> sell_menu_;
  std::shared_ptr<menus::Shop> buy_menu_;
  std::shared_ptr<menus::Choice> choice_menu_;
  menus::Simple* menu_ = nullptr;  // the menu taking input, if any
};

}  // namespace qv
