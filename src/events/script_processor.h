#pragma once
// What a running event asks of the processor of its script, whatever the
// script's form: the next ready command, where it stands and its save.

#include <optional>
#include <string>

#include "events/commands/event_command.h"
#include "utilities/value.h"

namespace qv {

class ScriptProcessor {
 public:
  virtual ~ScriptProcessor() = default;
  // The next command with its arguments ready, or nothing at the end.
  virtual std::optional<EventCommand> fetch_next_command() = 0;
  virtual bool finished() const = 0;
  // The index of the line of the command handed out last.
  virtual int get_current_line() const = 0;
  // The plain text of the line at that index.
  virtual std::string get_source_line(int index) const = 0;
  virtual Value save() const = 0;
};

}  // namespace qv
