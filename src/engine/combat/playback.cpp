/*
 * Holds the run-time table of playback kinds and the record lookups built on it. The table is
 * generated from the same definition list as the enum, so a kind's number is its index there. A
 * record stores its fields by position only; access by name goes through the kind's field list,
 * which is why the constructor pads each record to full length.
 */
#include "engine/combat/playback.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace qv {

namespace {

// "(a, b, c)" -> {"a", "b", "c"}.
std::vector<std::string> split_names(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : text) {
    if (c == '(' || c == ')' || c == ' ') continue;
    if (c == ',') {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The last name has no comma after it, so it is added here; an empty list "()" adds nothing.
  if (!current.empty()) out.push_back(current);
  return out;
}

PlaybackKindInfo make_info(std::string_view kind_name, std::string_view nid, std::string_view params,
                           std::string_view names) {
  PlaybackKindInfo info{kind_name, nid, split_names(names), 0};
  // A field with a default is written "type name = default" in the table.
  const auto defaulted = static_cast<std::size_t>(std::count(params.begin(), params.end(), '='));
  // Three names with one '=' among the parameters give 3 - 1 = 2 required fields. The same text
  // serves as a C++ parameter list, where defaults can only trail, so the required fields are the
  // leading ones.
  info.required = info.fields.size() - defaulted;
  return info;
}

const std::array<PlaybackKindInfo, kPlaybackKindCount>& kinds() {
  static const std::array<PlaybackKindInfo, kPlaybackKindCount> table = {
#define QV_PLAYBACK(Kind, nid, params, names) make_info(#Kind, nid, #params, #names),
#include "engine/combat/playback_kinds.def"
#undef QV_PLAYBACK
  };
  return table;
}

}  // namespace

const PlaybackKindInfo& playback_kind_info(PlaybackKind kind) { return kinds()[static_cast<std::size_t>(kind)]; }

std::optional<PlaybackKind> playback_kind_named(std::string_view kind_name) {
  const auto& table = kinds();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].kind_name == kind_name) return static_cast<PlaybackKind>(i);
  return std::nullopt;
}

PlaybackBrush::PlaybackBrush(PlaybackKind kind, std::vector<PlaybackField> fields)
    : kind_(kind), fields_(std::move(fields)) {
  const PlaybackKindInfo& info = playback_kind_info(kind);
  // Both bounds matter: with too few, a required field would be filled with false, and with too
  // many, the extra ones would have no name.
  if (fields_.size() < info.required || fields_.size() > info.fields.size())
    throw std::invalid_argument(fmt::format("{} takes {} to {} fields, got {}", info.kind_name, info.required,
                                            info.fields.size(), fields_.size()));
  while (fields_.size() < info.fields.size()) fields_.emplace_back(Value(false));
}

const PlaybackField& PlaybackBrush::field(std::string_view name) const {
  const std::vector<std::string>& names = playback_kind_info(kind_).fields;
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end())
    throw std::out_of_range(fmt::format("{} has no field {}", playback_kind_info(kind_).kind_name, name));
  return fields_[static_cast<std::size_t>(found - names.begin())];
}

UnitObject* PlaybackBrush::unit(std::string_view name) const {
  const auto* held = std::get_if<std::shared_ptr<UnitObject>>(&field(name));
  return held ? held->get() : nullptr;
}

const Value& PlaybackBrush::value(std::string_view name) const {
  // Static because the caller receives a reference, which must outlive this call.
  static const Value none;
  const auto* held = std::get_if<Value>(&field(name));
  return held ? *held : none;
}

bool PlaybackList::contains(std::string_view nid) const {
  return std::any_of(records_.begin(), records_.end(), [&](const PlaybackBrush& record) { return record.nid() == nid; });
}

// The pointers lead into the list's own storage, so a later append may invalidate them.
std::vector<const PlaybackBrush*> PlaybackList::get(std::string_view nid) const {
  std::vector<const PlaybackBrush*> out;
  for (const PlaybackBrush& record : records_)
    if (record.nid() == nid) out.push_back(&record);
  return out;
}

}  // namespace qv
