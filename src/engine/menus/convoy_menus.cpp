/*
 * Builds the item pages from a sorted pool, tracks which list holds the cursor, and draws the
 * result. Items flow from item_pool through get_sorted_dict into build_pages, which makes one page
 * per entry of order, so menus and order share their indices. Two numbers steer the rest:
 * menu_index is the page shown, and selection_index is 0 for the inventory or 1 plus the page
 * index. Market supplies its own pool, pages and left/right moves but shares the sorting. Pages do
 * not follow the pool by themselves, so update_options has to run after items change.
 */
#include "engine/menus/convoy_menus.h"

#include <algorithm>
#include <tuple>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/core/input_manager.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv::menus {

namespace {

constexpr std::string_view DEFAULT_PAGE = "Default";
constexpr int ICON_RISE = 14;
constexpr engine::Point OWNER_BOX_AT{156, 0};
constexpr engine::Point OWNER_LINE_AT{160, 4};
constexpr engine::Point FACE_AT{18, 0};

bool contains(const engine::Rect& r, engine::Point p) {
  // Both edges count as inside: x 0 with w 16 also holds 16, so a point on the border of two rows
  // lies in both.
  return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

ItemPtr item_of(const Choice* menu) {
  if (!menu) return nullptr;
  const MenuValue value = menu->get_current();
  const ItemPtr* item = std::get_if<ItemPtr>(&value);
  return item ? *item : nullptr;
}

// Must run before menus is cleared, as the cursor rows live in the pages.
std::vector<int> page_indices(const std::vector<std::unique_ptr<Choice>>& pages) {
  std::vector<int> at;
  for (const auto& page : pages) at.push_back(page ? page->get_current_index() : 0);
  return at;
}

}  // namespace

// A type with either hide flag gets no page, and get_sorted_dict then leaves out its items.
std::vector<std::string> Convoy::convoy_order(const Database& database) {
  std::vector<std::string> shown;
  for (const auto& type : database.weapons)
    if (!type.hide_from_convoy && !type.hide_from_display) shown.push_back(type.nid);
  return shown;
}

// Makes no pages: a virtual call from here would run Convoy::build_pages even for a Market, so
// each public constructor builds its own. Members initialise in declaration order, so order has to
// use the parameter game (game_ comes later), and the arrow tests disp_value because value has
// been moved from. With corner.x 120 and no disp_value the right arrow lands at 120 + 112 - 4 =
// 228.
Convoy::Convoy(GameState& game, std::shared_ptr<UnitObject> owner, engine::Point corner, std::optional<std::string> value,
               MarketPages)
    : unit(std::move(owner)),
      topleft(corner),
      disp_value(std::move(value)),
      order(convoy_order(game.services().database())),
      game_(game),
      left_arrow_(widgets::ArrowDirection::LEFT, Point{corner.x - 4, corner.y - ICON_RISE}, 0.0),
      right_arrow_(widgets::ArrowDirection::RIGHT,
                   Point{corner.x + (disp_value ? 152 : 112) - 4, corner.y - ICON_RISE}, 0.5) {
  owner_box_ = image_mods::make_translucent(create_base_surf(96, 24, "menu_bg_base"), 0.4);
}

Convoy::Convoy(GameState& game, std::shared_ptr<UnitObject> owner, engine::Point corner, bool include_others)
    : Convoy(game, std::move(owner), corner, std::nullopt, MarketPages{}) {
  // Set before build_pages, because item_pool reads it.
  include_other_units = include_others;
  // The column is placed from its bottom: 5 items give h = 88 and a top of 160 - 88 - 4 = 68, so
  // top plus h is 156 for every count.
  const int h = 16 * static_cast<int>(game_.services().database().constants.total_items()) + 8;
  inventory = std::make_unique<Inventory>(game_, unit, MenuPlacement::at(12, 160 - h - 4));
  inventory->gem = Gem::NONE;
  inventory->shimmer = 2;
  build_pages();
  // The face: the portrait's top 96x68, mirrored.
  Surface canvas = engine::create_surface({96, 80}, true);
  const std::string portrait = unit->portrait_nid.value_or("");
  const std::string klass = unit->klass.value_or("");
  if (draw_portrait(canvas, {portrait, klass}, engine::Point{0, 0}))
    face_ = engine::flip_horiz(engine::copy_surface(canvas.view({0, 0, 96, 68})));
}

Convoy::~Convoy() = default;

std::vector<ItemPtr> Convoy::item_pool() const {
  std::vector<ItemPtr> pool = game_.get_convoy_inventory();
  if (!include_other_units) return pool;
  for (const auto& other : game_.get_units_in_party()) {
    // The unit's own items already stand in the inventory column and would otherwise appear twice.
    if (other == unit) continue;
    for (const ItemPtr& item : get_all_tradeable_items(*other)) pool.push_back(item);
  }
  return pool;
}

// Each type gets its entry up front, even if it stays empty, so that position i matches order[i].
// An item whose type (or "Default" for none) is not in order is left out.
std::vector<std::pair<std::string, std::vector<ItemPtr>>> Convoy::get_sorted_dict() const {
  std::vector<std::pair<std::string, std::vector<ItemPtr>>> pages;
  for (const std::string& type : order) pages.emplace_back(type, std::vector<ItemPtr>{});
  for (const ItemPtr& item : item_pool()) {
    const std::string type = item_system::weapon_type(unit.get(), item.get()).value_or(std::string(DEFAULT_PAGE));
    for (auto& [nid, items] : pages)
      if (nid == type) items.push_back(item);
  }
  UnitObject* owner = unit.get();
  // Tuples compare field by field and false sorts before true: an unowned item priced 900 comes
  // before an owned one priced 300. A missing price or sort value counts as 0.
  const auto key = [owner](const ItemPtr& item) {
    return std::make_tuple(item->owner_nid.has_value(), item_system::full_price(owner, item.get()).value_or(0),
                           item_system::sell_price(owner, item.get()).value_or(0), std::string_view(item->name),
                           item_system::special_sort(owner, item.get()).value_or(0));
  };
  // Stable, so items with equal keys keep their pool order.
  for (auto& [nid, items] : pages)
    std::stable_sort(items.begin(), items.end(), [&](const ItemPtr& a, const ItemPtr& b) { return key(a) < key(b); });
  return pages;
}

// Destroys the old pages, so a pointer obtained earlier from get_menu must not be used afterwards.
void Convoy::build_pages() {
  const std::vector<int> kept = page_indices(menus);
  menus.clear();
  for (auto& [nid, items] : get_sorted_dict()) {
    auto page = std::make_unique<Choice>(game_, unit, object_values(items), MenuPlacement::at(topleft.x, topleft.y),
                                         std::string("menu_bg_base"));
    page->set_limit(PAGE_ROWS);
    page->set_hard_limit(true);
    page->set_convoy(true);
    page->gem = Gem::NONE;
    page->shimmer = 2;
    page->set_takes_input(false);
    menus.push_back(std::move(page));
  }
  // The list may have shrunk: kept row 6 with 5 options becomes 4. The inner max keeps the upper
  // bound at 0 when there are no options.
  for (std::size_t i = 0; i < menus.size() && i < kept.size(); ++i)
    menus[i]->current_index = std::clamp(kept[i], 0, std::max(0, menus[i]->num_options() - 1));
  // The new pages all start with input off, so the one holding the cursor needs it turned on
  // again.
  if (selection_index > 0) activate(selection_index);
}

void Convoy::update_options() {
  if (inventory) inventory->update_options(object_values(unit->items));
  build_pages();
}

// Follows menu_index, not selection_index, so a page stays on show while the cursor is in the
// inventory.
Choice* Convoy::get_menu() const {
  if (menus.empty()) return nullptr;
  return menus[static_cast<std::size_t>(std::clamp(menu_index, 0, page_count() - 1))].get();
}

Choice* Convoy::active_list() const { return selection_index == 0 ? inventory.get() : get_menu(); }

ItemPtr Convoy::get_current() const { return item_of(active_list()); }
ItemPtr Convoy::get_convoy_current() const { return item_of(get_menu()); }
ItemPtr Convoy::get_inventory_current() const { return item_of(inventory.get()); }

int Convoy::get_current_index() const {
  const Choice* list = active_list();
  return list ? list->get_current_index() : 0;
}

int Convoy::get_scrolled_index() const {
  const Choice* page = get_menu();
  return page ? page->scroll : 0;
}

std::string Convoy::get_context() const { return selection_index == 0 ? "inventory" : "convoy"; }

// Switches every page off before turning the chosen one on, so one list at a time takes input.
// Selection 3 shows page 2; selection 0 leaves menu_index alone, which lets move_to_convoy return
// to the same page.
void Convoy::activate(int selection) {
  if (selection > 0 && menus.empty()) return;
  for (const auto& page : menus) page->set_takes_input(false);
  if (inventory) inventory->set_takes_input(selection == 0);
  selection_index = selection;
  if (selection > 0) {
    menu_index = std::clamp(selection - 1, 0, page_count() - 1);
    menus[static_cast<std::size_t>(menu_index)]->set_takes_input(true);
  }
}

void Convoy::move_to_inventory() {
  activate(0);
  locked = true;
}

// Returns to the page last shown. The lock then makes left and right wrap among the pages instead
// of passing through the inventory.
void Convoy::move_to_convoy() {
  activate(1 + menu_index);
  locked = true;
}

// Changes only the page shown; the cursor and the input flags stay as they are until move_right
// acts on goto_flag.
void Convoy::move_to_item_type(ItemObject& item) {
  if (menus.empty()) return;
  const std::optional<NID> type = item_system::weapon_type(unit.get(), &item);
  const std::string page = type.value_or(std::string(DEFAULT_PAGE));
  const auto at = std::find(order.begin(), order.end(), page);
  menu_index = at == order.end() ? page_count() - 1 : static_cast<int>(at - order.begin());
  goto_flag = true;
}

bool Convoy::move_down(bool first_push) {
  Choice* list = active_list();
  return list && list->move_down(first_push);
}

bool Convoy::move_up(bool first_push) {
  Choice* list = active_list();
  return list && list->move_up(first_push);
}

// With 3 pages and no lock, left presses from the inventory run 0, 3, 2, 1, 0. Leaving the
// inventory takes a first push, so a held key stops there. The arrow pulses only on a step between
// neighbouring pages.
bool Convoy::move_left(bool first_push) {
  if (menus.empty()) return false;
  if (selection_index == 0) {
    if (locked || !first_push) return false;
    activate(page_count());
    return true;
  }
  if (selection_index == 1) {
    activate(locked ? page_count() : 0);
    return true;
  }
  activate(selection_index - 1);
  left_arrow_.pulse();
  return true;
}

bool Convoy::move_right(bool first_push) {
  if (menus.empty()) return false;
  if (selection_index == 0) {
    if (locked || !first_push) return false;
    // After move_to_item_type this opens the page it picked instead of the first; the flag is used
    // up by the step.
    activate(goto_flag ? 1 + menu_index : 1);
    goto_flag = false;
    return true;
  }
  if (selection_index == page_count()) {
    activate(locked ? 1 : 0);
    return true;
  }
  activate(selection_index + 1);
  right_arrow_.pulse();
  return true;
}

void Convoy::draw_info(Surface& surf) {
  if (!info_flag_) return;
  if (Choice* list = active_list()) list->vert_draw_info(surf);
}

void Convoy::update() {
  if (Choice* page = get_menu()) page->update();
  if (inventory) inventory->update();
}

// Tests both the page and the inventory, whichever holds the cursor, and leaves selection_index
// alone. The scan goes on after a hit, so on a shared border the later row gets the last
// mouse_move.
bool Convoy::handle_mouse() {
  const std::optional<engine::Point> mouse = game_.services().input().get_mouse_position();
  if (!mouse) return false;
  bool over = false;
  for (Choice* list : {static_cast<Choice*>(get_menu()), static_cast<Choice*>(inventory.get())}) {
    if (!list) continue;
    for (const RowRect& row : list->get_rects()) {
      if (!contains(row.rect, *mouse)) continue;
      list->mouse_move(row.index);
      over = true;
    }
  }
  return over;
}

Surface& Convoy::draw(Surface& surf) {
  const Surface plate = game_.services().sprites().get("trade_name", "");
  if (plate) engine::blit(surf, plate, {-4, -1});
  render_text(surf, {"text"}, {unit->name.value_or(unit->nid)}, {""}, {24, 0}, HAlignment::CENTER);
  if (!disp_value && face_) engine::blit(surf, face_, FACE_AT);
  engine::blit(surf, owner_box_, OWNER_BOX_AT);

  if (!menus.empty()) {
    // With 8 pages and a width of 112 the step is 102 / 8 = 12.75, so icon 3 sits 3 + 38 pixels
    // right of topleft.x. Keeping the step fractional stops the rounding loss from adding up
    // across the row.
    const double spacing = static_cast<double>(page_width() - 10) / page_count();
    const auto icon_at = [&](int i) {
      return engine::Point{topleft.x + 3 + static_cast<int>(i * spacing), topleft.y - ICON_RISE};
    };
    const int active = selection_index == 0 ? -1 : menu_index;
    for (int i = 0; i < page_count(); ++i)
      if (i != active) draw_weapon(surf, order[static_cast<std::size_t>(i)], icon_at(i), true);
    // Drawn after the others so that an overlapping neighbour cannot cover it or its shine.
    if (active >= 0) {
      draw_weapon(surf, order[static_cast<std::size_t>(active)], icon_at(active));
      engine::blit(surf, game_.services().sprites().get("weapon_shine", ""), icon_at(active));
    }
  }
  if (Choice* page = get_menu()) page->draw(surf);
  if (inventory) inventory->draw(surf);

  draw_owner_line(surf);
  if (!menus.empty()) {
    left_arrow_.draw(surf);
    right_arrow_.draw(surf);
  }
  return surf;
}

// Falls back from the holder's name to its nid, then to the stored nid if no such unit is found.
// "---" also appears while takes_input is off.
void Convoy::draw_owner_line(Surface& surf) const {
  std::string owner_name = "---";
  if (const ItemPtr item = get_current(); item && item->owner_nid && takes_input) {
    const auto holder = game_.get_unit(*item->owner_nid);
    owner_name = holder ? holder->name.value_or(holder->nid) : *item->owner_nid;
  }
  render_text(surf, {"text"}, {"Owner: " + owner_name}, {""}, OWNER_LINE_AT);
}

// options and show_stock must be set before build_pages, which depends on both. The cursor then
// starts on the first page, as there is no inventory column here.
Market::Market(GameState& game, std::shared_ptr<UnitObject> owner, std::vector<ItemPtr> listed, engine::Point corner,
               std::optional<std::string> value, bool stock)
    : Convoy(game, std::move(owner), corner, std::move(value), MarketPages{}),
      options(std::move(listed)),
      show_stock(stock) {
  build_pages();
  activate(1);
}

// Unlike the Convoy pool, the party fallback includes the unit's own items, since no inventory
// column shows them, and include_other_units is not consulted.
std::vector<ItemPtr> Market::item_pool() const {
  if (!options.empty()) return options;
  std::vector<ItemPtr> pool = game_.get_convoy_inventory();
  for (const auto& member : game_.get_units_in_party())
    for (const ItemPtr& item : get_all_tradeable_items(*member)) pool.push_back(item);
  return pool;
}

// Entry i belongs to items[i], so pass the same sorted list the page's rows are made from.
std::vector<int> Market::stock_of(const std::vector<ItemPtr>& items) const {
  std::vector<int> stock;
  stock.reserve(items.size());
  for (const ItemPtr& item : items) {
    if (const int* left = game_.market_items.find(item->nid)) {
      stock.push_back(*left);
      continue;
    }
    // insert reports true only for a new nid, and warned_ outlives the pages, so a rebuild does
    // not repeat the warning.
    if (warned_.insert(item->nid).second)
      QV_WARNING("The market lists {} without a stock entry; it is sold without limit", item->nid);
    stock.push_back(-1);
  }
  return stock;
}

// shops_ holds plain pointers to pages that menus owns, so both are emptied and refilled together.
// With show_stock on, the numbers are read afresh from game_.market_items each time.
void Market::build_pages() {
  const std::vector<int> kept = page_indices(menus);
  menus.clear();
  shops_.clear();
  for (auto& [nid, items] : get_sorted_dict()) {
    std::optional<std::vector<int>> stock;
    if (show_stock) stock = stock_of(items);
    auto page = std::make_unique<Shop>(game_, unit, object_values(items), MenuPlacement::at(topleft.x, topleft.y),
                                       disp_value.value_or("sell"), std::string("menu_bg_base"), std::move(stock));
    page->set_limit(PAGE_ROWS);
    page->set_hard_limit(true);
    page->gem = Gem::NONE;
    page->shimmer = 2;
    page->set_takes_input(takes_input);
    shops_.push_back(page.get());
    menus.push_back(std::move(page));
  }
  for (std::size_t i = 0; i < menus.size() && i < kept.size(); ++i)
    menus[i]->current_index = std::clamp(kept[i], 0, std::max(0, menus[i]->num_options() - 1));
}

void Market::update_options() { build_pages(); }

Shop* Market::shop() const {
  if (shops_.empty()) return nullptr;
  return shops_[static_cast<std::size_t>(std::clamp(menu_index, 0, static_cast<int>(shops_.size()) - 1))];
}

// The pages form their own ring: with 3 pages, a first push left from page 0 gives page 2 and
// selection_index 3. Both indices must move together, or active_list would not address the page
// shown.
bool Market::move_left(bool first_push) {
  if (menus.empty()) return false;
  if (menu_index == 0) {
    if (!first_push) return false;
    menu_index = page_count() - 1;
  } else {
    --menu_index;
    left_arrow_.pulse();
  }
  selection_index = 1 + menu_index;
  return true;
}

bool Market::move_right(bool first_push) {
  if (menus.empty()) return false;
  if (menu_index == page_count() - 1) {
    if (!first_push) return false;
    menu_index = 0;
  } else {
    ++menu_index;
    right_arrow_.pulse();
  }
  selection_index = 1 + menu_index;
  return true;
}

void Market::set_takes_input(bool flag) {
  takes_input = flag;
  for (const auto& page : menus) page->set_takes_input(flag);
}

void Market::draw_owner_line(Surface& surf) const {
  if (disp_value != "buy") return Convoy::draw_owner_line(surf);
  // Centred over the row's columns, whose figures end at x + 100 (uses),
  // x + 128 (stock) and 6 pixels inside the row's right edge (price).
  const int x = topleft.x, y = OWNER_LINE_AT.y;
  render_text(surf, {"small"}, {"Uses"}, {"yellow"}, {x + 92, y}, HAlignment::CENTER);
  if (show_stock) render_text(surf, {"small"}, {"Stock"}, {"yellow"}, {x + 120, y}, HAlignment::CENTER);
  // A 168-pixel stock row ends its price at 162 and a 152-pixel row at 146; both centres lie 12
  // pixels left of that, at 150 and 134.
  render_text(surf, {"small"}, {"Price"}, {"yellow"}, {x + (show_stock ? 150 : 134), y}, HAlignment::CENTER);
}

int Market::get_stock() const {
  const Shop* page = shop();
  if (!show_stock || !page || !get_current()) return -1;
  return page->get_stock();
}

// Lowers only the page's own copy. game_.market_items is not touched here, so the next build_pages
// shows whatever number that holds.
void Market::decrement_stock() {
  if (Shop* page = shop(); show_stock && page) page->decrement_stock();
}

}  // namespace qv::menus
