/*
 * Converts level music and objectives to and from stored values, and finishes a restored level.
 * The codecs throw RecordError on a wrongly typed value. Once the fields are read, the level's AI
 * groups are matched against the groups its units name.
 */
#include "data/database/level_prefab.h"

#include <algorithm>

#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

// Nothing is returned both for a missing key and for a key stored with no song.
std::optional<std::string> LevelMusic::get(std::string_view key) const {
  for (const auto& [name, song] : entries)
    if (name == key) return song;
  return std::nullopt;
}

// Replacing in place keeps the stored order; only a new key goes to the end.
void LevelMusic::set(const std::string& key, std::optional<std::string> song) {
  for (auto& entry : entries) {
    if (entry.first == key) {
      entry.second = std::move(song);
      return;
    }
  }
  entries.emplace_back(key, std::move(song));
}

Value FieldCodec<LevelMusic>::save(const LevelMusic& music) {
  ValueDict saved;
  for (const auto& [key, song] : music.entries)
    saved.entries.emplace_back(Value(key), song ? Value(*song) : Value());
  return Value(std::move(saved));
}

LevelMusic FieldCodec<LevelMusic>::restore(const Value& stored) {
  if (!stored.is_dict()) throw RecordError("expected a map of music keys to song nids");
  LevelMusic music;
  for (const auto& [key, song] : stored.as_dict().entries) {
    if (!key.is_string()) throw RecordError("expected music keys as texts");
    if (!song.is_none() && !song.is_string())
      throw RecordError("music \"" + key.as_string() + "\": expected a song nid or null");
    music.entries.emplace_back(key.as_string(),
                               song.is_none() ? std::nullopt : std::optional<std::string>(song.as_string()));
  }
  return music;
}

Value FieldCodec<LevelObjective>::save(const LevelObjective& objective) {
  return Value::dict({{"simple", objective.simple}, {"win", objective.win}, {"loss", objective.loss}});
}

LevelObjective FieldCodec<LevelObjective>::restore(const Value& stored) {
  if (!stored.is_dict()) throw RecordError("expected a map with simple, win and loss");
  LevelObjective objective;
  // A missing or null text leaves the member empty; any other non-text value throws.
  auto take = [&](std::string_view key, std::string& into) {
    const Value* text = stored.find(Value(key));
    if (!text || text->is_none()) return;
    if (!text->is_string()) throw RecordError(fmt::format("\"{}\": expected a text", key));
    into = text->as_string();
  };
  take("simple", objective.simple);
  take("win", objective.win);
  take("loss", objective.loss);
  return objective;
}

LevelPrefab LevelPrefab::restore(const Value& saved) {
  // The base is named because this restore hides it; an unqualified call would recurse.
  LevelPrefab level = Prefab<LevelPrefab>::restore(saved);
  level.reconcile_ai_groups();
  return level;
}

// If units name "a", "b", "a" and the stored groups are "b", "c", then "c" is logged and kept, "a"
// is appended with threshold 1, and the order becomes "b", "c", "a". A second run adds nothing.
void LevelPrefab::reconcile_ai_groups() {
  std::vector<std::string> named;
  for (const LevelUnit& unit : units) {
    const auto& group = unit.placement().ai_group;
    // Units with no group or an empty name are passed over, and the search keeps each name once,
    // in order of first mention.
    if (group && !group->empty() && std::find(named.begin(), named.end(), *group) == named.end())
      named.push_back(*group);
  }
  for (const AIGroup& group : ai_groups)
    if (std::find(named.begin(), named.end(), group.nid) == named.end())
      QV_INFO("Level {}: no unit names the AI group {}; it is kept", nid, group.nid);
  // Groups already present are left alone, so their stored thresholds survive.
  for (const std::string& group : named)
    if (!ai_groups.contains(group)) ai_groups.append(AIGroup(group, 1));
}

}  // namespace qv
