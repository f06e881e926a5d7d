/*
 * Answers the help boxes' questions by turning light descriptions (a uid and nid, or a unit's nid)
 * into engine objects and passing those to the item, skill and range rules. Most item questions go
 * through ask, which finds the item and unit and then calls the given hook. The objects are looked
 * up again for each question, so nothing is cached between calls.
 */
#include "startup/help_answers.h"

#include <memory>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv::startup {

namespace {

// The item in play of the subject's uid, else a new item from the record of
// its nid (null when neither exists).
std::shared_ptr<ItemObject> item_of(const HelpSubject& subject) {
  // The uid alone is not enough: an item found under it with a different nid is passed over, and
  // the record of the asked nid is used.
  if (std::shared_ptr<ItemObject> held = game().get_item(subject.uid); held && held->nid == subject.nid) return held;
  if (const ItemPrefab* record = db().items.get(subject.nid)) return ItemObject::from_prefab(*record);
  return nullptr;
}

// Follows the same order as item_of: the held skill if its nid matches, then a new one from the
// record, then null.
std::shared_ptr<SkillObject> skill_of(const HelpSubject& subject) {
  if (std::shared_ptr<SkillObject> held = game().get_skill(subject.uid); held && held->nid == subject.nid) return held;
  if (const SkillPrefab* record = db().skills.get(subject.nid)) return SkillObject::from_prefab(*record);
  return nullptr;
}

// Null both when no unit is given and when the game has none of that nid. The raw pointer owns
// nothing, so it is good only while the game keeps the unit.
UnitObject* unit_of(const HelpUnit* unit) { return unit ? game().get_unit(unit->nid).get() : nullptr; }

// Asks `hook` of the subject's item; nothing when there is no such item.
template <typename Hook>
auto ask(const HelpSubject& subject, const HelpUnit* unit, Hook hook) -> decltype(hook(nullptr, nullptr)) {
  // This shared pointer must outlive the hook call, since the hook gets a raw pointer and a
  // freshly made item may have no other owner.
  const std::shared_ptr<ItemObject> item = item_of(subject);
  if (!item) return {};
  return hook(unit_of(unit), item.get());
}

// An empty figure stays empty, so "no figure" remains distinct from 0.
std::optional<std::int64_t> widen(std::optional<int> figure) {
  if (!figure) return std::nullopt;
  return *figure;
}

}  // namespace

std::optional<HelpUnit> GameHelpQueries::find_unit(const std::string& nid) const {
  if (!game().get_unit(nid)) return std::nullopt;
  // Carries the nid rather than a pointer; unit_of finds the unit again when a question is asked.
  return HelpUnit{nid, Value::make_object("UnitObject", Value(nid))};
}

std::optional<std::string> GameHelpQueries::weapon_rank(const HelpSubject& item, const HelpUnit* unit) const {
  return ask(item, unit, &item_system::weapon_rank);
}

std::optional<std::int64_t> GameHelpQueries::damage(const HelpSubject& item, const HelpUnit* unit) const {
  return widen(ask(item, unit, &item_system::damage));
}

std::optional<std::int64_t> GameHelpQueries::hit(const HelpSubject& item, const HelpUnit* unit) const {
  return widen(ask(item, unit, &item_system::hit));
}

std::optional<std::int64_t> GameHelpQueries::crit(const HelpSubject& item, const HelpUnit* unit) const {
  return widen(ask(item, unit, &item_system::crit));
}

std::optional<std::string> GameHelpQueries::weapon_type(const HelpSubject& item, const HelpUnit* unit) const {
  return ask(item, unit, &item_system::weapon_type);
}

bool GameHelpQueries::show_item_name_in_help_dlg(const HelpSubject& item, const HelpUnit* unit) const {
  // False covers both a missing item and a hook that gives no answer.
  return ask(item, unit, &item_system::show_item_name_in_help_dlg).value_or(false);
}

std::optional<std::string> GameHelpQueries::multi_desc_name_override(const HelpSubject& item,
                                                                     const HelpUnit* unit) const {
  return ask(item, unit, &item_system::multi_desc_name_override);
}

std::optional<std::string> GameHelpQueries::get_multi_desc_name_override(const HelpSubject& skill,
                                                                         const HelpUnit* unit) const {
  // Does not use ask, which looks up items only and passes the unit first.
  const std::shared_ptr<SkillObject> held = skill_of(skill);
  if (!held) return std::nullopt;
  return skill_system::get_multi_desc_name_override(*held, unit_of(unit));
}

std::string GameHelpQueries::get_range_string(const HelpUnit* unit, const HelpSubject& item) const {
  const std::shared_ptr<ItemObject> held = item_of(item);
  // The qv:: prefix is needed: inside this method the plain name would find the member itself, not
  // the free function.
  return held ? qv::get_range_string(unit_of(unit), *held) : "0";
}

SpeakStyle GameHelpQueries::help_speak_style() const {
  // A game without a style table and a table without this style both end as a none value, which
  // selects the built-in default.
  const Value saved = game().speak_styles ? game().speak_styles->saved_style(kDefaultHelpStyle) : Value();
  return saved.is_none() ? default_help_style() : SpeakStyle::restore(saved);
}

}  // namespace qv::startup
