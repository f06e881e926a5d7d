/*
 * Builds commands from rows of the fixed table and reads or changes their arguments by position.
 * Each command keeps a pointer to its row, which must therefore outlive it. Item i of `value`
 * belongs to argument i of the row, and the kind there tells how to treat the item.
 * normalize_command_value brings a stored value into the same tuple shape that the constructor
 * gives the defaults.
 */
#include "data/resources/combat_animation_command.h"

#include <fmt/format.h>

namespace qv {

namespace {

Value default_value(const AnimArgDefault& fallback) {
  switch (fallback.kind) {
    case AnimArgDefault::Kind::Null: return Value();
    case AnimArgDefault::Kind::Int: return Value(fallback.number);
    case AnimArgDefault::Kind::Bool: return Value(fallback.flag);
    case AnimArgDefault::Kind::Color:
      return Value::tuple({int{fallback.color.r}, int{fallback.color.g}, int{fallback.color.b}});
  }
  return Value();
}

bool has_kind(const AnimCommandInfo& info, AnimArgKind kind) {
  for (const AnimArg& arg : info.args())
    if (arg.kind == kind) return true;
  return false;
}

}  // namespace

CombatAnimationCommand::CombatAnimationCommand(const AnimCommandInfo& info) : nid(info.nid), info_(&info) {
  // For a row without arguments `value` stays null rather than becoming an empty tuple.
  if (info.has_args()) {
    std::vector<Value> defaults;
    for (const AnimArg& arg : info.args()) defaults.push_back(default_value(arg.fallback));
    value = Value::tuple(std::move(defaults));
  }
}

Value CombatAnimationCommand::save() const { return Value::list({nid, value}); }

bool CombatAnimationCommand::has_frames() const { return has_kind(*info_, AnimArgKind::Frame); }
bool CombatAnimationCommand::has_effect() const { return has_kind(*info_, AnimArgKind::Effect); }

std::vector<Value> CombatAnimationCommand::get_frames() const {
  std::vector<Value> frames;
  if (!value.is_sequence()) return frames;
  const auto args = attr();
  // `value` is a public field and may be shorter or longer than the row's arguments, so the loop
  // ends with the shorter of the two.
  for (std::size_t i = 0; i < args.size() && i < value.items().size(); ++i)
    if (args[i].kind == AnimArgKind::Frame) frames.push_back(value.items()[i]);
  return frames;
}

void CombatAnimationCommand::increment_frame_count(int inc) {
  if (tag() != "frame" || !value.is_sequence() || value.items().empty()) return;
  Value& first = value.items()[0];
  // A first value that is not a whole number is left alone here, while set_frame_count replaces it
  // whatever its kind.
  if (first.is_int()) first = Value(first.as_int() + inc);
}

void CombatAnimationCommand::set_frame_count(int val) {
  if (tag() != "frame" || !value.is_sequence() || value.items().empty()) return;
  value.items()[0] = Value(val);
}

std::string CombatAnimationCommand::str() const { return fmt::format("{}: {}", nid, value.repr()); }

std::optional<CombatAnimationCommand> get_command(std::string_view nid) {
  const AnimCommandInfo* info = find_anim_command(nid);
  if (!info) return std::nullopt;
  return CombatAnimationCommand(*info);
}

Value normalize_command_value(const AnimCommandInfo& info, const Value& stored) {
  // Anything but a list or tuple passes unchanged. For a row with a whole number and a colour, [5,
  // [255, 0, 0]] becomes (5, (255, 0, 0)); items beyond the row's arguments are kept as they are.
  if (!stored.is_list() && !stored.is_tuple()) return stored;
  std::vector<Value> items = stored.items();
  const auto args = info.args();
  for (std::size_t i = 0; i < items.size() && i < args.size(); ++i)
    if (args[i].kind == AnimArgKind::Color && items[i].is_list())
      items[i] = Value::tuple(std::vector<Value>(items[i].items()));
  return Value::tuple(std::move(items));
}

}  // namespace qv
