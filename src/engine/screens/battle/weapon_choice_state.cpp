/*
 * Lists a unit's items, shows the reach of the current one and hands the choice to combat
 * targeting. One class serves three screens; an ItemChoiceKind constant sets what is offered,
 * where a handed list is found, whether the choice is equipped and how it moves in the inventory.
 * `start` collects the options and `begin` sorts them and builds the menu and panel. Moving
 * through the menu tries each item on. Choosing a multi-item writes its usable parts to memory and
 * pushes the same state again, whose `start` reads them.
 */
#include "engine/screens/battle/weapon_choice_state.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/hud/item_description_panel.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/command_memory.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

constexpr int kVisibleRows_weapon_choice = 8;

using Offers = ItemChoiceKind::Offers;
using ToTop = ItemChoiceKind::ToTop;

// The two strings are the state `select` pushes to open a multi-item's parts and the memory key
// under which it hands them over. They work as a pair: the screen that is opened must read the key
// that was written.
constexpr ItemChoiceKind kWeapons{"weapon_choice", "valid_weapons", Offers::Weapons, true, true,
                                  ToTop::ChoiceOrOutermostParent};
constexpr ItemChoiceKind kSpells{"spell_choice", "valid_spells", Offers::Spells, true, false,
                                 ToTop::ChoiceOrOutermostParent};
constexpr ItemChoiceKind kAbilityItems{"ability_multi_item_choice", "valid_options", Offers::WeaponsOrSpells, false,
                                       true, ToTop::FirstOfSameNid};

// Climbs the parent links until one is empty. A part of a part gives the item that holds them
// both, and an item without a parent gives itself. The argument must not be null.
std::shared_ptr<ItemObject> outermost(const std::shared_ptr<ItemObject>& item) {
  std::shared_ptr<ItemObject> top = item;
  while (auto parent = top->parent_item.lock()) top = std::move(parent);
  return top;
}

bool is_multi_item(const ItemObject& item) { return item.has_component("multi_item"); }

}  // namespace

WeaponChoiceState::WeaponChoiceState(std::string name, GameContext& context)
    : WeaponChoiceState(std::move(name), context, kWeapons) {}

WeaponChoiceState::WeaponChoiceState(std::string name, GameContext& context, const ItemChoiceKind& kind)
    : MapState(std::move(name), context), game_context_(context), kind_(kind) {}

WeaponChoiceState::~WeaponChoiceState() = default;

SpellChoiceState::SpellChoiceState(std::string name, GameContext& context)
    : WeaponChoiceState(std::move(name), context, kSpells) {}

AbilityMultiItemChoiceState::AbilityMultiItemChoiceState(std::string name, GameContext& context)
    : WeaponChoiceState(std::move(name), context, kAbilityItems) {}

bool WeaponChoiceState::offered(ItemObject& item) const {
  UnitObject* unit = cur_unit_.get();
  switch (kind_.offers) {
    case Offers::Weapons: return is_weapon_recursive(unit, item);
    case Offers::Spells: return is_spell_recursive(unit, item);
    case Offers::WeaponsOrSpells: return is_weapon_recursive(unit, item) || is_spell_recursive(unit, item);
  }
  return false;
}

// Without a target system or a unit nothing counts as having targets.
bool WeaponChoiceState::has_targets(ItemObject& item) const {
  GameState& g = game_context_.game_state();
  return g.target_system && cur_unit_ &&
         !g.target_system->get_valid_targets_recursive_with_availability_check(*cur_unit_, item).empty();
}

// The handed list when it holds something (read once), else the unit's
// own items of the screen's sort that have targets.
std::vector<std::shared_ptr<ItemObject>> WeaponChoiceState::source() {
  GameState& g = game_context_.game_state();
  Value& memory = context().memory();
  const Value key(std::string(kind_.list_key));
  std::vector<std::shared_ptr<ItemObject>> handed = items_in_memory(g, memory.find(key));
  // Cleared once read, so that a later opening does not pick up an old list.
  if (memory.find(key)) memory.set_item(key, Value());
  // A handed list is used as it stands, with no target check here; `select` has already filtered
  // the parts it hands over. Only the unit's own items are tested below.
  if (!handed.empty() || !kind_.falls_back_to_unit_items || !cur_unit_ || !g.target_system) return handed;
  const auto own = kind_.offers == Offers::Spells ? g.target_system->get_spells(*cur_unit_)
                                                  : g.target_system->get_weapons(*cur_unit_);
  for (const auto& item : own)
    if (has_targets(*item)) handed.push_back(item);
  return handed;
}

HookResult WeaponChoiceState::start() {
  LevelCursor* cursor = level_cursor(game_context_);
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  // Collected here and kept, because `source` empties the memory entry: a second call would no
  // longer find the handed list. `begin` works from this copy.
  options_ = source();
  return HookResult::None;
}

// Empty until `begin` has built the menu, even when options were found.
std::vector<std::shared_ptr<ItemObject>> WeaponChoiceState::shown() const {
  return menu_ ? sorted_ : std::vector<std::shared_ptr<ItemObject>>{};
}

// Null before the menu exists or when its current entry is not an item, so callers test the
// result.
std::shared_ptr<ItemObject> WeaponChoiceState::current_item() const {
  if (!menu_) return nullptr;
  const MenuValue value = menu_->get_current();
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
  return item ? *item : nullptr;
}

HookResult WeaponChoiceState::begin() {
  GameState& g = game_context_.game_state();
  fluid.reset_on_change_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->hide();
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  // With no unit the screen pops itself and builds no menu; `take_input`, `update` and `draw` cope
  // with that by testing for it.
  if (!cur_unit_) {
    g.state().back();
    return HookResult::None;
  }
  cur_unit_->sprite().change_state("chosen");
  // Remembered before any item is tried on, so that BACK can put it back.
  current_equipped_ = cur_unit_->get_weapon();

  // By inventory slot; items outside the inventory after them, as given.
  const auto& inventory = cur_unit_->items;
  const auto slot = [&](const std::shared_ptr<ItemObject>& item) {
    return std::size_t(std::find(inventory.begin(), inventory.end(), item) - inventory.begin());
  };
  sorted_ = options_;
  // The slot of an item that is not held is the inventory's size, which sorts it last, and the
  // stable sort keeps such items in their given order. With A, B and C held, the options X, C, Y,
  // A get slots 3, 2, 3, 0 and come out as A, C, X, Y.
  std::stable_sort(sorted_.begin(), sorted_.end(), [&](const auto& a, const auto& b) { return slot(a) < slot(b); });
  MenuValues values(sorted_.begin(), sorted_.end());
  menu_ = std::make_unique<menus::Choice>(g, cur_unit_, values);
  menu_->set_limit(kVisibleRows_weapon_choice);
  // Built after the menu, since `current_item` reads from it.
  item_desc_panel_ = std::make_unique<hud::ItemDescriptionPanel>(g, cur_unit_, current_item());
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
  // The first item's reach is shown but the item is not equipped; that waits until the menu moves
  // or the item is chosen.
  if (const auto first = current_item()) highlight_reach(*first);
  return HookResult::None;
}

void WeaponChoiceState::equip(const std::shared_ptr<ItemObject>& item) {
  // A null item or one the unit cannot equip leaves the equipment as it is, so callers need not
  // check first.
  if (item && cur_unit_->can_equip(*item)) action::apply(std::make_shared<EquipItem>(cur_unit_, item));
}

void WeaponChoiceState::highlight_reach(ItemObject& item) {
  GameState& g = game_context_.game_state();
  HighlightController* highlight = level_highlight(game_context_);
  if (!highlight || !g.target_system) return;
  // The spell screen always uses the spell display and the weapon screen the attack display. The
  // mixed screen asks about each item, so the display can change as the menu moves.
  const bool spell_colour =
      kind_.offers == Offers::Spells ||
      (kind_.offers == Offers::WeaponsOrSpells && item_system::is_spell(cur_unit_.get(), &item));
  const auto reach = g.target_system->get_attackable_positions(*cur_unit_, &item);
  if (spell_colour) highlight->display_possible_spell_attacks(reach);
  else highlight->display_possible_attacks(reach);
}

// Tries the current item on. It is equipped first, so the panel and the reach are worked out with
// the item in use, and the last item's highlights go before the new ones are shown.
void WeaponChoiceState::trial_step() {
  const auto item = current_item();
  if (!item) return;
  equip(item);
  item_desc_panel_->set_item(item);
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
  highlight_reach(*item);
}

HookResult WeaponChoiceState::take_input(std::string_view event) {
  if (!menu_ || !cur_unit_) return HookResult::None;
  GameState& g = game_context_.game_state();
  // A move by the mouse is noticed by comparing the index before and after, while `scroll_menu`
  // reports its own. Both come before the event is read, so SELECT takes the item just moved to.
  const int before = menu_->get_current_index();
  menu_->handle_mouse();
  if (menu_->get_current_index() != before) trial_step();
  if (scroll_menu(game_context_.sound(), fluid, *menu_)) trial_step();

  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    // Undoes the trial equips of `trial_step` before the screen is left.
    if (kind_.equips) equip(current_equipped_);
    g.state().back();
  } else if (event == "SELECT") {
    if (const auto item = current_item()) select(item);
  } else if (event == "INFO") {
    game_context_.sound().play_sfx(menu_->info_flag ? "Info Out" : "Info In");
    menu_->toggle_info();
  }
  return HookResult::None;
}

void WeaponChoiceState::select(const std::shared_ptr<ItemObject>& item) {
  GameState& g = game_context_.game_state();
  Value& memory = context().memory();
  if (is_multi_item(*item)) {
    std::vector<std::shared_ptr<ItemObject>> subs;
    // Only parts that fit this screen's sort and have a target are handed on. A multi-item itself
    // is neither equipped nor stored as the chosen item; that happens when one of its parts is
    // selected.
    for (const auto& sub : item->subitems)
      if (offered(*sub) && has_targets(*sub)) subs.push_back(sub);
    memory.set_item(Value(std::string(kind_.list_key)), item_keys(subs));
    game_context_.sound().play_sfx("Select 1");
    g.state().change(std::string(kind_.state));
    return;
  }
  // An item can be listed and still not be available to the unit; it is refused here and the menu
  // stays open.
  if (!available(*cur_unit_, *item)) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  game_context_.sound().play_sfx("Select 1");
  if (kind_.equips) {
    equip(item);
    // The choice becomes the weapon to go back to, so a BACK after returning from targeting keeps
    // it instead of the one held before.
    current_equipped_ = cur_unit_->get_weapon();
  }
  bring_to_top(item);
  // Stored by key before the push, so that the targeting state finds the item when it starts.
  memory.set_item(Value("item"), item->memo_key());
  g.state().change("combat_targeting");
}

// Moves the chosen item, or the held item it is part of, to the top of the inventory. A part is
// usually not in the inventory itself: with a sword and a tome held, choosing a part of the tome
// moves the tome.
void WeaponChoiceState::bring_to_top(const std::shared_ptr<ItemObject>& chosen) {
  const auto& inventory = cur_unit_->items;
  const auto held = [&](const std::shared_ptr<ItemObject>& item) {
    return std::find(inventory.begin(), inventory.end(), item) != inventory.end();
  };
  std::shared_ptr<ItemObject> moved;
  const std::shared_ptr<ItemObject> top = outermost(chosen);
  if (kind_.to_top == ToTop::ChoiceOrOutermostParent) {
    if (held(chosen)) moved = chosen;
    else if (held(top)) moved = top;
  } else {
    // Matches by nid instead of by object, and the lowest slot wins. If slots 1 and 3 hold items
    // of the same nid, choosing the one in slot 3 moves the one in slot 1.
    const auto found = std::find_if(inventory.begin(), inventory.end(),
                                    [&](const auto& item) { return item->nid == chosen->nid || item->nid == top->nid; });
    if (found != inventory.end()) moved = *found;
  }
  // With no match in the inventory, its order stays as it was.
  if (moved) action::apply(std::make_shared<BringToTopItem>(cur_unit_, moved));
}

HookResult WeaponChoiceState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface WeaponChoiceState::draw(Surface surface) {
  // The map is drawn first, then the panel, then the menu, so each later one covers what it
  // overlaps.
  surface = MapState::draw(std::move(surface));
  if (item_desc_panel_) item_desc_panel_->draw(surface);
  if (menu_) menu_->draw(surface);
  return surface;
}

void WeaponChoiceState::end() {
  // The highlights belong to the map and not to this screen, so they would stay visible after it
  // if they were not removed here.
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
}

}  // namespace qv
