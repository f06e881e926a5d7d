#include "engine/game/save_check.h"

#include <fmt/format.h>

#include <exception>
#include <set>

#include "engine/game/game_registries.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/value.h"

namespace qv {

namespace {

struct KeyRule {
  const char* key;
  bool (*fits)(const Value&);
  const char* expected;
};

bool is_number(const Value& v) { return v.is_number(); }
bool is_int(const Value& v) { return v.is_int(); }
bool is_text_or_none(const Value& v) { return v.is_string() || v.is_none(); }
bool is_pair(const Value& v) { return (v.is_tuple() || v.is_list()) && v.size() == 2; }
bool is_list(const Value& v) { return v.is_list(); }
bool is_log(const Value& v) { return (v.is_tuple() || v.is_list()) && (v.size() == 2 || v.size() == 3); }
bool is_dict_or_none(const Value& v) { return v.is_dict() || v.is_none(); }

// The keys a load cannot do without.
constexpr KeyRule kRequiredKeys[] = {
    {"playtime", &is_number, "a number"},
    {"current_party", &is_text_or_none, "a party nid or None"},
    {"turncount", &is_int, "a whole number"},
    {"state", &is_pair, "a pair of state lists"},
    {"items", &is_list, "a list"},
    {"skills", &is_list, "a list"},
    {"units", &is_list, "a list"},
    {"parties", &is_list, "a list"},
    {"action_log", &is_log, "an action log"},
    {"level", &is_dict_or_none, "a level dict or None"},
};

std::string missing_reference(const char* what, const std::string& owner, const Value& ref) {
  return fmt::format("{} names {} {}, which the save does not hold", owner, what, ref.repr());
}

}  // namespace

std::string check_state_dict(const Value& state) {
  if (!state.is_dict()) return "the state is not a dict but " + state.type_name();
  for (const KeyRule& rule : kRequiredKeys) {
    const Value* found = state.find(rule.key);
    if (!found) return fmt::format("key \"{}\" is missing", rule.key);
    if (!rule.fits(*found)) return fmt::format("key \"{}\": expected {}, got {}", rule.key, rule.expected, found->type_name());
  }
  // Every object is read into scratch registries: a record that does not
  // read is found here, before the game is touched.
  GameRegistries scratch;
  try {
    for (const Value& saved : state.find("items")->items()) {
      auto item = ItemObject::restore(saved);
      { const auto key = item->uid; scratch.item_registry.put(key, std::move(item)); }
    }
    for (const Value& saved : state.find("skills")->items()) {
      auto skill = SkillObject::restore(saved);
      { const auto key = skill->uid; scratch.skill_registry.put(key, std::move(skill)); }
    }
    for (const Value& saved : state.find("units")->items()) {
      auto unit = UnitObject::restore(saved, scratch);
      { const auto key = unit->nid; scratch.unit_registry.put(key, std::move(unit)); }
    }
    if (const Value* regions = state.find("regions"); regions && regions->is_sequence())
      for (const Value& saved : regions->items()) {
        auto region = RegionObject::restore(saved);
        { const auto key = region->nid; scratch.region_registry.put(key, std::move(region)); }
      }
    for (const Value& saved : state.find("parties")->items()) PartyObject::restore(saved, scratch);
  } catch (const std::exception& error) {
    return error.what();
  }
  for (const auto& [uid, item] : scratch.item_registry) {
    for (UID sub : item->subitem_uids)
      if (!scratch.item_registry.contains(sub)) return missing_reference("sub-item", item->str(), Value(sub));
    if (item->command_item_uid && !scratch.item_registry.contains(*item->command_item_uid))
      return missing_reference("command item", item->str(), Value(*item->command_item_uid));
  }
  for (const auto& [uid, skill] : scratch.skill_registry)
    if (skill->subskill_uid && !scratch.skill_registry.contains(*skill->subskill_uid))
      return missing_reference("child skill", skill->str(), Value(*skill->subskill_uid));
  const Value& level = *state.find("level");
  if (level.is_dict()) {
    const std::string owner = fmt::format("level {}", level.get("nid").repr());
    if (const Value* units = level.find("units"); units && units->is_sequence())
      for (const Value& nid : units->items())
        if (!nid.is_string() || !scratch.unit_registry.contains(nid.as_string()))
          return missing_reference("unit", owner, nid);
    if (const Value* regions = level.find("regions"); regions && regions->is_sequence())
      for (const Value& nid : regions->items())
        if (!nid.is_string() || !scratch.region_registry.contains(nid.as_string()))
          return missing_reference("region", owner, nid);
  }
  return {};
}

std::string check_summary_dict(const Value& summary) {
  if (!summary.is_dict()) return "the summary is not a dict but " + summary.type_name();
  for (const char* key : {"playtime", "realtime", "level_title", "kind"})
    if (!summary.find(key)) return fmt::format("key \"{}\" is missing", key);
  return {};
}

}  // namespace qv
