#pragma once
// EventProcessor: walks the parsed lines of a plain script and hands out
// one ready command at a time. It carries out the block lines itself
// (`if`/`elif`/`else`/`end`, nested to any depth, and `for` ... `endf`
// loops over an evaluated list); every other line has its placeholders
// replaced, with the open loops' items as extra names, and its arguments
// converted by their types when it is reached. The line pointer and the
// open loops are its whole save.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/commands/event_command.h"
#include "events/script_processor.h"
#include "utilities/value.h"

namespace qv {

class TextEvaluator;

// The items of one loop as texts, and how far the loop has come.
class EventIterator {
 public:
  explicit EventIterator(std::vector<std::string> items = {}, std::size_t index = 0)
      : items_(std::move(items)), index_(index) {}
  void next() { ++index_; }
  // The current item, or nothing past the end.
  std::optional<std::string> get() const;
  bool empty() const { return index_ >= items_.size(); }
  const std::vector<std::string>& items() const { return items_; }
  std::size_t index() const { return index_; }
  // "<EventIterator: [a, b]>"
  std::string to_string() const;

 private:
  std::vector<std::string> items_;
  std::size_t index_ = 0;
};

// One open loop: its variable, its `for` line and its items.
struct IteratorInfo {
  std::string nid;
  int line = 0;
  EventIterator iterator;
};

class EventProcessor : public ScriptProcessor {
 public:
  // Parses the script at once. The evaluator is the running event's.
  EventProcessor(std::string nid, std::string script, TextEvaluator& text_evaluator);

  std::optional<EventCommand> fetch_next_command() override;
  bool finished() const override { return command_pointer_ >= static_cast<int>(commands_.size()); }
  int get_current_line() const override { return command_pointer_ - 1; }
  std::string get_source_line(int index) const override;

  // "nid", "script", "iterators" (outermost first) and "command_pointer".
  Value save() const override;
  // Parses the saved script again, whatever the stored event holds now.
  static std::unique_ptr<EventProcessor> restore(const Value& saved, TextEvaluator& text_evaluator);

  const std::string& nid() const { return nid_; }
  const std::string& script() const { return script_; }
  int command_pointer() const { return command_pointer_; }
  const std::vector<IteratorInfo>& iterator_stack() const { return iterator_stack_; }

 protected:
  // The answer to an `if` or `elif` line.
  virtual bool _get_truth(const EventCommand& command);
  void set_command_pointer(int pointer) { command_pointer_ = pointer; }

 private:
  // The text with its placeholders replaced, the open loops' items first.
  std::string _evaluate_all(std::string_view text) const;
  // The index just past the block's closing line.
  int _find_end(int index) const;
  // Where a false branch goes on. The condition of the line at `index` is
  // evaluated here unless the caller already found it false.
  int _jump_conditional(int index, bool known_false = false);
  std::optional<IteratorInfo> _build_iterator(int index, const EventCommand& command);
  EventCommand ready(const EventCommand& command) const;
  [[noreturn]] void fail(int index, std::string what) const;

  std::string nid_;
  std::string script_;
  std::vector<EventCommand> commands_;
  int command_pointer_ = 0;
  std::vector<IteratorInfo> iterator_stack_;
  TextEvaluator& text_evaluator_;
};

}  // namespace qv
