#pragma once
// Trade: two units' inventories side by side, each a Choice under the
// unit's portrait and name plate. The player picks a slot (an item or an
// empty slot) on one side, the hand jumps to the other side, and the
// player picks the slot to swap with on either side. The menu only
// selects: the trade screens check the pair, swap with an action and then
// have the menu re-read both inventories (update_options).
//
// Sides: 0 is the owner's list on the left, 1 the partner's on the right.

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "engine/menus/choice_menu.h"

namespace qv::menus {

// A place of the hand: (side, row).
struct TradeHand {
  int side = 0;
  int row = 0;
  friend bool operator==(const TradeHand&, const TradeHand&) = default;
};

class Trade {
 public:
  Trade(GameState& game, std::shared_ptr<UnitObject> initiator, std::shared_ptr<UnitObject> partner);

  // The unit's slots: its items (not accessories) in order, empty texts up
  // to its item slots, then its accessories and empty texts up to its
  // accessory slots.
  static MenuValues get_items(UnitObject& unit);

  // The row picked first (where `other_hand` points), else null.
  menu_options::MenuRow* selected_option() const;
  void unset_selected_option();
  void set_selected_option();
  menu_options::MenuRow* get_current_option() const;
  void update_options();

  bool move_down(bool first_push = true);
  bool move_up(bool first_push = true);
  void cursor_left();
  bool move_left();
  void cursor_right();
  bool move_right();
  void toggle_info();
  void update();
  Surface& draw(Surface& surf);
  bool handle_mouse();

  Choice& side(int i) const { return i == 0 ? *menu1 : *menu2; }

  std::shared_ptr<UnitObject> owner;
  std::shared_ptr<UnitObject> partner;
  bool info_flag = false;
  int y_offset = 20;
  std::unique_ptr<Choice> menu1;
  std::unique_ptr<Choice> menu2;
  TradeHand selecting_hand;
  std::optional<TradeHand> other_hand;

 private:
  std::unique_ptr<Choice> make_side(const std::shared_ptr<UnitObject>& unit, int side_index) const;
  // The hand's side shows its hand, the other hides it.
  void show_hand_on(int side_index);
  // One row along the hand's side; true when the row changed.
  bool step_hand(bool down, bool first_push);
  // The hand shown on the side with its glide cancelled, the other side's
  // hidden; the help box moves with it.
  void cursor_to(int side_index);
  // Crossing onto the side, within its selectable rows.
  bool cross_to(int side_index);
  // The portrait band, cut once: 96x52 from 3 pixels down.
  static Surface face_of(const UnitObject& unit, bool mirrored);

  GameState& game_;
  Surface owner_face_;
  Surface partner_face_;
};

}  // namespace qv::menus
