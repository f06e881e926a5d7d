#pragma once
// Lends the stored events (src/data) the plain parser: their inspector's
// parsed scripts and the rebuilding of legacy commands into lines.

#include <memory>

#include "data/database/event_script_seams.h"
#include "events/commands/event_command.h"

namespace qv {

// A parsed command as the stored events' inspector reads it.
class ParsedScriptCommand final : public ScriptCommandView {
 public:
  explicit ParsedScriptCommand(EventCommand command) : command_(std::move(command)) {}
  const EventCommand& command() const { return command_; }

  const std::string& command_nid() const override { return command_.nid(); }
  const Value* argument(std::string_view keyword) const override;
  std::vector<std::string_view> text_arguments() const override;
  std::string plain_text() const override { return command_.to_plain_text(); }

 private:
  EventCommand command_;
};

// Installs the parser into event_script_seams().
void install_event_script_seams();

}  // namespace qv
