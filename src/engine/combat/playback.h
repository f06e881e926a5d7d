#pragma once
// Playback records: the small notes that rule code appends while a combat
// or an upkeep step is resolved (a strike hit, which sound to play, which
// unit to tint, which skill fired), for the presenting screens to read.
// Rule code never touches sprites or sounds itself.
//
// Every kind is plain data described once in playback_kinds.def: its kind
// name, its `nid` and its fields in constructor order. A record is never
// changed after it is made; two records are equal when they are of the
// same kind with equal fields (objects compared by identity). Readers find
// records by `nid`.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class ItemObject;
class SkillObject;
class UnitObject;

enum class PlaybackKind {
#define QV_PLAYBACK(Kind, nid, params, names) Kind,
#include "engine/combat/playback_kinds.def"
#undef QV_PLAYBACK
};

inline constexpr std::size_t kPlaybackKindCount = 0
#define QV_PLAYBACK(Kind, nid, params, names) +1
#include "engine/combat/playback_kinds.def"
#undef QV_PLAYBACK
    ;

// A field: a run-time object, or a plain value (numbers, flags and names
// as themselves, colours and positions as tuples, a missing object as
// none).
using PlaybackField =
    std::variant<Value, std::shared_ptr<UnitObject>, std::shared_ptr<ItemObject>, std::shared_ptr<SkillObject>>;

struct PlaybackKindInfo {
  std::string_view kind_name;
  std::string_view nid;
  std::vector<std::string> fields;  // in constructor order
  std::size_t required = 0;         // the leading fields a writer must give
};
const PlaybackKindInfo& playback_kind_info(PlaybackKind kind);
// The kind of that class name (for scripts), or nothing.
std::optional<PlaybackKind> playback_kind_named(std::string_view kind_name);

class PlaybackBrush {
 public:
  // Fields in constructor order; the omitted trailing ones that have a
  // default (a flag) take false. std::invalid_argument for a count the
  // kind does not take.
  PlaybackBrush(PlaybackKind kind, std::vector<PlaybackField> fields);

  PlaybackKind kind() const { return kind_; }
  std::string_view nid() const { return playback_kind_info(kind_).nid; }
  const std::vector<PlaybackField>& fields() const { return fields_; }
  // The field of that name; std::out_of_range when the kind has none.
  const PlaybackField& field(std::string_view name) const;
  // The unit the field holds, or null.
  UnitObject* unit(std::string_view name) const;
  // The plain value the field holds; none for an object field.
  const Value& value(std::string_view name) const;

  friend bool operator==(const PlaybackBrush&, const PlaybackBrush&) = default;

 private:
  PlaybackKind kind_;
  std::vector<PlaybackField> fields_;
};

// The records of a step, in the order they were written. Writers only
// append.
class PlaybackList {
 public:
  void append(PlaybackBrush record) { records_.push_back(std::move(record)); }
  // Whether a record of that nid is present.
  bool contains(std::string_view nid) const;
  // The records of that nid, in list order.
  std::vector<const PlaybackBrush*> get(std::string_view nid) const;

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const PlaybackBrush& operator[](std::size_t index) const { return records_[index]; }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

  friend bool operator==(const PlaybackList&, const PlaybackList&) = default;

 private:
  std::vector<PlaybackBrush> records_;
};

// One maker per kind, named after it and taking its fields in order:
// playback::HitSound("Final Hit"), playback::Shake(2), ...
namespace playback {

using Unit = std::shared_ptr<UnitObject>;
using Item = std::shared_ptr<ItemObject>;
using Skill = std::shared_ptr<SkillObject>;
using Text = std::string;
using Colour = std::array<int, 3>;

// A missing object is held as none, as a script's None is.
template <typename T>
PlaybackField to_field(std::shared_ptr<T> object) {
  if (!object) return Value();
  return object;
}
inline PlaybackField to_field(std::nullptr_t) { return Value(); }
inline PlaybackField to_field(const Text& text) { return Value(text); }
inline PlaybackField to_field(bool flag) { return Value(flag); }
inline PlaybackField to_field(int number) { return Value(number); }
inline PlaybackField to_field(Point pos) { return Value::tuple({Value(pos.x), Value(pos.y)}); }
inline PlaybackField to_field(const Colour& colour) {
  return Value::tuple({Value(colour[0]), Value(colour[1]), Value(colour[2])});
}

template <typename... Args>
PlaybackBrush make(PlaybackKind kind, const Args&... args) {
  return PlaybackBrush(kind, {to_field(args)...});
}

#define QV_PLAYBACK_NAMES(...) __VA_OPT__(, ) __VA_ARGS__
#define QV_PLAYBACK(Kind, nid, params, names) \
  inline PlaybackBrush Kind params { return make(PlaybackKind::Kind QV_PLAYBACK_NAMES names); }
#include "engine/combat/playback_kinds.def"
#undef QV_PLAYBACK
#undef QV_PLAYBACK_NAMES

}  // namespace playback

}  // namespace qv
