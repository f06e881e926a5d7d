#pragma once
// What the stored events need of the event command parser, which lives in
// the event layer above; start-up installs it. Without it a script parses
// to no commands and legacy commands are kept and written back as read.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

// One parsed command of a plain script, as the inspector reads it.
class ScriptCommandView {
 public:
  virtual ~ScriptCommandView() = default;
  virtual const std::string& command_nid() const = 0;
  // The argument given under a keyword, or nothing.
  virtual const Value* argument(std::string_view keyword) const = 0;
  // Every argument that is a text, in the order given.
  virtual std::vector<std::string_view> text_arguments() const = 0;
  // The command as one plain script line.
  virtual std::string plain_text() const = 0;
};

using ScriptCommands = std::vector<std::shared_ptr<const ScriptCommandView>>;

struct EventScriptSeams {
  // A plain script to its commands, one per line.
  std::function<ScriptCommands(std::string_view script)> parse_script;
  // The plain line of a stored legacy command; nothing when it cannot be
  // restored (the failure is logged).
  std::function<std::optional<std::string>(const Value& saved)> restore_command_line;
};

// The program's seams, empty until start-up installs them; reset_db()
// keeps them.
EventScriptSeams& event_script_seams();

}  // namespace qv
