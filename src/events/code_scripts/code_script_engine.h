#pragma once
// What a code-flavoured event asks of the interpreter's side: compiling a
// script at a resume pointer and making its command sequence, which hands
// out numbered commands one at a time. Start-up installs the interpreter's
// engine; without one such scripts cannot run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/code_scripts/code_script_compiler.h"
#include "events/commands/event_command.h"
#include "utilities/script_error.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameState;
class UnitObject;

// A failure of a script's own code: the failure's text ("division by
// zero"), its printed traceback, and the line of the author's script
// (counted from 1, the "#pyev1" line being 1) of its innermost frame there,
// or the line a syntax error names, when there is one. The traceback's
// lines of the script are the script's own too.
class CodeScriptFailure : public ScriptError {
 public:
  CodeScriptFailure(const std::string& message, std::string traceback, std::optional<int> script_line)
      : ScriptError(message, std::move(traceback)), script_line_(script_line) {}
  std::optional<int> script_line() const { return script_line_; }

 private:
  std::optional<int> script_line_;
};

// The names a script sees besides its engine's own: the game, the event's
// units, position and local arguments, and the nid of the running event.
struct CodeScriptContext {
  GameState* game = nullptr;
  std::shared_ptr<UnitObject> unit1;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> position;
  const Value* local_args = nullptr;
  std::string event_nid;
  // A replay shows the script and changes nothing: its `action` applies no
  // action.
  bool replay = false;
};

// One command sequence of the interpreter.
class CodeScriptRunnable {
 public:
  virtual ~CodeScriptRunnable() = default;
  // The next pair (number, command), or nothing once the sequence has
  // ended. Throws CodeScriptFailure when the script fails.
  virtual std::optional<std::pair<int, EventCommand>> next() = 0;
  // The script line (from 1) the sequence is paused at; nothing before its
  // start and after its end.
  virtual std::optional<int> paused_line() const = 0;
};

class CodeScriptEngine {
 public:
  virtual ~CodeScriptEngine() = default;
  // Throws the compile failures of Compiler::compile, and a
  // CodeScriptFailure naming the script line of a syntax error.
  virtual CompiledEvent compile(std::string_view event_name, std::string_view script, int pointer) const = 0;
  // A script without commands runs here, whole. Failures of the script's
  // code, syntax errors of the compiled text among them, come as
  // CodeScriptFailure.
  virtual std::unique_ptr<CodeScriptRunnable> get_runnable(const CompiledEvent& compiled,
                                                           const CodeScriptContext& context) const = 0;
  // Makes what every script needs ahead of the first one, so that script's
  // frame does not pay for it.
  virtual void prepare() const {}
  // The same work cut into steps that each fit in a frame, in the order to
  // run them; a level's loading screen runs one a frame.
  virtual std::vector<std::function<void()>> preparation_steps() const {
    return {[this] { prepare(); }};
  }
};

// The installed engine, or null.
const CodeScriptEngine* code_script_engine();
void install_code_script_engine(std::shared_ptr<const CodeScriptEngine> engine);

}  // namespace qv
