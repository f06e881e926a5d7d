#include "data/resources/pose.h"

#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

Pose Pose::restore(const Value& saved) {
  if (!saved.is_sequence() || saved.items().size() < 2 || !saved.items()[0].is_string())
    throw RecordError("expected a pose [nid, commands], not " + saved.repr());
  Pose pose;
  pose.nid = saved.items()[0].as_string();
  const Value& commands = saved.items()[1];
  // Null commands give a pose with an empty timeline; any other value that is not a list throws.
  if (commands.is_none()) return pose;
  if (!commands.is_sequence()) throw RecordError(fmt::format("pose \"{}\": expected a list of commands", pose.nid));
  for (const Value& pair : commands.items()) {
    if (!pair.is_sequence() || pair.items().empty() || !pair.items()[0].is_string())
      throw RecordError(fmt::format("pose \"{}\": expected a command [nid, value], not {}", pose.nid, pair.repr()));
    const std::string& nid = pair.items()[0].as_string();
    std::optional<CombatAnimationCommand> command = get_command(nid);
    if (!command) {
      QV_ERROR("Unable to restore command with nid {}.", nid);
      continue;
    }
    // A command stored as [nid] alone is normalized from a null value.
    const Value stored = pair.items().size() > 1 ? pair.items()[1] : Value();
    command->value = normalize_command_value(command->info(), stored);
    pose.timeline.push_back(std::move(*command));
  }
  return pose;
}

Value Pose::save() const {
  std::vector<Value> commands;
  commands.reserve(timeline.size());
  for (const CombatAnimationCommand& command : timeline) commands.push_back(command.save());
  return Value::list({nid, Value::list(std::move(commands))});
}

// Takes one step per call: "RangedDamaged" gives "Damaged", and asking again with that gives
// "Stand". Chains end at "Stand", "Attack" or "Dodge", which have no substitute.
std::optional<std::string_view> pose_substitute(std::string_view pose) {
  if (pose == "RangedStand") return "Stand";
  if (pose == "RangedDodge") return "Dodge";
  if (pose == "Miss" || pose == "Critical") return "Attack";
  if (pose == "Damaged") return "Stand";
  if (pose == "RangedDamaged") return "Damaged";
  return std::nullopt;
}

}  // namespace qv
