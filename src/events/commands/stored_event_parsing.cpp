/*
 * Parses script text into command views that answer questions about their arguments, and turns
 * saved commands back into plain lines. Both abilities reach their users through two shared
 * function slots, which stay unset by this code until the install function has run.
 */
#include "events/commands/stored_event_parsing.h"

#include "events/commands/event_parser.h"

namespace qv {

const Value* ParsedScriptCommand::argument(std::string_view keyword) const {
  const EventArgument* value = command_.parameters.find(keyword);
  // A missing keyword and an argument holding a script value both give null, so a caller cannot
  // tell them apart.
  return value && !value->script_value() ? &value->value() : nullptr;
}

std::vector<std::string_view> ParsedScriptCommand::text_arguments() const {
  std::vector<std::string_view> texts;
  for (const auto& [keyword, value] : command_.parameters)
    if (value.is_text()) texts.push_back(value.value().as_string());
  return texts;
}

void install_event_script_seams() {
  EventScriptSeams& seams = event_script_seams();
  seams.parse_script = [](std::string_view script) {
    ScriptCommands commands;
    for (EventCommand& command : parse_script_to_commands(script))
      commands.push_back(std::make_shared<ParsedScriptCommand>(std::move(command)));
    return commands;
  };
  seams.restore_command_line = [](const Value& saved) -> std::optional<std::string> {
    // A saved value that cannot be restored gives no line, not an empty one.
    if (auto command = restore_command(saved)) return command->to_plain_text();
    return std::nullopt;
  };
}

}  // namespace qv
