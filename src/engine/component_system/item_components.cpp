#include "engine/component_system/item_components.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/combat/playback_marks.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/board/game_board.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/exp_calculator.h"
#include "engine/rules/unit_funcs.h"

namespace qv::item_components {

std::optional<int> whole_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_int()) return static_cast<int>(value.as_int());
  if (value.is_number()) return static_cast<int>(value.as_number());
  return std::nullopt;
}

std::optional<NID> text_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_string()) return value.as_string();
  return std::nullopt;
}

namespace {

// The component's text read in place (no copy), or nothing when its value
// is not a text. Valid while the component keeps its value: read it before
// asking any hook.
std::optional<std::string_view> text_in_place(const Component& component) {
  const Value& value = component.value();
  if (value.is_string()) return std::string_view(value.as_string());
  return std::nullopt;
}

}  // namespace

bool WeaponType::available(UnitObject* unit, ItemObject*) const {
  // A copy: the skill hooks asked below may run scripts that change values.
  const std::optional<NID> type = text_value(*this);
  if (!unit || !type) return true;
  return unit_funcs::can_use_wtype(*unit, *type);
}

bool WeaponRank::available(UnitObject* unit, ItemObject* item) const {
  const std::optional<std::string_view> rank_nid = text_in_place(*this);
  if (!unit || !item || !rank_nid) return true;
  const qv::WeaponRank* rank = db().weapon_ranks.get(*rank_nid);
  const std::optional<NID> type = item_system::weapon_type(unit, item);
  if (!rank || !type) return true;
  return unit->wexp.get(*type, 0) >= rank->requirement;
}

namespace {

// The tiles of the units on the field for which `related(user, other)` holds.
template <typename Related>
Positions unit_tiles(UnitObject* user, Related related) {
  Positions out;
  if (!user) return out;
  for (const std::shared_ptr<UnitObject>& other : game().get_all_units())
    if (other->position && related(*user, other.get())) out.push_back(*other->position);
  return out;
}

// The game's own handle on the item, else one that owns nothing.
std::shared_ptr<ItemObject> held_item(ItemObject* item) {
  if (!item) return nullptr;
  if (std::shared_ptr<ItemObject> registered = game().get_item(item->uid); registered.get() == item) return registered;
  return std::shared_ptr<ItemObject>(std::shared_ptr<ItemObject>(), item);
}

// The records of a partner's strike start with its phase marker.
bool partner_strike(const PlaybackList& playback) {
  return !playback.empty() &&
         (playback[0].nid() == "attacker_partner_phase" || playback[0].nid() == "defender_partner_phase");
}

// A unit never takes the damage of its own strike (the use of an item on
// an empty tile names its user as the target).
void deal_damage(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
                 ItemObject* item2, std::string_view mode, const AttackInfo& attack_info, bool crit) {
  if (!unit || !target || target == unit) return;
  const CombatCalcs& calcs = combat_calcs();
  const std::optional<int> damage =
      partner_strike(playback) ? calcs.compute_assist_damage(*unit, *target, item, item2, mode, attack_info, crit)
                               : calcs.compute_damage(*unit, *target, item, item2, mode, attack_info, crit);
  if (!damage) return;
  const int true_damage = std::clamp(*damage, 0, std::max(0, item_system::find_hp(actions, *target)));
  GameState& g = game();
  const std::shared_ptr<UnitObject> struck = g.shared_unit(*target);
  actions.push_back(std::make_shared<ChangeHP>(struck, -*damage));
  const auto record = crit ? &playback::DamageCrit : &playback::DamageHit;
  playback.append(record(g.shared_unit(*unit), held_item(item), struck, *damage, true_damage));
}

}  // namespace

void Damage::on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                    UnitObject* target, ItemObject* item2, Point, std::string_view mode,
                    const AttackInfo& attack_info) const {
  deal_damage(actions, playback, unit, item, target, item2, mode, attack_info, false);
}

void Damage::on_crit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                     UnitObject* target, ItemObject* item2, Point, std::string_view mode,
                     const AttackInfo& attack_info) const {
  deal_damage(actions, playback, unit, item, target, item2, mode, attack_info, true);
}

Value Heal::ai_priority(UnitObject*, ItemObject*, UnitObject* target, Point) const {
  if (!target) return Value(0.0);
  const int hp_max = target->get_max_hp();
  return Value(hp_max <= 0 ? 0.0 : std::clamp(static_cast<double>(hp_max - target->get_hp()) / hp_max, 0.0, 1.0));
}

void Heal::on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
                  ItemObject*, Point, std::string_view, const AttackInfo&) const {
  if (!unit || !target) return;
  const int amount = whole_value(*this).value_or(0);
  const int room = std::max(0, target->get_max_hp() - item_system::find_hp(actions, *target));
  GameState& g = game();
  const std::shared_ptr<UnitObject> healed = g.shared_unit(*target);
  actions.push_back(std::make_shared<ChangeHP>(healed, amount));
  playback.append(playback::HealHit(g.shared_unit(*unit), held_item(item), healed, amount, std::clamp(amount, 0, room)));
}

namespace {

bool wounded(const UnitObject* unit) { return unit && unit->get_hp() < unit->get_max_hp(); }

}  // namespace

bool Heal::target_restrict(UnitObject*, ItemObject*, Point def_pos, const Positions& splash) const {
  const GameBoard* board = game().board.get();
  if (!board) return false;
  if (wounded(board->get_unit(def_pos))) return true;
  return std::ranges::any_of(splash, [board](Point tile) { return wounded(board->get_unit(tile)); });
}

bool Heal::simple_target_restrict(UnitObject* unit, ItemObject*) const { return wounded(unit); }

Positions TargetsEnemies::valid_targets(UnitObject* unit, ItemObject*) const {
  return unit_tiles(unit, [](UnitObject& user, UnitObject* other) { return truthy(skill_system::check_enemy(user, other)); });
}

Positions TargetsAllies::valid_targets(UnitObject* unit, ItemObject*) const {
  return unit_tiles(unit, [](UnitObject& user, UnitObject* other) { return truthy(skill_system::check_ally(user, other)); });
}

void Uses::init(ItemObject* item) const {
  if (!item || item->data.contains("uses")) return;
  if (item->data.is_dict()) item->data.as_dict().entries.reserve(item->data.size() + 2);
  item->data.set_item("uses", value());
  item->data.set_item("starting_uses", value());
}

namespace {

// One use less than the actions so far leave the item at: a `SetObjData`
// of "uses".
void spend_use(ActionList& actions, ItemObject* owner) {
  Value left = owner->data.get("uses", 0);
  for (const auto& earlier : actions) {
    if (earlier->class_name() != SetObjData::name) continue;
    const auto& set = static_cast<const SetObjData&>(*earlier);
    if (set.obj.item.get() == owner && set.keyword == "uses") left = set.value;
  }
  const std::int64_t now = left.is_number() ? static_cast<std::int64_t>(left.as_number()) : 0;
  actions.push_back(std::make_shared<SetObjData>(held_item(owner), "uses", Value(now - 1)));
}

}  // namespace

void Uses::on_hit(ActionList& actions, PlaybackList&, UnitObject*, ItemObject* asked, UnitObject*, ItemObject*, Point,
                  std::string_view mode, const AttackInfo&) const {
  // Only a use outside a combat (no mode: a key on a lock) spends here;
  // strikes in a combat spend after each strike.
  if (!mode.empty()) return;
  // The uses belong to the component's item: a sub-item's parent spends.
  ItemObject* owner = item ? item : asked;
  if (owner) spend_use(actions, owner);
}

void Uses::after_strike(ActionList& actions, PlaybackList&, UnitObject*, ItemObject* asked, UnitObject*, ItemObject*,
                        std::string_view mode, const AttackInfo&, Strike) const {
  if (mode.empty()) return;
  ItemObject* owner = item ? item : asked;
  if (owner) spend_use(actions, owner);
}

void Uses::on_broken(UnitObject* unit, ItemObject* asked) const {
  ItemObject* owner = item ? item : asked;
  if (!unit || !owner) return;
  GameState& g = game();
  const std::shared_ptr<ItemObject> held = held_item(owner);
  if (std::find(unit->items.begin(), unit->items.end(), held) == unit->items.end()) return;
  action::apply(std::make_shared<RemoveItem>(g.shared_unit(*unit), held));
}

Value Heal::exp(const PlaybackList& playback, UnitObject* unit, ItemObject*) const {
  int healed = 0;
  bool healed_other = false;
  for (const PlaybackBrush& record : playback) {
    if (record.kind() != PlaybackKind::HealHit || record.unit("attacker") != unit) continue;
    if (record.unit("defender") == unit) continue;
    healed_other = true;
    const Value& amount = record.value("true_damage");
    if (amount.is_number()) healed += static_cast<int>(amount.as_number());
  }
  if (!healed_other) return 0;
  const ConstantCatalog& constants = db().constants;
  const double earned = constants.value("heal_curve").as_number() * healed + constants.value("heal_magnitude").as_number();
  return std::max(static_cast<int>(earned), static_cast<int>(constants.value("heal_min").as_number()));
}

Value LevelExp::exp(const PlaybackList& playback, UnitObject* unit, ItemObject* asked) const {
  if (!unit) return 0;
  const ConstantCatalog& constants = db().constants;
  const auto number = [&](std::string_view nid) { return constants.value(nid).as_number(); };
  const bool gompertz = constants.value("exp_formula") == Value("gompertz");
  std::vector<const UnitObject*> counted;
  double total = 0;
  for (const PlaybackBrush* mark : strike_marks(playback, unit, item ? item : asked)) {
    const UnitObject* enemy = mark->unit("defender");
    if (!enemy || std::find(counted.begin(), counted.end(), enemy) != counted.end()) continue;
    counted.push_back(enemy);
    if (!truthy(skill_system::check_enemy(*unit, const_cast<UnitObject*>(enemy)))) continue;
    const double diff = enemy->get_internal_level() - unit->get_internal_level();
    double earned = gompertz ? ExpCalculator::gompertz_curve_calculator(diff, number("gexp_max"), number("gexp_min"),
                                                                       number("gexp_slope"), number("gexp_intercept"))
                             : ExpCalculator::classical_curve_calculator(diff, number("exp_offset"), number("exp_curve"),
                                                                        number("exp_magnitude"));
    if (enemy->is_dying) {
      earned *= number("kill_multiplier");
      const std::vector<std::string> tags = enemy->tags();
      if (std::find(tags.begin(), tags.end(), "Boss") != tags.end()) earned += number("boss_bonus");
    }
    total += earned;
  }
  return std::max(static_cast<int>(total), static_cast<int>(number("min_exp")));
}

bool Uses::is_broken(UnitObject*, ItemObject* asked) const {
  const ItemObject* owner = item ? item : asked;
  if (!owner) return false;
  const Value& left = owner->data.get("uses", 0);
  return left.is_number() && left.as_number() <= 0;
}

double ItemValue::scaled_price(const ItemObject* asked) const {
  const double full = whole_value(*this).value_or(0);
  const ItemObject* owner = item ? item : asked;
  if (!owner || !owner->has_component("uses")) return full;
  const Value& uses = owner->data.get("uses", 0);
  const Value& starting = owner->data.get("starting_uses", 0);
  if (!uses.is_number() || !starting.is_number() || starting.as_number() == 0) return full;
  return full * uses.as_number() / starting.as_number();
}

std::optional<int> ItemValue::buy_price(UnitObject*, ItemObject* asked) const {
  return static_cast<int>(scaled_price(asked));
}

std::optional<int> ItemValue::sell_price(UnitObject*, ItemObject* asked) const {
  return static_cast<int>(scaled_price(asked) / 2);
}

}  // namespace qv::item_components
