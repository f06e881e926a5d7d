/*
 * Runs the two-list trade picker: selecting_hand is where the player is now, and other_hand holds
 * the first pick while a second is being chosen. Keyboard moves and the mouse both end by writing
 * selecting_hand, and the Choice menus are kept in step with it. set_selected_option stores the
 * pick and sends the hand across, while unset_selected_option brings it back. Nothing here changes
 * an inventory, so update_options has to be called after a swap for the lists to show it.
 */
#include "engine/menus/trade_menu.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/item_funcs.h"

namespace qv::menus {

namespace {

// The lists end at the screen's bottom with all five rows shown: 5 rows of
// 16 pixels and the window's 8 pixels of border, from y 72. The portrait
// band sits between the name plates and the lists.
constexpr engine::Point LEFT_LIST{11, 72};
constexpr engine::Point RIGHT_LIST{125, 72};
constexpr int MAX_ROWS = 5;
constexpr engine::Rect FACE_BAND{0, 3, 96, 52};
constexpr int OWNER_FACE_X = 15;
constexpr int PARTNER_FACE_X = 129;
constexpr int OWNER_NAME_X = 24;
constexpr int PARTNER_NAME_X = 216;

bool holds_item(const menu_options::MenuRow& row) {
  const MenuValue value = row.get();
  return !row.ignore && !is_empty_value(value);
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both.
bool contains(const engine::Rect& r, engine::Point p) {
  return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

int selectable_rows(const Choice& menu) {
  int n = 0;
  for (int i = 0; i < menu.num_options(); ++i) n += menu.option(i).ignore ? 0 : 1;
  return n;
}

}  // namespace

Trade::Trade(GameState& game, std::shared_ptr<UnitObject> initiator, std::shared_ptr<UnitObject> other)
    : owner(std::move(initiator)), partner(std::move(other)), game_(game) {
  menu1 = make_side(owner, 0);
  menu2 = make_side(partner, 1);
  // The hand starts at side 0, row 0, so the partner's cursor begins hidden.
  menu2->set_cursor(0);
  owner_face_ = face_of(*owner, true);
  partner_face_ = face_of(*partner, false);
}

std::unique_ptr<Choice> Trade::make_side(const std::shared_ptr<UnitObject>& unit, int index) const {
  const engine::Point at = index == 0 ? LEFT_LIST : RIGHT_LIST;
  auto menu = std::make_unique<Choice>(game_, unit, get_items(*unit), MenuPlacement::at(at.x, at.y));
  // Shows at most five rows, fewer when the database allows fewer items: a total of 4 gives 4, a
  // total of 7 gives 5.
  menu->set_limit(static_cast<int>(std::min<std::int64_t>(MAX_ROWS, game_.services().database().constants.total_items())));
  menu->set_hard_limit(true);
  return menu;
}

// Padding gives each free slot a row of its own that can be picked. A unit with 2 items in 5 item
// slots and no accessory in 1 accessory slot yields 6 rows, and accessories start at row 5. A unit
// carrying more than its slots simply gets no padding.
MenuValues Trade::get_items(UnitObject& unit) {
  MenuValues slots;
  int carried = 0;
  for (const auto& item : unit.nonaccessories()) {
    slots.emplace_back(item);
    ++carried;
  }
  for (int i = carried; i < get_num_items(unit); ++i) slots.emplace_back(std::string());
  int worn = 0;
  for (const auto& item : unit.accessories()) {
    slots.emplace_back(item);
    ++worn;
  }
  for (int i = worn; i < get_num_accessories(unit); ++i) slots.emplace_back(std::string());
  return slots;
}

Surface Trade::face_of(const UnitObject& unit, bool mirrored) {
  Surface canvas = engine::create_surface({INFO_PORTRAIT_SIZE.w, INFO_PORTRAIT_SIZE.h}, true);
  const std::string portrait = unit.portrait_nid.value_or("");
  const std::string klass = unit.klass.value_or("");
  // Without a portrait the result is an empty surface, which draw tests for and skips.
  if (!draw_portrait(canvas, {portrait, klass}, engine::Point{0, 0})) return Surface();
  Surface band = engine::copy_surface(canvas.view(FACE_BAND));
  return mirrored ? engine::flip_horiz(band) : band;
}

// The row is checked against the current list, so a stored pick beyond its end gives null instead
// of an invalid access.
menu_options::MenuRow* Trade::selected_option() const {
  if (!other_hand) return nullptr;
  const Choice& menu = side(other_hand->side);
  if (other_hand->row < 0 || other_hand->row >= menu.num_options()) return nullptr;
  return &menu.option(other_hand->row);
}

menu_options::MenuRow* Trade::get_current_option() const {
  const Choice& menu = side(selecting_hand.side);
  if (selecting_hand.row < 0 || selecting_hand.row >= menu.num_options()) return nullptr;
  return &menu.option(selecting_hand.row);
}

void Trade::show_hand_on(int side_index) {
  side(side_index).set_cursor(1);
  side(1 - side_index).set_cursor(0);
}

void Trade::set_selected_option() {
  const TradeHand pick = selecting_hand;
  other_hand = pick;
  const int other_side = 1 - pick.side;
  Choice& other = side(other_side);

  // Finds where the hand should land on the other side. Two items followed by empty rows put it on
  // row 2, ready to give into the free slot.
  int good = 0;
  std::optional<int> first_empty;
  for (int i = 0; i < other.num_options(); ++i) {
    if (holds_item(other.option(i))) ++good;
    else if (!first_empty) first_empty = i;
  }
  int target;
  // The count includes accessories, so it can pass the item total: 5 items and 1 accessory against
  // a total of 5 make 6, and the hand then keeps the row it was picked from.
  if (good > game_.services().database().constants.total_items()) target = pick.row;
  else if (first_empty) target = *first_empty;
  else target = std::min(good, other.num_options() - 1);
  other.move_to(target);
  other.cursor.y_offset = 0;
  // The row is read back from the menu so that the hand agrees with where the cursor actually
  // ended up.
  selecting_hand = {other_side, other.current_index};

  Choice& picking = side(pick.side);
  // The fake cursor marks the first pick while the real one is on the other side.
  picking.set_fake_cursor(pick.row);
  show_hand_on(other_side);
  // Comes last so that a pointer resting on a row overrides the row chosen above.
  handle_mouse();
}

void Trade::unset_selected_option() {
  if (!other_hand) return;
  const TradeHand pick = *other_hand;
  selecting_hand = pick;
  other_hand.reset();
  // Cleared on both sides, so it does not matter which one held the pick.
  menu1->set_fake_cursor(std::nullopt);
  menu2->set_fake_cursor(std::nullopt);
  Choice& picking = side(pick.side);
  picking.move_to(pick.row);
  selecting_hand = {pick.side, picking.current_index};
  show_hand_on(pick.side);
  handle_mouse();
}

// Neither hand is moved here; the stored rows keep their numbers while the contents under them
// change.
void Trade::update_options() {
  menu1->update_options(get_items(*owner));
  menu2->update_options(get_items(*partner));
}

bool Trade::step_hand(bool down, bool first_push) {
  Choice& menu = side(selecting_hand.side);
  const int old_row = selecting_hand.row;
  // The hand's row is the one that counts, so the menu is set to it before stepping and the result
  // is copied back.
  menu.current_index = old_row;
  down ? menu.move_down(first_push) : menu.move_up(first_push);
  selecting_hand.row = menu.current_index;
  return selecting_hand.row != old_row;
}

bool Trade::move_down(bool first_push) { return step_hand(true, first_push); }
bool Trade::move_up(bool first_push) { return step_hand(false, first_push); }

// Changes only what is shown; selecting_hand is left for the caller to update.
void Trade::cursor_to(int side_index) {
  Choice& shown = side(side_index);
  Choice& hidden = side(1 - side_index);
  shown.set_cursor(1);
  shown.cursor.y_offset = 0;
  hidden.set_cursor(0);
  // An open help box is closed on the side being left and opened on the other, by toggling both.
  if (hidden.info_flag) {
    shown.toggle_info();
    hidden.toggle_info();
  }
}

void Trade::cursor_left() { cursor_to(0); }
void Trade::cursor_right() { cursor_to(1); }

bool Trade::cross_to(int side_index) {
  if (selecting_hand.side == side_index) return false;
  Choice& target = side(side_index);
  // Keeps the same height where possible: from row 4 into a list with 3 selectable rows the hand
  // lands on row 2. The inner max keeps the upper bound at zero or more, which std::clamp needs
  // when nothing is selectable.
  const int target_row = std::clamp(selecting_hand.row, 0, std::max(0, selectable_rows(target) - 1));
  target.move_to(target_row);
  selecting_hand = {side_index, target.current_index};
  cursor_to(side_index);
  return true;
}

bool Trade::move_left() { return cross_to(0); }
bool Trade::move_right() { return cross_to(1); }

void Trade::toggle_info() { side(selecting_hand.side).toggle_info(); }

void Trade::update() {
  menu1->update();
  menu2->update();
}

bool Trade::handle_mouse() {
  const std::optional<engine::Point> mouse = game_.services().input().get_mouse_position();
  if (!mouse) return false;
  bool over = false;
  for (int s = 0; s < 2; ++s) {
    Choice& menu = side(s);
    for (const RowRect& row : menu.get_rects()) {
      // The search goes on after a hit, so if the pointer lies on the border of two rows the later
      // one wins.
      if (!contains(row.rect, *mouse)) continue;
      menu.mouse_move(row.index);
      // Must run before selecting_hand is overwritten, since the old side tells whether the hand
      // has crossed.
      if (selecting_hand.side != s) cursor_to(s);
      selecting_hand = {s, row.index};
      over = true;
    }
  }
  return over;
}

Surface& Trade::draw(Surface& surf) {
  const Surface plate = game_.services().sprites().get("trade_name", "");
  if (plate) {
    engine::blit(surf, plate, {-4, -1});
    // Lets the right plate overhang the 240-pixel width by 4 pixels, matching the left plate at x
    // -4.
    engine::blit(surf, plate, {240 - plate.get_width() + 4, -1});
  }
  render_text(surf, {"text"}, {owner->name.value_or(owner->nid)}, {""}, {OWNER_NAME_X, 0}, HAlignment::CENTER);
  render_text(surf, {"text"}, {partner->name.value_or(partner->nid)}, {""}, {PARTNER_NAME_X, 0},
              HAlignment::CENTER);
  if (owner_face_) engine::blit(surf, owner_face_, {OWNER_FACE_X, y_offset});
  if (partner_face_) engine::blit(surf, partner_face_, {PARTNER_FACE_X, y_offset});
  // The side showing help is drawn last so that its box is not covered by the other list.
  if (menu1->info_flag) {
    menu2->draw(surf);
    menu1->draw(surf);
  } else {
    menu1->draw(surf);
    menu2->draw(surf);
  }
  return surf;
}

}  // namespace qv::menus
