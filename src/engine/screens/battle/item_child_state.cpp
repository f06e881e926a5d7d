/*
 * Builds a short command menu for one item and carries out the chosen command, either directly
 * through actions or by leaving entries in memory and pushing another state. Start fixes the
 * parent list and whether the item is a sub-item, while begin reads the unit and item again and
 * rebuilds the menu. Take_input turns the menu index into a command string, and act dispatches on
 * that string to use, equip or a state change. The command list and the menu rows must therefore
 * stay in the same order.
 */
#include "engine/screens/battle/item_child_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/item_system.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/abilities.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

constexpr int kVisibleRows = 8;

// Compares identity, not content: a second item of the same kind does not count, and neither does
// a sub-item whose parent is what the unit carries.
bool holds(const UnitObject& unit, const ItemObject& item) {
  return std::any_of(unit.items.begin(), unit.items.end(), [&](const auto& held) { return held.get() == &item; });
}

bool convoy_on(const GameState& g) { return g.game_vars.get("_convoy", Value(false)).truthy(); }

// Folds two cases, no answer and an answer holding a null item, into one null result.
std::shared_ptr<ItemObject> command_item(UnitObject& unit, ItemObject& item) {
  const auto answer = item_system::extra_command(&unit, &item);
  return answer ? *answer : nullptr;
}

// Follows the weak parent links until one is empty. An item without a parent is returned as it is;
// the argument must not be null.
std::shared_ptr<ItemObject> outermost(std::shared_ptr<ItemObject> item) {
  while (auto parent = item->parent_item.lock()) item = std::move(parent);
  return item;
}

}  // namespace

ItemChildState::ItemChildState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

ItemChildState::~ItemChildState() = default;

// The parent menu is read once and kept, because act overwrites the shared parent_menu entry when
// it expands an item. Reading it again in begin would make this menu its own parent on return from
// the sub-item list.
HookResult ItemChildState::start() {
  parent_menu_ = context().memory_objects().get<menus::Simple>("parent_menu");
  const Value* sub = context().memory().find("is_subitem_child_menu");
  sub_item_ = sub && sub->truthy();
  return HookResult::None;
}

// The order of the checks is the order of the rows. A sub-item gets at most Equip, Expand and Use,
// since trading, storing and discarding concern the whole item. The result is never empty: Nothing
// fills in when no command applies.
std::vector<std::string> ItemChildState::build_commands(GameState& g, UnitObject& unit, ItemObject& item,
                                                        bool sub_item) const {
  std::vector<std::string> out;
  const bool in_inventory = holds(unit, item);
  const bool multi = item.has_component("multi_item");
  if ((sub_item || in_inventory) && unit.can_equip(item)) out.emplace_back("Equip");
  if (multi && (sub_item || in_inventory)) out.emplace_back("Expand");
  if (can_use(unit, item) && !unit.has_attacked()) out.emplace_back("Use");
  if (sub_item) {
    if (out.empty()) out.emplace_back("Nothing");
    return out;
  }
  // The extra command appears under its own item name, and only while the unit has not attacked
  // and that command item has a valid target.
  if (const auto command = command_item(unit, item))
    if (!unit.has_attacked() && g.target_system && !g.target_system->get_valid_targets(unit, *command).empty())
      out.push_back(command->name);
  if (!ability_named("Trade").targets(unit).empty() && item_system::tradeable(&unit, &item)) out.emplace_back("Trade");
  if (in_inventory) {
    const bool storeable = item_system::storeable(&unit, &item);
    const bool reach_convoy =
        game_context_.services().database().constants.is_on("long_range_storage") || !ability_named("Supply").targets(unit).empty();
    // Storage and Discard exclude each other. A storeable item with the convoy on but out of reach
    // falls through to Discard, provided it may be discarded.
    if (storeable && convoy_on(g) && reach_convoy) out.emplace_back("Storage");
    else if (item_system::discardable(&unit, &item)) out.emplace_back("Discard");
  }
  if (out.empty()) out.emplace_back("Nothing");
  return out;
}

HookResult ItemChildState::begin() {
  GameState& g = game_context_.game_state();
  fluid_.reset_on_change_state();
  LevelCursor* cursor = level_cursor(game_context_);
  // The unit and the item are looked up anew each time, as the parent's selection or the inventory
  // may have changed while another state was on top. Clearing item_ first makes a row that holds
  // no item end up as Nothing.
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  item_.reset();
  if (parent_menu_) {
    // The value is kept in a local because get_if returns a pointer into it.
    const MenuValue current = parent_menu_->get_current();
    if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&current)) item_ = *item;
  }
  commands_ = unit_ && item_ ? build_commands(g, *unit_, *item_, sub_item_) : std::vector<std::string>{"Nothing"};
  MenuValues values(commands_.begin(), commands_.end());
  const menus::MenuPlacement placement =
      parent_menu_ ? menus::MenuPlacement::beside(*parent_menu_) : menus::MenuPlacement{};
  menu_ = std::make_shared<menus::Choice>(g, unit_, values, placement);
  menu_->gem = menus::Gem::NONE;
  menu_->set_limit(kVisibleRows);
  return HookResult::None;
}

HookResult ItemChildState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  scroll_menu(game_context_.sound(), fluid_, *menu_);
  menu_->handle_mouse();
  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    g.state().back();
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    const int index = menu_->get_current_index();
    // The index is checked against commands_, whose entries match the menu rows one to one.
    if (index >= 0 && index < static_cast<int>(commands_.size())) act(g, commands_[std::size_t(index)]);
  }
  return HookResult::None;
}

// Fixed names are tested first and the item's own command last, so an extra command that shared a
// name such as Use would be taken by the earlier branch. That extra item is asked for again here,
// not stored from begin.
void ItemChildState::act(GameState& g, const std::string& command) {
  if (!unit_ || !item_ || command == "Nothing") return;
  Value& memory = context().memory();
  if (command == "Use") {
    use(g, item_);
  } else if (command == "Equip") {
    equip(g);
  } else if (command == "Expand") {
    // This menu becomes the parent for the next state, which can then place itself beside it.
    context().memory_objects().set<menus::Simple>("parent_menu", menu_);
    memory.set_item(Value("selected_item"), item_->memo_key());
    g.state().change("subitem_child");
  } else if (command == "Storage" || command == "Discard") {
    // option_child finds its command, item, unit and menu under these entries; ItemDiscardState
    // fills the same ones.
    memory.set_item(Value("option_owner"), Value(command));
    memory.set_item(Value("option_item"), item_->memo_key());
    memory.set_item(Value("option_unit"), unit_->memo_key());
    context().memory_objects().set<menus::Simple>("option_menu", menu_);
    g.state().change("option_child");
  } else if (command == "Trade") {
    memory.set_item(Value("ability"), Value("Trade"));
    g.state().change("targeting");
  } else if (const auto extra = command_item(*unit_, *item_); extra && extra->name == command) {
    use(g, extra);
  }
}

// An item whose only target is the user's own tile is used at once;
// anything else goes through targeting.
void ItemChildState::use(GameState& g, const std::shared_ptr<ItemObject>& item) {
  const bool targets_items = item_system::targets_items(unit_.get(), item.get());
  // The shortcut needs exactly one target equal to the unit's tile. A unit at (4,5) with targets
  // {(4,5)} starts at once, while {(4,5), (4,6)} goes to targeting, as does an item that targets
  // other items.
  if (!targets_items && g.target_system && g.interaction && unit_->position) {
    const auto targets = g.target_system->get_valid_targets(*unit_, *item);
    if (targets.size() == 1 && *targets.begin() == *unit_->position) {
      g.interaction->start_combat(unit_, *unit_->position, item);
      return;
    }
  }
  context().memory().set_item(Value("item"), item->memo_key());
  g.state().change("combat_targeting");
}

void ItemChildState::equip(GameState& g) {
  action::apply(std::make_shared<EquipItem>(unit_, item_));
  if (!sub_item_) {
    if (holds(*unit_, *item_)) {
      action::apply(std::make_shared<BringToTopItem>(unit_, item_));
      // The index is searched after the item has been moved, so the parent's selection follows it
      // to its new row.
      const auto at = std::find(unit_->items.begin(), unit_->items.end(), item_);
      if (parent_menu_) parent_menu_->move_to(static_cast<int>(at - unit_->items.begin()));
    }
    g.state().back();
    return;
  }
  // A sub-item is not in the unit's own list, so the outermost item that contains it is the one
  // brought to the top.
  const std::shared_ptr<ItemObject> top = outermost(item_);
  if (holds(*unit_, *top)) action::apply(std::make_shared<BringToTopItem>(unit_, top));
  // This menu, the sub-item list and the parent's command menu.
  g.state().back();
  g.state().back();
  g.state().back();
}

HookResult ItemChildState::update() {
  // Relies on begin having created the menu; draw tests for it instead.
  menu_->update();
  return HookResult::None;
}

Surface ItemChildState::draw(Surface surface) {
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
