/*
 * Runs a shop with two lists, one of wares and one of goods to sell, behind a small choice menu.
 * `step_` says who has the input, `menu_` points to the list that has it (null for the choice),
 * and `display_menu_` to the list on show; `open_list` and `back` change the first two together.
 * Input goes through `move` first, then SELECT leads to `open_list`, `buy` or `sell`. A completed
 * deal passes through `exchange` for the money, then moves the item, then calls `update_options`
 * so that the lists match the new state.
 */
#include "engine/screens/manage/prep_market_state.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/convoy_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr engine::Point kListAt{76, 40};
constexpr engine::Point kChoiceAt{20, 24};
constexpr engine::Point kFundsAt{10, 136};
constexpr engine::Point kMoneyEnd{61, 140};

// One fresh item per nid the market lists (nids of no item are left out).
// The goods belong to no one until bought: the owner line reads "---" and
// prices are the shop's own.
std::vector<menus::ItemPtr> wares_of(GameState& g, const UnitObject* unit) {
  // The stock is not looked at here, so a sold-out nid still gets its ware; `buy` is where it is
  // refused.
  std::vector<menus::ItemPtr> wares;
  for (const auto& [nid, stock] : g.market_items)
    if (menus::ItemPtr ware = create_item(unit, nid, false, nullptr, false)) wares.push_back(std::move(ware));
  return wares;
}

// A refused purchase says why in a banner over the market.
void refuse(GameContext& context, std::string text) {
  context.sound().play_sfx("Select 4");
  context.game_state().alerts.push_back(Value::make_record("Custom", Value::dict({{"text", Value(std::move(text))}})));
  context.state().change("alert");
}

// Compares pointers, not nids: another copy of the same kind of item does not count.
bool holds(const std::vector<menus::ItemPtr>& items, const menus::ItemPtr& item) {
  return std::ranges::find(items, item) != items.end();
}

}  // namespace

std::string_view to_text(MarketStep step) {
  static constexpr std::array<std::string_view, 3> kMarketStepTexts = {"free", "buy", "sell"};
  // Counts on `sell` being the last step: its value 2 plus 1 equals the three texts. A step added
  // before it without a text stops the build; one added after it needs this line changed too.
  static_assert(kMarketStepTexts.size() == static_cast<std::size_t>(MarketStep::sell) + 1, "one text per step");
  return kMarketStepTexts[static_cast<std::size_t>(step)];
}

PrepMarketState::PrepMarketState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), game_context_(context), objects_(objects) {}

PrepMarketState::~PrepMarketState() = default;

GameState& PrepMarketState::game_state() const { return game_context_.game_state(); }

HookResult PrepMarketState::start() {
  GameState& g = game_state();
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("prep_bg");
  unit_ = unit_from_memory(g, "current_unit");
  if (!unit_) {
    context().state().back();
    return HookResult::None;
  }
  sell_menu_ = std::make_unique<menus::Market>(g, unit_, std::vector<menus::ItemPtr>{}, kListAt, std::string("sell"));
  // A negative stock means unlimited. Stocks of -1 and 3 make `limited` true; -1 and -1 leave it
  // false.
  const bool limited = std::ranges::any_of(g.market_items, [](const auto& entry) { return entry.second >= 0; });
  buy_menu_ = std::make_unique<menus::Market>(g, unit_, wares_of(g, unit_.get()), kListAt, std::string("buy"), limited);
  sell_menu_->set_takes_input(false);
  buy_menu_->set_takes_input(false);
  // `display_menu_` and `menu_` point to lists owned by this state, so both are set again when
  // `start` remakes the lists.
  display_menu_ = buy_menu_.get();
  choice_menu_ = std::make_unique<menus::Choice>(g, unit_, text_values({"Buy", "Sell"}),
                                                 menus::MenuPlacement::at(kChoiceAt.x, kChoiceAt.y),
                                                 std::string("menu_bg_brown"));
  choice_menu_->gem = menus::Gem::NONE;
  menu_ = nullptr;
  step_ = MarketStep::free;
  money_counter_disp_ = widgets::PopUpDisplay({66, 120});
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PrepMarketState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

void PrepMarketState::update_options() {
  if (sell_menu_) sell_menu_->update_options();
  if (buy_menu_) buy_menu_->update_options();
}

HookResult PrepMarketState::take_input(std::string_view event) {
  if (!choice_menu_) return HookResult::None;
  // Movement comes before the event, so a SELECT in the same call acts on the row just reached.
  move(fluid_.update());
  if (event == "SELECT") {
    select();
  } else if (event == "BACK") {
    back();
  } else if (event == "INFO" && menu_) {
    menu_->toggle_info();
    game_context_.sound().play_sfx(menu_->info_flag() ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

// Up and down go to whichever menu has the input, left and right to the list on show even while
// the choice has it. In the free step the list on show follows the choice's cursor, with row 0 for
// buying.
void PrepMarketState::move(bool first_push) {
  if (menu_) menu_->handle_mouse();
  else choice_menu_->handle_mouse();
  for (const std::string& direction : fluid_.get_directions()) {
    if (direction == "DOWN" || direction == "UP") {
      const bool down = direction == "DOWN";
      const bool moved = menu_ ? (down ? menu_->move_down(first_push) : menu_->move_up(first_push))
                               : (down ? choice_menu_->move_down(first_push) : choice_menu_->move_up(first_push));
      if (moved) game_context_.sound().play_sfx("Select 6");
    } else {
      game_context_.sound().play_sfx("TradeRight");
      if (direction == "LEFT") display_menu_->move_left(first_push);
      else display_menu_->move_right(first_push);
    }
  }
  if (step_ == MarketStep::free) display_menu_ = choice_menu_->get_current_index() == 0 ? buy_menu_.get() : sell_menu_.get();
}

void PrepMarketState::select() {
  switch (step_) {
    case MarketStep::free: open_list(); break;
    case MarketStep::buy: buy(); break;
    case MarketStep::sell: sell(); break;
  }
}

void PrepMarketState::open_list() {
  const bool buying = choice_menu_->get_current_index() == 0;
  menu_ = buying ? buy_menu_.get() : sell_menu_.get();
  display_menu_ = menu_;
  menu_->set_takes_input(true);
  step_ = buying ? MarketStep::buy : MarketStep::sell;
}

// Steps out one level at a time: an open info box closes first, then the list gives the input back
// to the choice, and from the choice the screen is left. `display_menu_` is not touched, so the
// list stays on show.
void PrepMarketState::back() {
  if (!menu_) {
    game_context_.sound().play_sfx("Select 4");
    context().state().change("transition_pop");
    return;
  }
  if (menu_->info_flag()) {
    menu_->toggle_info();
    game_context_.sound().play_sfx("Info Out");
    return;
  }
  game_context_.sound().play_sfx("Select 4");
  menu_->set_takes_input(false);
  menu_ = nullptr;
  step_ = MarketStep::free;
}

// `amount` is signed: with 1000 in hand, a purchase at 300 passes -300 and leaves 700, and the
// record and the pop-up carry the same -300. With no current party the record holds an empty value
// in its place.
void PrepMarketState::exchange(int amount) {
  GameState& g = game_state();
  game_context_.sound().play_sfx("GoldExchange");
  g.set_money(g.get_money() + amount);
  const std::optional<NID> party = g.current_party();
  action::apply(std::make_shared<UpdateRecords>(
      "money", Value::tuple({party ? Value(*party) : Value(), Value(static_cast<std::int64_t>(amount))})));
  money_counter_disp_.start(amount);
}

// The tests that can refuse come before `exchange`, so a refused purchase costs nothing. A price
// equal to the money passes, since 500 - 500 is not below 0, and a negative stock passes because
// only 0 counts as sold out.
void PrepMarketState::buy() {
  GameState& g = game_state();
  const menus::ItemPtr ware = buy_menu_->get_current();
  const int price = ware ? buy_price(unit_.get(), *ware) : 0;
  if (ware && buy_menu_->get_stock() == 0) return refuse(game_context_, "Out of stock!");
  if (ware && g.get_money() - price < 0) return refuse(game_context_, "Not enough money!");
  // The buyer gets a new item; the ware itself stays in the list and can be bought again.
  menus::ItemPtr item = ware ? create_item(unit_.get(), ware->nid) : nullptr;
  if (!item) {
    game_context_.sound().play_sfx("Select 4");
    return;
  }
  exchange(-price);
  // The list is told apart from `market_items`, so the two counts have to go down together.
  buy_menu_->decrement_stock();
  // An unlimited (negative) stock goes on falling and stays unlimited.
  if (const int* left = g.market_items.find(item->nid)) g.market_items.set(item->nid, *left - 1);
  g.register_item(item);
  if (!inventory_full(*unit_, *item)) std::make_shared<GiveItem>(unit_, item)->apply(g);
  else std::make_shared<PutItemInConvoy>(item)->apply(g);
  update_options();
}

void PrepMarketState::sell() {
  GameState& g = game_state();
  const menus::ItemPtr item = sell_menu_->get_current();
  const int price = item ? sell_price(unit_.get(), *item) : 0;
  // The item must be where the list found it, so that no money changes
  // hands for an item that stays.
  const std::shared_ptr<UnitObject> owner = item && item->owner_nid ? g.get_unit(*item->owner_nid) : nullptr;
  // An item that names an owner must be among that unit's items, one that names none must be in
  // the convoy. An owner that cannot be found fails the test, so beyond it a null `owner` means
  // the item lies in the convoy. A price of 0 is refused as well.
  const bool in_place =
      item && (item->owner_nid ? owner && holds(owner->items, item) : holds(g.get_convoy_inventory(), item));
  if (price == 0 || !in_place) {
    game_context_.sound().play_sfx("Select 4");
    return;
  }
  exchange(price);
  if (owner) std::make_shared<RemoveItem>(owner, item)->apply(g);
  else std::make_shared<RemoveItemFromConvoy>(item)->apply(g);
  update_options();
}

HookResult PrepMarketState::update() {
  if (choice_menu_) choice_menu_->update();
  if (display_menu_) display_menu_->update();
  return HookResult::None;
}

Surface PrepMarketState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (choice_menu_) choice_menu_->draw(surface);
  if (display_menu_) display_menu_->draw(surface);
  if (const Surface funds = game_context_.services().sprites().get("funds_display")) engine::blit(surface, funds, kFundsAt);
  render_text(surface, {"text-blue"}, {std::to_string(game_state().get_money())}, {}, kMoneyEnd, HAlignment::RIGHT);
  money_counter_disp_.draw(surface);
  // Drawn last so that the info box lies over the funds and the pop-up.
  if (display_menu_) display_menu_->draw_info(surface);
  return surface;
}

}  // namespace qv
