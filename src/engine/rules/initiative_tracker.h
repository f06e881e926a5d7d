#pragma once
// InitiativeTracker: the per-unit turn order, used when the project turns
// the constant `initiative` on. A line of unit nids sorted by each unit's
// `initiative` equation value (highest first; the value is taken when the
// unit enters the line), with the index of the unit whose turn it is (-1
// before the first turn). The level set-up builds and starts one; the
// initiative actions change it so the turnwheel can undo the changes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;

class InitiativeTracker {
 public:
  // Empties both lines; index -1.
  void clear();
  // Fills the line with the units by their initiative value, highest first
  // (equal values keep the given order); index -1.
  void start(const std::vector<std::shared_ptr<UnitObject>>& units);
  bool at_start() const { return current_idx == 0 || current_idx == -1; }
  // One place on, or back, wrapping round the line.
  void next();
  void back();
  // The game's unit at the index (at -1: the last of the line), before it
  // and after it, wrapping round; null for an empty line.
  std::shared_ptr<UnitObject> get_current_unit() const;
  std::shared_ptr<UnitObject> get_previous_unit() const;
  std::shared_ptr<UnitObject> get_next_unit() const;
  std::optional<int> get_index(const UnitObject& unit) const;
  std::optional<Value> get_initiative(const UnitObject& unit) const;
  // At the end of the line; the index stays.
  void append_unit(const UnitObject& unit, Value initiative = Value(-1));
  // Drops the last entry; an index left past the end becomes 0.
  void pop_unit();
  // Sorts the unit in after every entry of greater or equal value; a unit
  // sorted in at the current index becomes the current unit.
  void insert_unit(const UnitObject& unit);
  // Takes the unit out; the index drops by one when it was at or after the
  // unit's place, so the next `next` reaches the unit that followed it.
  void remove_unit(const UnitObject& unit);
  // Appends at the line's length (with -1 when no value is given);
  // otherwise inserts at the index held within the line, with the given
  // value or the value already stored there. Answers the index used.
  int insert_at(const UnitObject& unit, int idx, std::optional<Value> initiative = std::nullopt);
  void replace_unit_nid(const NID& old_nid, const NID& new_nid);
  void toggle_draw() { draw_me = !draw_me; }

  // {unit_line, initiative_line, current_idx, draw_me}: the order survives
  // a save and load.
  Value save() const;
  // Throws RecordError when the saved dict does not read.
  void restore(const Value& saved);

  std::vector<NID> unit_line;
  std::vector<Value> initiative_line;
  int current_idx = -1;
  bool draw_me = true;

 private:
  int size() const { return static_cast<int>(unit_line.size()); }
  std::shared_ptr<UnitObject> unit_at(int idx) const;
};

// The tracker of a loaded game: restored from the saved order when the
// save holds one (else, or when it does not read, started afresh from the
// units on the map, with a message).
std::unique_ptr<InitiativeTracker> restore_initiative(const Value* saved);

}  // namespace qv
