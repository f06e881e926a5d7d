#pragma once
// CombatAnimationCommand: one step of a battle-animation pose: a command of
// the fixed table (anim_commands.h) with its argument values.
//
// `value` is a tuple of the arguments in the table's order, or nothing for
// a command without arguments; a colour argument is a tuple of three whole
// numbers, a frame, sound or effect argument its nid text, a missing one
// null. The saved form inside a pose is [nid, value].

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/resources/anim_commands.h"
#include "utilities/value.h"

namespace qv {

class CombatAnimationCommand {
 public:
  // The command of that table row with its default values.
  explicit CombatAnimationCommand(const AnimCommandInfo& info);

  std::string nid;
  Value value;

  const AnimCommandInfo& info() const { return *info_; }
  std::string_view name() const { return info_->name; }
  std::string_view tag() const { return info_->tag; }
  std::string_view desc() const { return info_->desc; }
  // The argument kinds; empty for a command without arguments.
  std::span<const AnimArg> attr() const { return info_->args(); }

  // [nid, value].
  Value save() const;

  bool has_frames() const;
  bool has_effect() const;
  // The values at the frame positions, in order.
  std::vector<Value> get_frames() const;
  // For a command of group "frame", adds to (or sets) its first value, the
  // frame count; other groups are left alone.
  void increment_frame_count(int inc = 1);
  void set_frame_count(int val = 1);

  // "nid: value", for logs.
  std::string str() const;

  friend bool operator==(const CombatAnimationCommand& a, const CombatAnimationCommand& b) {
    return a.nid == b.nid && a.value == b.value;
  }

 private:
  const AnimCommandInfo* info_;
};

// A fresh command of that nid with the table's defaults, or nothing for a
// nid the table lacks.
std::optional<CombatAnimationCommand> get_command(std::string_view nid);

// A stored value laid into the command's shape: a stored list becomes a
// tuple, and so does each stored colour list. Null stays null.
Value normalize_command_value(const AnimCommandInfo& info, const Value& stored);

}  // namespace qv
