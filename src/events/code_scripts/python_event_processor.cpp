#include "events/code_scripts/python_event_processor.h"

#include "events/event_error.h"

namespace qv {
namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

const Value* saved_entry(const Value& saved, std::string_view key) { return saved.is_dict() ? saved.find_text(key) : nullptr; }

}  // namespace

PythonEventProcessor::PythonEventProcessor(const CodeScriptEngine& engine, std::string nid, std::string source,
                                           const CodeScriptContext& context, int curr_cmd_idx)
    : nid_(std::move(nid)), source_(std::move(source)), curr_cmd_idx_(curr_cmd_idx), lines_(split_lines(source_)) {
  try {
    compiled_ = engine.compile(nid_, source_, curr_cmd_idx_);
    runnable_ = engine.get_runnable(compiled_, context);
  } catch (const CodeScriptFailure& failure) {
    // A failure outside the script's own lines still names the event.
    const int line = failure.script_line().value_or(0);
    throw InvalidPythonError(nid_, line, line > 0 ? get_source_line(line - 1) : std::string(), failure.text());
  }
}

std::optional<EventCommand> PythonEventProcessor::fetch_next_command() {
  if (is_finished_) return std::nullopt;
  try {
    while (auto next = runnable_->next()) {
      if (next->first == DO_NOT_EXECUTE_SENTINEL) continue;
      curr_cmd_idx_ = next->first;
      return std::move(next->second);
    }
  } catch (const CodeScriptFailure& failure) {
    // A failure outside the script's own lines still names the event.
    const int line = failure.script_line().value_or(0);
    throw InvalidPythonError(nid_, line, line > 0 ? get_source_line(line - 1) : std::string(), failure.text(),
                             std::current_exception());
  }
  is_finished_ = true;
  return std::nullopt;
}

int PythonEventProcessor::get_current_line() const {
  const std::optional<int> paused = runnable_ ? runnable_->paused_line() : std::nullopt;
  return paused ? *paused - 1 : -1;
}

std::string PythonEventProcessor::get_source_line(int index) const {
  const int count = static_cast<int>(lines_.size());
  if (index < 0) index += count;
  if (index < 0 || index >= count) return {};
  return lines_[static_cast<std::size_t>(index)];
}

Value PythonEventProcessor::save() const {
  return Value::dict({{"nid", Value(nid_)},
                      {"source", Value(source_)},
                      {"is_finished", Value(is_finished_)},
                      {"curr_cmd_idx", Value(static_cast<std::int64_t>(curr_cmd_idx_))}});
}

std::unique_ptr<PythonEventProcessor> PythonEventProcessor::restore(const Value& saved, const CodeScriptEngine& engine,
                                                                    const CodeScriptContext& context) {
  auto text = [&](std::string_view key) {
    const Value* found = saved_entry(saved, key);
    return found && found->is_string() ? found->as_string() : std::string();
  };
  const Value* pointer = saved_entry(saved, "curr_cmd_idx");
  const int curr_cmd_idx = pointer && pointer->is_int() ? static_cast<int>(pointer->as_int()) : 0;
  return std::make_unique<PythonEventProcessor>(engine, text("nid"), text("source"), context, curr_cmd_idx);
}

}  // namespace qv
