#pragma once
// item_system: every rule question about an item. One dispatcher per row of
// the item hook table (item_hooks.def), named after the hook and taking the
// row's arguments in order: it asks the item's own components, then the
// components the unit's skills lend to items (skill_system::item_override),
// then, for a PARENT row, the parent item's own components with the parent
// in the item place; it combines the answers by the row's policy; a DEFAULT
// row gives its Defaults value only when no component was asked.
//
// Beside them, the hand-written hooks with rules of their own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/component_system/hook_table.h"
#include "engine/component_system/hook_types.h"

namespace qv {

template <ItemHook H>
using ItemHookResult = PolicyResultT<ItemHookTraits<H>::policy, typename ItemHookTraits<H>::Answer>;

namespace item_system {

// The components asked for an item hook: the item's own, in stored order,
// then those the unit's skills lend (newest lending skill first). Empty for
// no item.
std::vector<ItemComponent*> get_all_components(UnitObject* unit, ItemObject* item);

#define QV_ITEM_HOOK(name, policy, T, params, args, flags) ItemHookResult<ItemHook::name> name params;
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK

// The values of the DEFAULT rows when no component was asked.
struct Defaults {
  static std::optional<int> full_price(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> buy_price(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> sell_price(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> special_sort(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> num_targets(UnitObject*, ItemObject*) { return 1; }
  static std::optional<int> minimum_range(UnitObject*, ItemObject*) { return 0; }
  static std::optional<int> maximum_range(UnitObject*, ItemObject*) { return 0; }
  static std::optional<NID> weapon_type(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<NID> weapon_triangle_override(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<NID> weapon_rank(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> damage(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> hit(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<int> crit(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<NID> effect_animation(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<std::string> text_color(UnitObject*, ItemObject*) { return std::nullopt; }
  static std::optional<bool> show_item_name_in_help_dlg(UnitObject*, ItemObject*) { return false; }
  static Value modify_weapon_triangle(UnitObject*, ItemObject*) { return 1.0; }
};

// --- Hand-written hooks ---
// False at the first component (own or lent, then the parent's own) that
// answers false; the components after it are not asked. True otherwise.
bool available(UnitObject* unit, ItemObject* item);
// Sum of the stat's entries of the components' stat-change maps; 0 when none.
int stat_change(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid);
// The item's name to the summed non-zero amount that stat_change counts;
// empty when nothing counts.
NidMap<int> stat_change_contribution(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid);
// True at the first component that answers true; false otherwise.
bool can_unlock(UnitObject* unit, ItemObject* item, RegionObject* region);
// Lets each of the item's own components set up the new item's data.
void init(ItemObject& item);
// The tiles the item could be aimed at before range, sight and fog: the
// union of the answers, each tile once, in answering order; empty when no
// component answers.
Positions valid_targets(UnitObject* unit, ItemObject* item);
// False at the first component that refuses the aim at `def_pos` with those
// splash tiles; true otherwise, also when none answers.
bool target_restrict(UnitObject* unit, ItemObject* item, Point def_pos, const Positions& splash);
// The offsets from the user that the item may reach: the union of the
// answers (possibly empty) when a component answers, nothing (no
// restriction) when none does.
std::optional<Positions> range_restrict(UnitObject* unit, ItemObject* item);
// The aim at `position`: one answering component gives its pair; several
// put every main target at the end of the joined splash tiles and have no
// main target. With no main target and no splash tiles from them, a
// skill's alternate splash answers for a splashable item; otherwise
// (position, no splash).
SplashAnswer splash(UnitObject* unit, ItemObject* item, Point position);
// The union of the answered tiles; when none is answered, a skill's
// alternate splash for a splashable item, else just the aimed tile.
Positions splash_positions(UnitObject* unit, ItemObject* item, Point position);
// The item's icon as shown beside `target` and its item: the sprite passed
// through every component that changes it, in order, each given the one
// before's result. A component that answers nothing leaves the sprite as it
// was given to it.
Surface item_icon_mod(UnitObject* unit, ItemObject* item, UnitObject* target, ItemObject* item2, Surface sprite);
// The sum of the components' experience for a combat's playback; 0 when
// none answers. No parent.
Value exp(const PlaybackList& playback, UnitObject* unit, ItemObject* item);
// True at the first component (own or lent, then the parent's own) that
// answers true; false otherwise. Called only with an item.
bool is_broken(UnitObject* unit, ItemObject* item);
bool is_unusable(UnitObject* unit, ItemObject* item);
// Every component that answers, then every parent component.
void on_broken(UnitObject* unit, ItemObject* item);
void on_unusable(UnitObject* unit, ItemObject* item);
// False at the first component that refuses the defender and its item;
// true otherwise.
bool item_restrict(UnitObject* unit, ItemObject* item, UnitObject* defender, ItemObject* def_item);
// The sum of the answers from 0 when a component answers; nothing (the AI
// then scores by itself) when none does.
std::optional<Value> ai_priority(UnitObject* unit, ItemObject* item, UnitObject* target, Point move);
// The help pages of the item's own components, in order. Memoised per
// (item, unit) until the epoch changes.
std::vector<Value> get_multi_desc(ItemObject& item, UnitObject* unit);

}  // namespace item_system

}  // namespace qv
