/*
 * Builds the menu of what the cursor's current unit may do and turns the chosen row into a state
 * change, an event or a wait. begin starts afresh each time: it fetches the unit, fills entries_,
 * then builds menu_ with one row per entry in the same order, so a menu index is also an index
 * into entries_. take_input hands the chosen entry to select, which acts on its kind. Later
 * screens get their details through the memory values, and submenus through an
 * AbilitySubmenuChoice in the memory objects. While menu_ is null, input and update do nothing.
 */
#include "engine/screens/battle/menu_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/abilities.h"
#include "engine/rules/conditions.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/battle/ability_submenu_choice.h"
#include "engine/screens/battle/command_memory.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/free_state.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kVisibleRows_menu = 8;

// Labels drawn in the menu's normal colour; every other one is green.
constexpr std::string_view kPlainLabels[] = {"Pair Up", "Drop",   "Give",   "Item",   "Take",     "Wait",
                                             "Shove",   "Steal",  "Trade",  "Visit",  "Armory",   "Attack",
                                             "Rescue",  "Spells", "Switch", "Vendor", "Separate", "Transfer"};
// INFO on these shows the unit's info screen instead of the help box.
constexpr std::string_view kInfoLabels[] = {"Attack", "Spells", "Item", "Wait"};

template <std::size_t N>
bool among(const std::string_view (&list)[N], std::string_view label) {
  // The whole label must match, case included.
  return std::find(std::begin(list), std::end(list), label) != std::end(list);
}

bool has_targets(GameState& g, UnitObject& unit, ItemObject& item) {
  // Without a target system nothing counts as having targets, so extra abilities are left out of
  // the menu.
  return g.target_system && !g.target_system->get_valid_targets_recursive_with_availability_check(unit, item).empty();
}

}  // namespace

MenuState::MenuState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

MenuState::~MenuState() = default;

std::vector<std::string> MenuState::labels() const {
  std::vector<std::string> out;
  // entries_ can outlive the menu, for example after a region event dropped it, so the menu
  // decides whether there are labels to report.
  if (!menu_) return out;
  for (const Entry& entry : entries_) out.push_back(entry.label);
  return out;
}

HookResult MenuState::begin() {
  GameState& g = game_context_.game_state();
  // The sound belongs to arriving from a move; coming back from a submenu or another screen stays
  // silent.
  if (const State* prior = g.state().get_prior_state())
    if (prior->name() == "move" || prior->name() == "movement") game_context_.sound().play_sfx("Select 2");
  fluid.reset_on_change_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->hide();
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  // The rest of begin, and add_regions after it, dereference the position, so a unit that is gone
  // or off the map must be turned away here.
  if (!cur_unit_ || !cur_unit_->position) {
    menu_.reset();
    clear_to_free(g);
    return HookResult::Repeat;
  }
  UnitObject& unit = *cur_unit_;
  // select_combat_art switches an art on before the weapon is chosen. If the player backs out to
  // this menu, the art would otherwise stay active and affect the entries built below.
  skill_system::deactivate_all_combat_arts(unit);
  unit.sprite().change_state(unit.has_attacked() ? "selected" : "chosen");
  if (cursor) cursor->set_pos(*unit.position);

  build_entries(g, unit);

  HighlightController* highlight = level_highlight(game_context_);
  // The order of ABILITIES is the priority: the first one that is on the menu and reports that it
  // highlighted something ends the search. One that is offered but returns false lets the next
  // have its turn.
  for (const Ability* ability : ABILITIES) {
    const bool offered = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.kind == Entry::Kind::Ability && e.ability == ability;
    });
    if (offered && ability->highlights(unit)) break;
  }
  // Kept on every rebuild, before the unit has acted as well.
  if (skill_system::has_canto(unit, &unit)) {
    // The movement left is set before the valid moves are asked for, so the squares shown are
    // worked out on the updated unit.
    action::apply(std::make_shared<SetMovementLeft>(cur_unit_, skill_system::canto_movement(unit, &unit)));
    if (highlight && g.path_system) highlight->display_moves(g.path_system->get_valid_moves(unit));
  }
  if (highlight) highlight->display_aura_highlights(unit);
  build_menu(g);
  return HookResult::None;
}

void MenuState::build_entries(GameState& g, UnitObject& unit) {
  entries_.clear();
  const auto add_abilities = [&](const auto& abilities) {
    for (const Ability* ability : abilities)
      if (!ability->targets(unit).empty())
        entries_.push_back({.label = std::string(ability->name),
                            .help = std::string(ability->name) + "_desc",
                            .kind = Entry::Kind::Ability,
                            .ability = ability});
  };
  // The order of these calls sets the order of the rows. The extra abilities and combat arts come
  // last because they are inserted at places found by looking through the entries already there.
  add_abilities(PRIMARY_ABILITIES);
  add_regions(g, unit);
  add_abilities(OTHER_ABILITIES);
  entries_.push_back({.label = "Wait", .help = "Wait_desc", .kind = Entry::Kind::Wait});
  insert_extra_abilities(unit);
  insert_combat_arts(unit);
}

void MenuState::add_regions(GameState& g, UnitObject& unit) {
  const LevelObject* level = g.level();
  if (!level) return;
  for (const auto& region : level->regions) {
    // Only event regions that cover the unit's own square are considered.
    if (region->region_type != RegionType::EVENT || !region->contains(*unit.position)) continue;
    ConditionArgs args;
    args.unit1 = cur_unit_;
    args.position = unit.position;
    // This lets the condition refer to the region being tested by the name "region".
    args.local_args = Value::dict({{Value("region"), Value::make_object("RegionObject", Value(region->nid))}});
    bool holds = false;
    try {
      holds = conditions::evaluate(region->condition, args).truthy();
    } catch (const ScriptError&) {
      // A condition that fails to evaluate costs only its own region; the loop goes on with the
      // others.
      QV_ERROR("Region condition {{{}}} could not be evaluated", region->condition);
      continue;
    }
    const std::string sub_nid = region->sub_nid.value_or("");
    // Labels are kept unique against what is listed so far. Two regions here that both have the
    // sub nid "Visit" give one row, and it fires the first region whose condition holds.
    const bool listed =
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.label == sub_nid; });
    if (holds && !listed)
      entries_.push_back({.label = sub_nid, .help = sub_nid + "_desc", .kind = Entry::Kind::Region, .region = region});
  }
}

namespace {

// The index after the entry labelled `label`, if there is one.
std::optional<std::size_t> after(const std::vector<MenuState::Entry>& entries, std::string_view label) {
  // The kind is compared as well as the label, so a region that happens to be called "Attack" does
  // not serve as the anchor.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].label == label && entries[i].kind == MenuState::Entry::Kind::Ability) return i + 1;
  return std::nullopt;
}

std::size_t region_count(const std::vector<MenuState::Entry>& entries) {
  // Serves as the insertion index when the anchor ability is not on the menu. It cannot exceed the
  // size of the list, so inserting there is valid.
  return std::size_t(std::count_if(entries.begin(), entries.end(),
                                   [](const auto& e) { return e.kind == MenuState::Entry::Kind::Region; }));
}

}  // namespace

// Every entry goes to the same index, so the list shows them in reverse.
void MenuState::insert_extra_abilities(UnitObject& unit) {
  GameState& g = game_context_.game_state();
  // The place is after "Spells", else after "Attack", else the number of regions. With Attack,
  // Spells, Item, Wait the index is 2, so new rows land between Spells and Item.
  const std::size_t index =
      after(entries_, "Spells").value_or(after(entries_, "Attack").value_or(region_count(entries_)));
  extra_abilities_ = skill_system::get_categorized_extra_abilities(unit);
  std::vector<Entry> categories;
  for (const auto& [category, abilities] : extra_abilities_) {
    // Becomes true once one item of the category has targets, so a category whose submenu would be
    // empty gets no row.
    bool kept = false;
    for (const auto& [name, item] : abilities) {
      if (!item || !has_targets(g, unit, *item)) continue;
      kept = true;
      if (category == skill_system::kUncategorized)
        entries_.insert(entries_.begin() + std::ptrdiff_t(index),
                        {.label = name, .help = item->desc, .kind = Entry::Kind::ExtraAbility, .item = item});
    }
    if (kept && category != skill_system::kUncategorized)
      categories.push_back({.label = category, .help = category + "_desc", .kind = Entry::Kind::ExtraCategory});
  }
  // Categories wait until the loop is over, and so end up above the uncategorized abilities. Loose
  // abilities A and B with categories X and Y read Y, X, B, A.
  for (Entry& category : categories) entries_.insert(entries_.begin() + std::ptrdiff_t(index), std::move(category));
}

void MenuState::insert_combat_arts(UnitObject& unit) {
  // A unit that has already attacked is offered no combat arts.
  if (unit.has_attacked()) return;
  // The index is looked up again because the list has grown. With Attack but no Spells, the extra
  // abilities were put at this same place, so the arts now push them down.
  const std::size_t index = after(entries_, "Attack").value_or(region_count(entries_));
  const auto insert = [&](Entry entry) { entries_.insert(entries_.begin() + std::ptrdiff_t(index), std::move(entry)); };
  // With this constant on, the arts share a single row that opens a submenu of them all; otherwise
  // each loose art and each category has its own row.
  if (game_context_.services().database().constants.is_on("combat_art_category")) {
    if (!skill_system::get_combat_arts(unit).empty())
      insert({.label = "Combat Arts", .help = "Combat Arts_desc", .kind = Entry::Kind::CombatArts});
    return;
  }
  // Loose arts go in first and categories second. As each insertion uses the same index, the
  // categories are shown above the loose arts, and both groups come out in reverse order.
  const ByCategory<CombatArts> arts = skill_system::get_categorized_combat_arts(unit);
  if (const CombatArts* plain = arts.find(skill_system::kUncategorized))
    for (const auto& [name, art] : *plain)
      insert({.label = name, .help = art.skill ? art.skill->desc : std::string(), .kind = Entry::Kind::CombatArt, .art = art});
  for (const auto& [category, group] : arts)
    if (category != skill_system::kUncategorized && !group.empty())
      insert({.label = category, .help = category + "_desc", .kind = Entry::Kind::ArtCategory});
}

void MenuState::build_menu(GameState& g) {
  MenuValues values;
  std::vector<std::string> helps;
  std::vector<menus::ColorName> colours;
  // The three lists grow together, one element per entry, so row, help text and colour stay
  // matched by position.
  for (const Entry& entry : entries_) {
    values.emplace_back(entry.label);
    helps.push_back(entry.help);
    colours.emplace_back(among(kPlainLabels, entry.label) ? "white" : "green");
  }
  menu_ = std::make_unique<menus::Choice>(g, cur_unit_, values, menus::MenuPlacement{}, std::string("menu_bg_base"),
                                          &helps);
  menu_->set_limit(kVisibleRows_menu);
  menu_->set_color(colours);
}

HookResult MenuState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  if (!menu_ || !cur_unit_) return HookResult::None;
  scroll_menu(game_context_.sound(), fluid, *menu_);
  menu_->handle_mouse();
  const int index = menu_->get_current_index();
  // An index outside the entries gives null: SELECT then does nothing, and INFO falls through to
  // the help box.
  const Entry* current =
      index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[std::size_t(index)] : nullptr;
  if (event == "BACK") {
    // back_out_of handles the key first, and the move is only taken back when it returns true.
    if (back_out_of(game_context_.sound(), *menu_)) back(g);
  } else if (event == "INFO") {
    if (menu_->info_flag) {
      menu_->toggle_info();
      game_context_.sound().play_sfx("Info Out");
    } else if (current && among(kInfoLabels, current->label)) {
      handle_info(game_context_);
    } else {
      menu_->toggle_info();
      game_context_.sound().play_sfx("Info In");
    }
  } else if (event == "SELECT" && current) {
    game_context_.sound().play_sfx("Select 1");
    QV_INFO("Player selected {}", current->label);
    if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
    // A copy, since begin clears and refills entries_; a reference into the list would not survive
    // a rebuild while select is still using it.
    const Entry chosen = *current;
    return select(g, chosen);
  }
  return HookResult::None;
}

void MenuState::back(GameState& g) {
  UnitObject& unit = *cur_unit_;
  LevelCursor* cursor = level_cursor(game_context_);
  if (unit.has_traded()) {
    // The move can no longer be taken back.
    if (skill_system::has_canto(unit, &unit)) {
      if (cursor && unit.position) cursor->set_pos(*unit.position);
      g.state().change("move");
      if (cursor) cursor->place_arrows();
    } else {
      // Without canto the unit has nothing left to do after trading, so backing out ends its
      // action.
      clear_to_free(g);
      unit_funcs::wait(cur_unit_, false);
    }
    return;
  }
  std::shared_ptr<UnitObject> unit_ref = cur_unit_;
  // When the unit is not the lead of its pair and has a traveler, it is the traveler's move that
  // gets reversed, and the cursor is given that unit too. If the traveler cannot be found, the
  // unit itself is used.
  if (!unit.lead_unit && unit.traveler)
    if (auto traveler = g.get_unit(*unit.traveler)) {
      unit_ref = traveler;
      if (cursor) cursor->set_cur_unit(traveler);
    }
  // current_move is a weak reference, so lock() gives null when the unit has no move or the action
  // is gone, and nothing is reversed. It is cleared after the reversal so the same move cannot be
  // undone twice.
  if (const std::shared_ptr<Action> move = unit_ref->current_move.lock()) {
    g.action_log().reverse_move_to_action_group_start(*move);
    unit_ref->current_move.reset();
  }
  g.state().change("move");
  if (cursor) {
    const std::vector<Point> path = cursor->path();
    // The path is handed over back to front: a path of a, b, c goes in as c, b, a.
    cursor->construct_arrows(std::vector<Point>(path.rbegin(), path.rend()));
  }
}

HookResult MenuState::select(GameState& g, const Entry& entry) {
  Value& memory = context().memory();
  switch (entry.kind) {
    case Entry::Kind::Wait:
      clear_to_free(g);
      unit_funcs::wait(cur_unit_, true);
      return HookResult::None;
    case Entry::Kind::Region:
      fire_region(g, entry);
      return HookResult::None;
    case Entry::Kind::ExtraAbility:
      select_extra_ability(game_context_, cur_unit_, entry.item, entry.label);
      return HookResult::None;
    case Entry::Kind::ExtraCategory:
      choose_extra_category(g, entry.label);
      return HookResult::None;
    case Entry::Kind::CombatArt:
      select_combat_art(game_context_, *cur_unit_, entry.art);
      return HookResult::None;
    case Entry::Kind::CombatArts:
      choose_art_group(g, skill_system::get_combat_arts(*cur_unit_));
      return HookResult::None;
    case Entry::Kind::ArtCategory:
      // The category is looked up afresh by its label. If it is no longer there, the selection has
      // no effect.
      if (const CombatArts* group = skill_system::get_categorized_combat_arts(*cur_unit_).find(entry.label))
        choose_art_group(g, *group);
      return HookResult::None;
    case Entry::Kind::Ability:
      // Every other kind has returned inside the switch; what follows tells the abilities apart by
      // label.
      break;
  }
  const std::string& label = entry.label;
  if (label == "Item") {
    g.state().change("item");
  } else if (label == "Attack" || label == "Spells") {
    // Both screens are told through "ability" which of the two commands led to them.
    memory.set_item(Value("ability"), Value(label));
    g.state().change(label == "Attack" ? "weapon_choice" : "spell_choice");
  } else if (label == "Supply") {
    memory.set_item(Value("current_unit"), cur_unit_->memo_key());
    // The supply screen is reached by way of "transition_to", with its own name left under
    // "next_state".
    memory.set_item(Value("next_state"), Value("supply_items"));
    g.state().change("transition_to");
  } else {
    // Any ability without a branch of its own ends here, and the stored label is what
    // distinguishes them for "targeting".
    memory.set_item(Value("ability"), Value(label));
    g.state().change("targeting");
    // Dropping the menu keeps it from being drawn or taking input until begin builds a new one.
    if (label == "Talk" || label == "Support") menu_.reset();
  }
  return HookResult::None;
}

void MenuState::fire_region(GameState& g, const Entry& entry) {
  if (!g.events) return;
  const std::shared_ptr<RegionObject>& region = entry.region;
  // The region's own event is tried first, under its label; the general "on_region_interact" is
  // triggered only if that started nothing.
  bool started = g.events->trigger(
      EventTrigger{.nid = entry.label, .unit1 = cur_unit_, .position = cur_unit_->position, .region = region});
  if (!started)
    started = g.events->trigger(
        EventTrigger{.nid = "on_region_interact", .unit1 = cur_unit_, .position = cur_unit_->position, .region = region});
  // With no event started, the menu stays up and a region meant for one use is not used up.
  if (!started) return;
  menu_.reset();
  if (region->only_once) action::apply(std::make_shared<RemoveRegion>(region));
}

void MenuState::choose_extra_category(GameState& g, const std::string& category) {
  const ExtraAbilities* abilities = extra_abilities_.find(category);
  if (!abilities) return;
  auto choice = std::make_shared<AbilitySubmenuChoice>();
  std::vector<std::shared_ptr<ItemObject>> items;
  for (const auto& [name, item] : *abilities) {
    // The same test that put the category on the menu, so only items with targets are offered.
    // items, options and helps skip the same ones, and an index in the submenu therefore finds the
    // right item.
    if (!item || !has_targets(g, *cur_unit_, *item)) continue;
    items.push_back(item);
    choice->options.emplace_back(item);
    choice->helps.push_back(item->desc);
  }
  choice->begin = [](UnitObject&) {};
  // A local reference lets the callback capture the context without capturing this. The callback
  // is stored in the memory objects, and the items and category are copied into it, so it does not
  // depend on this state.
  GameContext& context = game_context_;
  choice->select = [&context, items, category](UnitObject& unit, std::size_t index) {
    if (index < items.size())
      select_extra_ability(context, context.game_state().shared_unit(unit), items[index], category);
  };
  context.memory_objects().set<AbilitySubmenuChoice>("ability_submenu_choice", std::move(choice));
  g.state().change("ability_submenu_choice");
}

void MenuState::choose_art_group(GameState& g, const CombatArts& arts) {
  auto choice = std::make_shared<AbilitySubmenuChoice>();
  std::vector<CombatArt> pairs;
  for (const auto& [name, art] : arts) {
    // An art without a skill still gets an entry in each list, with an empty help text, so the
    // index passed to select keeps matching pairs.
    pairs.push_back(art);
    choice->options.emplace_back(art.skill);
    choice->helps.push_back(art.skill ? art.skill->desc : std::string());
  }
  // Switches off an art that was activated from the submenu, just as begin does for arts chosen
  // directly from this menu.
  choice->begin = [](UnitObject& unit) { skill_system::deactivate_all_combat_arts(unit); };
  GameContext& context = game_context_;
  choice->select = [&context, pairs](UnitObject& unit, std::size_t index) {
    if (index < pairs.size()) select_combat_art(context, unit, pairs[index]);
  };
  context.memory_objects().set<AbilitySubmenuChoice>("ability_submenu_choice", std::move(choice));
  g.state().change("ability_submenu_choice");
}

void select_extra_ability(GameContext& context, const std::shared_ptr<UnitObject>& unit,
                          const std::shared_ptr<ItemObject>& item, const std::string& label) {
  GameState& g = context.game_state();
  if (!unit || !item) return;
  Value& memory = context.memory();
  // The item and label are stored before the multi-item check, so they are set even when no
  // sub-item qualifies and no state is opened.
  memory.set_item(Value("item"), item->memo_key());
  memory.set_item(Value("ability"), Value(label));
  if (item->component("multi_item")) {
    std::vector<std::shared_ptr<ItemObject>> options;
    // A sub-item must count as a weapon or spell for this unit and also have targets. Of three
    // sub-items where one has no target in reach, two are offered.
    for (const auto& sub : item->subitems)
      if ((is_weapon_recursive(unit.get(), *sub) || is_spell_recursive(unit.get(), *sub)) &&
          has_targets(g, *unit, *sub))
        options.push_back(sub);
    if (options.empty()) return;
    memory.set_item(Value("valid_options"), item_keys(options));
    g.state().change("ability_multi_item_choice");
    return;
  }
  // An item that cannot simply be used but can be equipped is equipped before targeting begins; a
  // usable one leaves the equipped item alone.
  if (!qv::can_use(*unit, *item) && unit->can_equip(*item))
    action::apply(std::make_shared<EquipItem>(unit, item));
  g.state().change("combat_targeting");
}

void select_combat_art(GameContext& context, UnitObject& unit, const CombatArt& art) {
  // The label is the same for every art; which one was chosen shows only in the activated skill
  // and the list of valid weapons.
  context.memory().set_item(Value("ability"), Value("Combat Art"));
  context.memory().set_item(Value("valid_weapons"), item_keys(art.weapons));
  // Activated before the weapon choice opens, so the art is already in effect there. Backing out
  // to the menu switches it off again in begin.
  if (art.skill) skill_system::activate_combat_art(unit, *art.skill);
  context.game_state().state().change("weapon_choice");
}

HookResult MenuState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface MenuState::draw(Surface surface) {
  // The map is drawn first so that the menu lies on top of it.
  surface = MapState::draw(std::move(surface));
  if (menu_) menu_->draw(surface);
  return surface;
}

void MenuState::end() {
  // Clears the move and aura highlights that begin put up, for exits that do not go through
  // SELECT.
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
}

}  // namespace qv
