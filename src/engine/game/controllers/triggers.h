#pragma once
// Trigger records: the moments of play at which stored events may fire.
//
// Each kind is described once in a table (its trigger nid, whether the
// editor's list hides it, its fields in order); a record is the values of
// one firing. The record keeps the common fields as members and every
// other field of its kind in `extra` by name. Records are built on the spot
// and dropped after use; they are never saved.
//
// The kind follows from the nid: a known trigger nid names its kind, the
// empty nid is the anonymous generic record (events started by name) and
// any other nid is the record of an event region (its sub-id).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;
struct RegionObject;

// One field of a kind; an optional field is empty when the record lacks it.
struct TriggerField {
  std::string_view name;
  bool optional = false;
};

struct TriggerKind {
  std::string_view record;  // the record's class name
  std::string_view nid;     // empty for the generic and region records
  bool hidden = false;
  std::span<const TriggerField> fields;
};

struct EventTrigger {
  std::string nid;
  std::shared_ptr<UnitObject> unit1{};
  std::optional<Point> position{};
  std::shared_ptr<RegionObject> region{};
  // Further fields of the kind by name (units as object references).
  Value extra = Value::dict();
  std::shared_ptr<UnitObject> unit2{};

  const TriggerKind& kind() const;
  // Field name to value, exactly the kind's fields in order; units and
  // regions as object references, the position as an (x, y) tuple. The
  // generic record answers its local arguments with `unit1`, `unit2` and
  // `position` written over them.
  Value to_args() const;
};

// The kind named by a trigger nid, or nullptr for a nid no kind has.
const TriggerKind* find_trigger_kind(std::string_view nid);
const TriggerKind& generic_trigger_kind();
const TriggerKind& region_trigger_kind();

// The kinds the project editor offers, in table order: every kind that is
// not hidden.
std::span<const TriggerKind* const> all_triggers();

// A record started by name: the generic kind with these local arguments.
EventTrigger generic_trigger(Value local_args = Value::dict(), std::shared_ptr<UnitObject> unit1 = nullptr,
                             std::shared_ptr<UnitObject> unit2 = nullptr, std::optional<Point> position = {});

}  // namespace qv
