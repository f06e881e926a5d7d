/*
 * Runs a shop visit as a small state machine. start() reads the shop's entries from the game
 * memory, builds the menus and the opening line, then hands over to a transition. step_ decides
 * what SELECT and BACK mean, while menu_ points at the menu that receives directions and is null
 * during the opening and parting lines; the two must change together. buy() and sell() do their
 * checks first, then pass money through trade_money() and items through actions, and refresh the
 * sell list. leave() pops the screen and, if the unit has traded, marks it as having attacked.
 */
#include "engine/screens/shop/shop_state.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/inventory_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr int kShopRowsShown = 5;
constexpr Point kSpeechAt{60, 8};
constexpr int kSpeechWidth = 176;
// Narrower than the speech box by 16 pixels, so the text keeps clear of its edges.
constexpr int kSpeechTextWidth = 160;

const std::string& shop_line(const ShopSpeech& keys, ShopLine which) { return keys[static_cast<std::size_t>(which)]; }

// The column headings over a buy list with stock, centred on their x.
struct Heading {
  std::string_view text;
  int x;
};
constexpr std::array<Heading, 4> kStockHeadings = {{{"Item", 80}, {"Uses", 128}, {"Stock", 156}, {"Price", 186}}};

// The ware list with stock: the "shop_stock" memory entry when it is a
// non-empty list (anything but a whole number counts as unlimited).
std::optional<std::vector<int>> stock_from(const Value& memory) {
  // A list of 3, "x", 0 becomes 3, -1, 0. The -1 passes the test in buy(), which refuses a ware at
  // exactly 0. A missing or empty list gives no value at all, which also switches off the stock
  // headings.
  const Value* held = memory.find_text("shop_stock");
  if (!held || !held->is_sequence() || held->items().empty()) return std::nullopt;
  std::vector<int> stock;
  for (const Value& entry : held->items()) stock.push_back(entry.is_int() ? static_cast<int>(entry.as_int()) : -1);
  return stock;
}

// A missing entry and one that is not text both read as "", so a shop without a flavour needs no
// special entry in memory.
std::string memory_text(const Value& memory, std::string_view key) {
  const Value* held = memory.find_text(key);
  return held && held->is_string() ? held->as_string() : std::string();
}

void configure_list(menus::Shop& menu) {
  menu.set_limit(kShopRowsShown);
  menu.set_hard_limit(true);
  menu.gem = menus::Gem::SMALL;
  menu.shimmer = 0;
}

}  // namespace

std::string_view to_text(ShopStep step) {
  // The texts must stand in the order of ShopStep because the step is the index. The assertion
  // catches a missing text, not two that are swapped.
  static constexpr std::array<std::string_view, 6> kShopStepTexts = {"open", "choice", "buy", "sell", "close", "preview"};
  static_assert(kShopStepTexts.size() == static_cast<std::size_t>(ShopStep::preview) + 1, "one text per step");
  return kShopStepTexts[static_cast<std::size_t>(step)];
}

ShopState::ShopState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), game_context_(context), objects_(objects) {}

ShopState::~ShopState() = default;

GameState& ShopState::game_state() const { return game_context_.game_state(); }

const std::string& ShopState::speech() const {
  // The function returns a reference, so the empty text needs a static string that outlives the
  // call.
  static const std::string kNone;
  return current_msg_ ? current_msg_->plain_text() : kNone;
}

// Builds the surfaces that _draw() uses. A missing backdrop or money sprite leaves its member as
// it was, and _draw() skips whatever is null.
void ShopState::make_common() {
  message_bg_ = create_base_surf(248, 48, "menu_bg_clear");
  if (std::shared_ptr<Panorama> panorama = game_context_.services().resources().panoramas.get_shared("rune_background"))
    bg_ = std::make_shared<PanoramaBackground>(std::move(panorama));
  money_counter_disp_ = widgets::PopUpDisplay({223, 32});
  if (const Surface money_bg = game_context_.services().sprites().get("money_bg")) money_bg_ = image_mods::make_translucent(money_bg, 0.1);
}

HookResult ShopState::start() {
  GameState& g = game_state();
  const Value& memory = g.memory();
  shop_id_ = memory_text(memory, "shop_id");
  unit_ = unit_from_memory(g, "current_unit");
  flavor_ = memory_text(memory, "shop_flavor");
  // The entry may be absent, which counts as a normal shop.
  const Value* preview = memory.find_text("preview");
  preview_ = preview && preview->truthy();
  portrait_ = game_context_.services().sprites().get(flavor_.empty() ? std::string("armory_portrait") : flavor_ + "_portrait");
  keys_ = shop_speech_keys(flavor_, game_context_.services().database().translations);

  const std::shared_ptr<ItemList> wares = objects_.get<ItemList>("shop_items");
  const std::optional<std::vector<int>> stock = stock_from(memory);
  has_stock_ = stock.has_value();
  // A preview has no sell list, so sell_menu_ stays null there; draw() and refresh_sell_menu()
  // test for that.
  if (!preview_) {
    const ItemList tradeable = unit_ ? get_all_tradeable_items(*unit_) : ItemList();
    sell_menu_ = std::make_shared<menus::Shop>(g, unit_, object_values(tradeable), menus::MenuPlacement::at(44, 68), "sell");
    configure_list(*sell_menu_);
    sell_menu_->update_options();
    sell_menu_->set_takes_input(false);
  }
  const MenuValues ware_values = wares ? object_values(*wares) : MenuValues();
  // With stock the list starts 4 pixels lower, at y 72 instead of 68, which leaves room for the
  // headings drawn at y 64.
  buy_menu_ = std::make_shared<menus::Shop>(g, unit_, ware_values,
                                            has_stock_ ? menus::MenuPlacement::at(36, 72) : menus::MenuPlacement::at(44, 68),
                                            "buy", std::string("menu_bg_base"), stock);
  configure_list(*buy_menu_);
  buy_menu_->update_options();
  // The list can be seen from the opening line on but takes no input until select_open() or
  // select_choice() hands it over.
  buy_menu_->set_takes_input(false);
  choice_menu_ = std::make_shared<menus::Choice>(g, unit_, text_values({"Buy", "Sell"}), menus::MenuPlacement::at(120, 32),
                                                 std::nullopt);
  choice_menu_->set_horizontal(true);
  choice_menu_->set_highlight(false);
  for (int i = 0; i < choice_menu_->num_options(); ++i) choice_menu_->option(i).font = "convo-white";

  // menu_ does not own its menu, so it is cleared once the menus have been rebuilt. While it is
  // null, directions and INFO do nothing.
  menu_ = nullptr;
  step_ = ShopStep::open;
  // keys_ must be filled by now, since the line is looked up there.
  say(shop_line(keys_, preview_ ? ShopLine::preview : ShopLine::opener));
  make_common();
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult ShopState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

// Each call builds a new dialog, so a line still being typed out is dropped and speech_complete()
// starts over with the new one. The key is translated first and any commands in the text are
// evaluated before the box is laid out.
void ShopState::say(const std::string& key) {
  SpeakStyle style;
  style.font_type = "convo";
  style.font_color = "white";
  style.width = kSpeechTextWidth;
  style.draw_cursor = false;
  current_msg_ = dialog_from_style(style, translate_and_text_evaluate(key), kSpeechWidth);
  current_msg_->set_position(kSpeechAt);
}

bool ShopState::speech_complete() const { return !current_msg_ || current_msg_->is_done_or_wait(); }

// RIGHT counts as DOWN and LEFT as UP, so the same code serves the horizontal Buy/Sell choice and
// the vertical lists. If opposite directions are due together, DOWN or RIGHT wins. The sound plays
// when the menu reports a move, so a push that changes nothing stays silent.
void ShopState::move_menu(menus::Simple& menu) {
  const bool first_push = fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  menu.handle_mouse();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };
  bool moved = false;
  if (due("DOWN") || due("RIGHT")) moved = menu.move_down(first_push);
  else if (due("UP") || due("LEFT")) moved = menu.move_up(first_push);
  if (moved) game_context_.sound().play_sfx("Select 6");
}

void ShopState::toggle_help(menus::Simple& menu) {
  // The sound is picked before the toggle because info_flag still tells the old state: a box that
  // is showing now is about to close.
  game_context_.sound().play_sfx(menu.info_flag ? "Info Out" : "Info In");
  menu.toggle_info();
}

HookResult ShopState::take_input(std::string_view event) {
  // Movement comes before the event, so a SELECT arriving together with a direction acts on the
  // row just reached.
  if (menu_) move_menu(*menu_);
  if (event == "SELECT") select();
  else if (event == "BACK") back();
  else if (event == "INFO" && menu_ && browsing()) toggle_help(*menu_);
  return HookResult::None;
}

bool ShopState::browsing() const {
  return step_ == ShopStep::buy || step_ == ShopStep::sell || step_ == ShopStep::preview;
}

void ShopState::select() {
  switch (step_) {
    case ShopStep::open: select_open(); break;
    case ShopStep::choice: select_choice(); break;
    case ShopStep::buy: buy(); break;
    case ShopStep::sell: sell(); break;
    case ShopStep::close: select_close(); break;
    case ShopStep::preview: select_preview(); break;
  }
}

// BACK during the opening or parting line leaves at once, without waiting for the text. From the
// choice it goes through the parting line first. In a preview it does the same as SELECT.
void ShopState::back() {
  switch (step_) {
    case ShopStep::open:
    case ShopStep::close:
      game_context_.sound().play_sfx("Select 4");
      leave();
      break;
    case ShopStep::choice:
      game_context_.sound().play_sfx("Select 4");
      start_closing();
      break;
    case ShopStep::buy:
    case ShopStep::sell: back_to_choice(); break;
    case ShopStep::preview: select_preview(); break;
  }
}

void ShopState::select_open() {
  game_context_.sound().play_sfx("Select 1");
  // The first SELECT hurries the text along; the step moves on only if the line is then complete,
  // otherwise another SELECT is needed.
  if (current_msg_) current_msg_->warp_speed();
  if (!speech_complete()) return;
  if (preview_) {
    step_ = ShopStep::preview;
    menu_ = buy_menu_.get();
  } else {
    step_ = ShopStep::choice;
    menu_ = choice_menu_.get();
  }
  menu_->set_takes_input(true);
}

// Sell is entered only when the unit has something tradeable. Without a unit or such an item the
// step stays at the choice, though the sound has played.
void ShopState::select_choice() {
  game_context_.sound().play_sfx("Select 1");
  const MenuValue current = choice_menu_->get_current();
  if (current == MenuValue(std::string("Buy"))) {
    step_ = ShopStep::buy;
    say(shop_line(keys_, ShopLine::buy));
    menu_ = buy_menu_.get();
    menu_->set_takes_input(true);
  } else if (unit_ && !get_all_tradeable_items(*unit_).empty()) {
    step_ = ShopStep::sell;
    menu_ = sell_menu_.get();
    menu_->set_takes_input(true);
  }
}

void ShopState::select_close() {
  game_context_.sound().play_sfx("Select 1");
  if (speech_complete()) leave();
  else current_msg_->warp_speed();
}

void ShopState::select_preview() {
  // An open help box is closed first, and a further press starts the parting line.
  if (buy_menu_->info_flag) {
    toggle_help(*buy_menu_);
    return;
  }
  game_context_.sound().play_sfx("Select 4");
  start_closing();
}

void ShopState::start_closing() {
  step_ = ShopStep::close;
  menu_ = nullptr;
  say(shop_line(keys_, ShopLine::leave));
}

void ShopState::back_to_choice() {
  if (menu_ && menu_->info_flag) {
    toggle_help(*menu_);
    return;
  }
  game_context_.sound().play_sfx("Select 4");
  // The list stays visible behind the choice, so its input must be switched off before menu_ moves
  // away from it.
  if (menu_) menu_->set_takes_input(false);
  step_ = ShopStep::choice;
  menu_ = choice_menu_.get();
  say(shop_line(keys_, ShopLine::again));
}

// The sign flips once for the money, the record and the pop-up. A purchase at 500 passes 500 and
// gives -500 to all three; a sale at 300 passes -300 and gives 300. Without a current party the
// record holds an empty value in its place.
void ShopState::trade_money(int price) {
  GameState& g = game_state();
  if (unit_) action::apply(std::make_shared<HasTraded>(unit_));
  game_context_.sound().play_sfx("GoldExchange");
  const std::optional<NID> party = g.current_party();
  action::apply(std::make_shared<GainMoney>(party, -price));
  action::apply(std::make_shared<UpdateRecords>(
      "money", Value::tuple({party ? Value(*party) : Value(), Value(static_cast<std::int64_t>(-price))})));
  money_counter_disp_.start(-price);
}

void ShopState::buy() {
  const MenuValue current = buy_menu_->get_current();
  const auto* ware = std::get_if<std::shared_ptr<ItemObject>>(&current);
  if (!ware || !*ware) return;
  GameState& g = game_state();
  const int price = buy_price(unit_.get(), **ware);
  // The buyer gets a new item made from the ware's nid, so the ware itself stays in the list and
  // can be bought again.
  std::shared_ptr<ItemObject> item = create_item(unit_.get(), (*ware)->nid);
  const int stock = buy_menu_->get_stock();
  // Without a unit nothing fits, so such a purchase can go through only when the convoy is
  // available.
  const bool fits = item && unit_ && !inventory_full(*unit_, *item);
  const bool convoy = g.game_vars.get("_convoy").truthy();
  if (!item || g.get_money() - price < 0 || stock == 0 || (!fits && !convoy)) {
    game_context_.sound().play_sfx("Select 4");
    // The reasons are tested in this order, so a ware that is sold out and too dear gets the
    // sold-out line. Nothing has been paid or registered when this branch returns.
    if (stock == 0) say(shop_line(keys_, ShopLine::no_stock));
    else if (g.get_money() - price < 0) say(shop_line(keys_, ShopLine::no_money));
    else say(shop_line(keys_, ShopLine::max_inventory));
    return;
  }
  trade_money(price);
  // For shop "armory" and item "sword" the variable is "__shop_armory_sword". It counts purchases:
  // a value that is not a whole number is taken as 0, so the first purchase stores 1.
  const std::string counter = "__shop_" + shop_id_ + "_" + item->nid;
  const Value bought = g.game_vars.get(counter);
  action::apply(std::make_shared<SetGameVar>(g, counter, Value((bought.is_int() ? bought.as_int() : 0) + 1)));
  if (has_stock_) buy_menu_->decrement_stock();
  // The item is registered after the payment and before an action hands it to the unit or the
  // convoy, so refused purchases leave no item in the registry.
  g.register_item(item);
  if (fits) {
    action::apply(std::make_shared<GiveItem>(unit_, item));
    say(shop_line(keys_, ShopLine::buy_again));
  } else {
    action::apply(std::make_shared<PutItemInConvoy>(item));
    say(shop_line(keys_, ShopLine::convoy));
  }
  refresh_sell_menu();
}

void ShopState::sell() {
  const MenuValue current = sell_menu_->get_current();
  const auto* held = std::get_if<std::shared_ptr<ItemObject>>(&current);
  if (!held || !*held) {
    game_context_.sound().play_sfx("Select 4");
    return;
  }
  std::shared_ptr<ItemObject> item = *held;
  // An item without a value has no sale price, so it is turned down before any money moves.
  if (!item->has_component("value")) {
    game_context_.sound().play_sfx("Select 4");
    say(shop_line(keys_, ShopLine::no_value));
    return;
  }
  trade_money(-sell_price(unit_.get(), *item));
  action::apply(std::make_shared<RemoveItem>(unit_, item));
  say(shop_line(keys_, ShopLine::sell_again));
  refresh_sell_menu();
}

// The new options go into the existing menu object, so menu_ stays valid when a sale is made from
// this very list.
void ShopState::refresh_sell_menu() {
  if (!sell_menu_ || !unit_) return;
  sell_menu_->update_options(object_values(get_all_tradeable_items(*unit_)));
}

void ShopState::leave() {
  // The test reads the flag on the unit, which trade_money() sets. It must come before the pop.
  if (unit_ && unit_->has_traded()) action::apply(std::make_shared<HasAttacked>(unit_));
  context().state().change("transition_pop");
}

HookResult ShopState::update() {
  if (current_msg_) current_msg_->update();
  if (menu_) menu_->update();
  return HookResult::None;
}

void ShopState::_draw(Surface& surf) {
  // Later draws cover earlier ones: the portrait lies over the speech window, and the pop-up comes
  // last so that it stays on top of the money.
  if (bg_) bg_->draw(surf);
  if (message_bg_) engine::blit(surf, message_bg_, {-4, 8});
  if (current_msg_) current_msg_->draw(surf);
  if (portrait_) engine::blit(surf, portrait_, {3, 0});
  if (money_bg_) engine::blit(surf, money_bg_, {172, 48});
  render_text(surf, {"text-blue"}, {std::to_string(game_state().get_money())}, {}, {223, 48}, HAlignment::RIGHT);
  money_counter_disp_.draw(surf);
}

Surface ShopState::draw(Surface surface) {
  _draw(surface);
  // Index 1 is "Sell" in the choice, so moving onto it already shows the sale list before SELECT.
  // In the other steps, the opening and parting lines included, the wares are drawn.
  const bool selling =
      step_ == ShopStep::sell || (step_ == ShopStep::choice && choice_menu_->get_current_index() == 1);
  if (selling && sell_menu_) {
    sell_menu_->draw(surface);
  } else {
    buy_menu_->draw(surface);
    if (has_stock_)
      for (const Heading& heading : kStockHeadings)
        render_text(surface, {"text"}, {translate(heading.text)}, {"yellow"}, {heading.x, 64}, HAlignment::CENTER);
  }
  // The Buy/Sell choice appears once the line has been spoken in full.
  if (step_ == ShopStep::choice && speech_complete()) choice_menu_->draw(surface);
  return surface;
}

}  // namespace qv
