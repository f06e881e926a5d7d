#pragma once
// PythonEventProcessor: the processor of a code-flavoured script. It owns
// the compiled script and its command sequence, pulls one command at a
// time, skips the commands handed out as not to run, and keeps the number
// of the last command handed out, so that a saved game compiles the script
// again at that number and goes on after it. Failures of the script become
// InvalidPythonError naming the event and the script line (line 0 when the
// failure lies outside the script's own lines).
//
// The script's code between commands runs again when a saved game resumes.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events/code_scripts/code_script_engine.h"
#include "events/script_processor.h"

namespace qv {

class PythonEventProcessor : public ScriptProcessor {
 public:
  // Compiles the script at `curr_cmd_idx` and makes its command sequence; a
  // script without commands runs whole here. A syntax error and a failure
  // of the script's start are an InvalidPythonError naming the event and
  // the script line; other compile failures pass on.
  PythonEventProcessor(const CodeScriptEngine& engine, std::string nid, std::string source,
                       const CodeScriptContext& context, int curr_cmd_idx = 0);

  std::optional<EventCommand> fetch_next_command() override;
  bool finished() const override { return is_finished_; }
  // The 0-based script line of the command handed out last; -1 before the
  // first and once the script has ended.
  int get_current_line() const override;
  // The script line at a 0-based index; a negative index counts from the end.
  std::string get_source_line(int index) const override;
  // "nid", "source", "is_finished", "curr_cmd_idx".
  Value save() const override;
  // Goes on after the saved command number.
  static std::unique_ptr<PythonEventProcessor> restore(const Value& saved, const CodeScriptEngine& engine,
                                                       const CodeScriptContext& context);

  int curr_cmd_idx() const { return curr_cmd_idx_; }
  const CompiledEvent& compiled() const { return compiled_; }

 private:
  std::string nid_;
  std::string source_;
  int curr_cmd_idx_ = 0;
  bool is_finished_ = false;
  CompiledEvent compiled_;
  std::unique_ptr<CodeScriptRunnable> runnable_;
  std::vector<std::string> lines_;
};

}  // namespace qv
