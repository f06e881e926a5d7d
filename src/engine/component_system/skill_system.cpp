/*
 * Answers questions about a unit's skills and tells their components about events, by asking each
 * component for its thunk of a hook and calling it where there is one. The activity test is the
 * base for most questions: it is memoised per skill, unit and item, and a component that ignores
 * conditions bypasses it. Hooks listed in the .def file are generated through hook_dispatch, with
 * Defaults as the fallback; hooks with their own way of combining answers are written out by hand.
 * The function-local memos and the lending guard are state shared by all calls.
 */
#include "engine/component_system/skill_system.h"

#include "engine/component_system/strike_hooks.h"

#include <algorithm>
#include <functional>

#include "data/database/database.h"
#include "engine/component_system/epoch_memo.h"
#include "engine/component_system/hook_dispatch.h"

namespace qv::skill_system {

namespace {

// The questions below do not change the unit; the hooks take a mutable unit
// because the effect hooks share their argument lists.
UnitObject& asked(const UnitObject& unit) { return const_cast<UnitObject&>(unit); }

// The memo key of an activity test: the arguments as passed.
struct ConditionKey {
  // Two marks for calls without an item uid: no item argument at all, and an item argument that is
  // null. An item with uid -1 or -2 would share their memo entries, so these values must stay out
  // of the range of item uids.
  static constexpr UID kNoItemGiven = -2;
  static constexpr UID kEmptyItem = -1;
  UID skill = 0;
  NID unit;
  UID item = kNoItemGiven;
  friend bool operator==(const ConditionKey&, const ConditionKey&) = default;
};

// Mixes in the same three fields that equality compares, so equal keys hash alike. The running
// hash feeds each step, which makes the order of the fields count.
struct ConditionKeyHash {
  std::size_t operator()(const ConditionKey& key) const noexcept {
    std::size_t h = std::hash<UID>{}(key.skill);
    h ^= std::hash<std::string>{}(key.unit) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<UID>{}(key.item) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

bool has_condition(const SkillObject& skill) {
  for (const SkillComponent& component : skill.components)
    if (skill_thunk<SkillHook::condition>(component)) return true;
  return false;
}

// All condition components must answer true; the first that does not ends the test, and an answer
// of nothing counts as false. Without an item the equipped weapon stands in, and if there is none
// either, the hooks receive null.
bool test_condition(SkillObject& skill, UnitObject& unit, ItemObject* item) {
  if (!item) item = unit.equipped_weapon.get();
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<SkillHook::condition>(component))
      if (!truthy(thunk(component, unit, item))) return false;
  return true;
}

bool memoised_condition(SkillObject& skill, UnitObject& unit, ItemObject* item, bool item_given) {
  // A skill without a condition component is active, and leaves no entry in the memo.
  if (!has_condition(skill)) return true;
  static EpochMemo<ConditionKey, bool, ConditionKeyHash> memo;
  // Whatever else a condition reads, such as the unit's equipped weapon, is not in the key, so a
  // change there does not by itself lead to a new entry.
  const ConditionKey key{skill.uid, unit.nid,
                         !item_given ? ConditionKey::kNoItemGiven : item ? item->uid : ConditionKey::kEmptyItem};
  return memo.get(key, [&] { return test_condition(skill, unit, item); });
}

// The lending guard: the nids of the skills whose lending is being tested.
std::set<NID>& lending_guard() {
  static std::set<NID> guard;
  return guard;
}

// Holds one skill's nid in the lending guard for its test, and takes it out
// again however the test ends (a failing condition or get_components
// included), so one failure never stops that skill lending for good.
class LendingTest {
 public:
  // The caller must have checked that the nid is not in the guard yet. Otherwise insert would give
  // the outer test's entry, and this object would erase it too early. A set's iterators survive
  // other insertions and removals, so nested tests of other skills do not disturb this one.
  explicit LendingTest(const NID& nid) : entry_(lending_guard().insert(nid).first) {}
  ~LendingTest() { lending_guard().erase(entry_); }
  // A copy would erase the same entry a second time.
  LendingTest(const LendingTest&) = delete;
  LendingTest& operator=(const LendingTest&) = delete;

 private:
  std::set<NID>::iterator entry_;
};

SkillComponent* lending_component(SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (std::string_view(component.nid()) == kLendingComponent) return &component;
  return nullptr;
}

// The short circuit matters: a component that ignores conditions is active without its skill's
// condition being evaluated.
bool active(SkillComponent& component, SkillObject& skill, UnitObject& unit) {
  return component.ignore_conditional() || condition(skill, unit);
}

// Sum of the stat's entries that count: an entry of 0 is passed over
// without the activity test.
template <SkillHook H>
int sum_stat_entries(const UnitObject& unit, std::string_view stat_nid) {
  // Summed as a Value and cut to an int once at the end, so entries of 1.5 and 1.5 give 3, not 2.
  // An entry that is not numeric leaves the total unchanged, as add_numbers keeps its left side.
  Value total(0);
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<H>(component)) {
        const std::optional<Value> entry = thunk(component, unit, stat_nid);
        if (entry && truthy(*entry) && active(component, *skill, asked(unit))) total = add_numbers(total, *entry);
      }
  return static_cast<int>(total.is_number() ? total.as_number() : 0);
}

// Calls the lifecycle operation H of each of the skill's own components.
template <SkillHook H>
void own_components(UnitObject& unit, SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<H>(component)) thunk(component, unit, &skill);
}

// Calls H(unit, gained) on every component of the unit's current skills.
template <SkillHook H>
void current_skills(UnitObject& unit, SkillObject& gained) {
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<H>(component)) thunk(component, unit, &gained);
}

}  // namespace

// The two overloads differ in the memo key even when the item is null; both cases then test with
// the equipped weapon.
bool condition(SkillObject& skill, UnitObject& unit) { return memoised_condition(skill, unit, nullptr, false); }

bool condition(SkillObject& skill, UnitObject& unit, ItemObject* item) {
  return memoised_condition(skill, unit, item, true);
}

bool is_grey(SkillObject& skill, UnitObject& unit) {
  return skill.has_component("grey_if_inactive") && !condition(skill, unit);
}

// The two plain markers settle the answer first; the condition is evaluated only for a skill
// marked hidden_if_inactive.
bool hidden(SkillObject& skill, UnitObject& unit) {
  return skill.has_component("hidden") || skill.has_component("is_terrain") ||
         (skill.has_component("hidden_if_inactive") && !condition(skill, unit));
}

// Gathers the components that the unit's active skills lend to an item. The skills are walked from
// the newest back, so the newest lender of a nid wins: if the newer skill lends A and the older
// lends A and B, the result is the newer A followed by B. A missing unit or item gives an empty
// list.
ItemComponentList item_override(UnitObject* unit, ItemObject* item) {
  ItemComponentList lent;
  if (!unit || !item) return lent;
  // Most units have no lending skill: found out without copying the walk.
  if (!hook_dispatch::lends_item_components(unit)) return lent;
  std::vector<std::string_view> lent_nids;
  const hook_dispatch::SkillWalk skills(*unit);
  for (auto it = std::make_reverse_iterator(skills.end()); it != std::make_reverse_iterator(skills.begin()); ++it) {
    SkillObject& skill = **it;
    SkillComponent* lender = lending_component(skill);
    // Testing a condition can itself ask for an item's components and so arrive here again.
    // Passing over a skill whose test is still running stops that from recursing without end. The
    // guard goes by nid, so another copy of the same skill is passed over too.
    if (!lender || lending_guard().contains(skill.nid)) continue;
    // Must come before the condition call below. It lives to the end of this round of the loop, so
    // it covers get_components as well.
    const LendingTest test(skill.nid);
    if (!condition(skill, *unit)) continue;
    const auto thunk = skill_thunk<SkillHook::get_components>(*lender);
    if (!thunk) continue;
    const std::optional<ItemComponentList> offered = thunk(*lender, *unit);
    if (!offered) continue;
    // Only nids lent by a newer skill are dropped; two components of this
    // skill's list that share a nid are both kept.
    const std::size_t newer = lent_nids.size();
    for (const ItemComponentPtr& component : *offered) {
      if (!component) continue;
      // Taken anew for each component, because the push_back below may move the vector's storage
      // and invalidate the iterator.
      const auto end = lent_nids.begin() + static_cast<std::ptrdiff_t>(newer);
      if (std::find(lent_nids.begin(), end, component->nid()) != end) continue;
      lent.push_back(component);
      lent_nids.push_back(component->nid());
    }
  }
  return lent;
}

// A read-only view of the live guard: it is empty unless a lending test is in progress.
const std::set<NID>& item_override_recursion_stack() { return lending_guard(); }

// Expands each entry of the .def file into one public function. The parenthesised `args` list is
// used three times: to pick the item for the activity test, to call a component's thunk, and to
// call the default of the same name. The body names `unit` directly, so each entry's parameter
// list must have a parameter called that.
#define QV_SKILL_HOOK(name, policy, T, params, args, flags)                                                  \
  SkillHookResult<SkillHook::name> name params {                                                             \
    return hook_dispatch::skill<SkillHook::name>(                                                            \
        unit, hook_dispatch::condition_item args,                                                            \
        [&](auto thunk, Component& component_) { return thunk(component_, QV_EXPAND(QV_UNPAREN args)); },   \
        [&](auto defaults) { return decltype(defaults)::name args; });                                       \
  }
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK

// --- Defaults ---

bool Defaults::can_select(UnitObject& unit) { return unit.team == "player"; }

// A unit is its own ally, recognised by address or by nid, so a second object for the same unit
// counts too. The team table decides the rest, and no unit is no ally.
bool Defaults::check_ally(UnitObject& unit1, UnitObject* unit2) {
  if (!unit2) return false;
  if (&unit1 == unit2 || unit1.nid == unit2->nid) return true;
  return db().teams.is_allied(unit1.team, unit2->team);
}

// Not simply the opposite of check_ally: a missing unit is neither ally nor enemy. The comparison
// of teams at the end keeps units of one team from being enemies even if the table does not list a
// team as allied with itself.
bool Defaults::check_enemy(UnitObject& unit1, UnitObject* unit2) {
  if (!unit2) return false;
  if (db().teams.is_allied(unit1.team, unit2->team)) return false;
  return unit1.team != unit2->team;
}

bool Defaults::can_trade(UnitObject& unit1, UnitObject* unit2) {
  if (!unit2 || unit1.team != unit2->team) return false;
  // Asks the dispatched check_ally and not the default one, so a skill that changes who counts as
  // an ally also affects trading. Either side's no_trade is enough to refuse.
  return truthy(skill_system::check_ally(unit1, unit2)) && !no_trade(unit1) && !no_trade(*unit2);
}

std::optional<std::string> Defaults::change_variant(UnitObject& unit) { return unit.variant; }
std::optional<NID> Defaults::change_ai(UnitObject& unit) { return unit.ai; }
std::optional<NID> Defaults::change_roam_ai(UnitObject& unit) { return unit.roam_ai; }

// --- Hand-written hooks ---

int stat_change(const UnitObject& unit, std::string_view stat_nid) {
  return sum_stat_entries<SkillHook::stat_change>(unit, stat_nid);
}

int subtle_stat_change(const UnitObject& unit, std::string_view stat_nid) {
  return sum_stat_entries<SkillHook::subtle_stat_change>(unit, stat_nid);
}

// Splits the stat change by skill name, with skills of the same name sharing one figure. Each
// entry is cut to an int on its own, so two entries of 1.5 show as 2 here, while stat_change
// totals them to 3.
NidMap<int> stat_change_contribution(const UnitObject& unit, std::string_view stat_nid) {
  NidMap<int> out;
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components) {
      const auto thunk = skill_thunk<SkillHook::stat_change>(component);
      // A component that also defines subtle_stat_change is left out of the breakdown, although
      // stat_change still counts it.
      if (!thunk || skill_thunk<SkillHook::subtle_stat_change>(component)) continue;
      if (!active(component, *skill, asked(unit))) continue;
      const std::optional<Value> entry = thunk(component, unit, stat_nid);
      if (!entry || !truthy(*entry) || !entry->is_number()) continue;
      out.set(skill->name, out.get(skill->name) + static_cast<int>(entry->as_number()));
    }
  return out;
}

// Unlike the stat sums, this tests activity before asking for the entry, so an entry of 0 costs a
// condition test too. Fractions are again cut once, after the last addition.
int growth_change(const UnitObject& unit, std::string_view stat_nid) {
  Value total(0);
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<SkillHook::growth_change>(component))
        if (active(component, *skill, asked(unit)))
          if (const std::optional<Value> entry = thunk(component, unit, stat_nid)) total = add_numbers(total, *entry);
  return static_cast<int>(total.is_number() ? total.as_number() : 0);
}

// Gathers the tags of the active components without duplicates, in the order first met. An answer
// may be a list or tuple of tags, a dict whose keys are the tags, or one single tag.
std::vector<std::string> additional_tags(const UnitObject& unit) {
  std::vector<std::string> tags;
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components) {
      const auto thunk = skill_thunk<SkillHook::additional_tags>(component);
      if (!thunk || !active(component, *skill, asked(unit))) continue;
      const std::optional<Value> answer = thunk(component, asked(unit), skill.get());
      if (!answer) continue;
      const auto add = [&tags](const Value& tag) {
        // Compared as texts, so tags of different kinds that print alike count as one.
        std::string text = tag.str();
        if (std::find(tags.begin(), tags.end(), text) == tags.end()) tags.push_back(std::move(text));
      };
      if (answer->is_sequence())
        for (const Value& tag : answer->items()) add(tag);
      else if (answer->is_dict())
        for (const auto& [tag, ignored] : answer->as_dict().entries) add(tag);
      else
        add(*answer);
    }
  return tags;
}

namespace {
// Hash for the description memos, keyed by skill uid and unit nid; the shift keeps the two halves
// from entering the xor in the same way.
struct SkillUnitKeyHash {
  std::size_t operator()(const std::pair<UID, NID>& key) const {
    return std::hash<UID>{}(key.first) ^ (std::hash<NID>{}(key.second) << 1);
  }
};

// The answer of the skill's first component that defines H, asked by `ask`.
template <SkillHook H, typename R, typename Ask>
std::optional<R> first_answer(SkillObject& skill, Ask ask) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<H>(component)) return ask(thunk, component);
  return std::nullopt;
}

// Calls H(unit, partner) on every component of the unit's skills.
template <SkillHook H>
void every_component(UnitObject& unit, UnitObject* partner) {
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<H>(component)) thunk(component, unit, partner);
}
}  // namespace

std::optional<std::string> get_multi_desc_name_override(SkillObject& skill, UnitObject* unit) {
  // The memo is static and so shared by all callers; the unit is part of the key because the hook
  // receives it and may answer differently for each.
  static EpochMemo<std::pair<UID, NID>, std::optional<std::string>, SkillUnitKeyHash> memo;
  return memo.get({skill.uid, unit ? unit->nid : NID()}, [&]() -> std::optional<std::string> {
    // Stops at the first component that defines the hook, even when that one answers nothing.
    for (SkillComponent& component : skill.components)
      if (const auto thunk = skill_thunk<SkillHook::multi_desc_name_override>(component))
        return thunk(component, &skill, unit);
    return std::nullopt;
  });
}

namespace {
// Collects the answers of the active components in walk order. Duplicates are kept and answers of
// nothing are dropped.
template <SkillHook H>
std::vector<Value> answer_list(const UnitObject& unit) {
  std::vector<Value> answers;
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components) {
      const auto thunk = skill_thunk<H>(component);
      if (!thunk || !active(component, *skill, asked(unit))) continue;
      if (std::optional<Value> answer = thunk(component, asked(unit), skill.get())) answers.push_back(std::move(*answer));
    }
  return answers;
}
}  // namespace

std::vector<Value> unit_sprite_flicker_tint(const UnitObject& unit) {
  return answer_list<SkillHook::unit_sprite_flicker_tint>(unit);
}

std::vector<Value> should_draw_anim(const UnitObject& unit) { return answer_list<SkillHook::should_draw_anim>(unit); }


std::vector<Value> get_multi_desc(SkillObject& skill, UnitObject* unit) {
  static EpochMemo<std::pair<UID, NID>, std::vector<Value>, SkillUnitKeyHash> memo;
  return memo.get({skill.uid, unit ? unit->nid : NID()}, [&] {
    std::vector<Value> pages;
    for (SkillComponent& component : skill.components)
      if (const auto thunk = skill_thunk<SkillHook::multi_desc>(component))
        pages.push_back(thunk(component, &skill, unit).value_or(Value()));
    return pages;
  });
}

std::optional<std::string> get_text(SkillObject& skill) {
  return first_answer<SkillHook::text, std::string>(skill, [](auto thunk, Component& c) { return thunk(c); });
}

std::optional<double> get_cooldown(SkillObject& skill) {
  return first_answer<SkillHook::cooldown, double>(skill, [](auto thunk, Component& c) { return thunk(c); });
}

std::optional<Positions> get_shape(UnitObject& unit, SkillObject& skill) {
  return first_answer<SkillHook::get_shape, Positions>(skill, [&](auto thunk, Component& c) { return thunk(c, unit, &skill); });
}

std::optional<int> get_max_shape_range(SkillObject& skill) {
  return first_answer<SkillHook::get_max_shape_range, int>(skill, [&](auto thunk, Component& c) { return thunk(c, &skill); });
}

// One true answer is enough, and the skill's condition is not asked, so an inactive skill can hide
// its icon too. get_show_skill_icon does require the component to be active.
bool get_hide_skill_icon(UnitObject& unit, SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<SkillHook::hide_skill_icon>(component))
      if (thunk(component, unit).value_or(false)) return true;
  return false;
}

bool get_show_skill_icon(UnitObject& unit, SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<SkillHook::show_skill_icon>(component))
      if (active(component, skill, unit) && thunk(component, unit).value_or(false)) return true;
  return false;
}

// Starts from 1.0, which is also the result when no active component answers; answers of 1.5 and
// 2.0 give 3.0. An answer of nothing leaves the product alone.
double ai_priority_multiplier(UnitObject& unit) {
  double product = 1.0;
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<SkillHook::ai_priority_multiplier>(component))
        if (active(component, *skill, unit))
          if (const std::optional<double> answer = thunk(component, unit)) product *= *answer;
  return product;
}

void init(SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<SkillHook::init>(component)) thunk(component, &skill);
}

// The new skill's own components go first, then the components of the skills the unit has at that
// moment hear of the gain. after_add keeps the same order.
void before_add(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::before_add>(unit, skill);
  current_skills<SkillHook::before_gain_skill>(unit, skill);
}

void after_add(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::after_add>(unit, skill);
  current_skills<SkillHook::after_gain_skill>(unit, skill);
}

void before_remove(UnitObject& unit, SkillObject& skill) { own_components<SkillHook::before_remove>(unit, skill); }
void after_remove(UnitObject& unit, SkillObject& skill) { own_components<SkillHook::after_remove>(unit, skill); }
// Restoring tells just the skill's own components; the unit's other skills are not told of a gain,
// as they are in after_add.
void after_add_from_restore(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::after_add_from_restore>(unit, skill);
}
// The true_remove pair runs hooks of its own and does not call before_remove or after_remove, so a
// caller that needs those must call them as well.
void before_true_remove(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::before_true_remove>(unit, skill);
}
void after_true_remove(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::after_true_remove>(unit, skill);
}

void on_end_chapter(UnitObject& unit, SkillObject& skill) {
  // Both hooks are looked up per component, so one that defines both gets the conditional call
  // first and then the unconditional one, before the next component is reached.
  for (SkillComponent& component : skill.components) {
    if (const auto thunk = skill_thunk<SkillHook::on_end_chapter>(component))
      if (active(component, skill, unit)) thunk(component, unit, &skill);
    if (const auto thunk = skill_thunk<SkillHook::on_end_chapter_unconditional>(component))
      thunk(component, unit, &skill);
  }
}

void trigger_charge(UnitObject& unit, SkillObject& skill) {
  own_components<SkillHook::trigger_charge>(unit, skill);
}

void on_pairup(UnitObject& unit, UnitObject* leader) { every_component<SkillHook::on_pairup>(unit, leader); }
void on_separate(UnitObject& unit, UnitObject* leader) { every_component<SkillHook::on_separate>(unit, leader); }

// Works from the skill's record without a skill object, so there is no condition to test and the
// hooks run for any unit passed in.
void terrain_move_effect(const SkillPrefab& skill, UnitObject& unit, Point position, bool is_final_pos) {
  // The record's components are shared objects; their hooks take them as
  // callable components, as the components of a skill object are.
  for (const std::shared_ptr<SkillComponent>& component : skill.components.values())
    if (const auto thunk = skill_thunk<SkillHook::terrain_move_effect>(*component))
      thunk(*component, unit, position, is_final_pos);
}

// Hands the same action and playback lists to each component of the attacker's skills in turn, so
// a later hook finds what an earlier one put there. Activity is not tested here, and the
// defender's skills are not asked.
void before_crit(ActionList& actions, PlaybackList& playback, UnitObject& attacker, ItemObject* item,
                 UnitObject* defender, ItemObject* item2, std::string_view mode, const AttackInfo& attack_info) {
  const hook_dispatch::SkillWalk skills(attacker);
  for (const std::shared_ptr<SkillObject>& skill : skills)
    for (SkillComponent& component : skill->components)
      if (const auto thunk = skill_thunk<SkillHook::before_crit>(component))
        thunk(component, actions, playback, attacker, item, defender, item2, mode, attack_info);
}

}  // namespace qv::skill_system
