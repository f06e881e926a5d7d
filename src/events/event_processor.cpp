/*
 * Steps through a parsed script with a line pointer and a stack of open loops. fetch_next_command
 * settles block lines by moving the pointer and returns at the first ordinary command, whose
 * arguments are evaluated at that moment, so they see what earlier commands changed. Conditions
 * and loop lists that fail to evaluate are logged and skipped, while broken block structure and an
 * overrun time budget throw an EventError. Saving stores the script text with the pointer and
 * loops, and restoring parses that text again.
 */
#include "events/event_processor.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/script_watchdog.h"
#include "events/commands/event_parser.h"
#include "events/event_error.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"

namespace qv {
namespace {

bool is(const EventCommand& command, std::string_view nid) { return command.nid() == nid; }

// A missing argument reads as empty text, the same as one that was left blank.
std::string argument_text(const EventCommand& command, std::string_view keyword) {
  const EventArgument* argument = command.parameters.find(keyword);
  return argument ? argument->text() : std::string();
}

// The elements a loop walks over, as the interpreter would iterate them.
std::vector<Value> elements_of(const Value& value) {
  // Sequences give their items and dicts give their keys. Anything else throws, which
  // _build_iterator catches and turns into a skipped loop.
  if (value.is_sequence()) return value.items();
  if (value.is_dict()) {
    std::vector<Value> keys;
    for (const auto& [key, entry] : value.as_dict().entries) keys.push_back(key);
    return keys;
  }
  throw std::runtime_error(fmt::format("TypeError: {} is not iterable", value.repr()));
}

}  // namespace

std::optional<std::string> EventIterator::get() const {
  if (empty()) return std::nullopt;
  return items_[index_];
}

std::string EventIterator::to_string() const { return fmt::format("<EventIterator: [{}]>", fmt::join(items_, ", ")); }

// The commands are parsed from the member script_, not from the parameter, which has been moved
// from by then. This relies on script_ being declared before commands_.
EventProcessor::EventProcessor(std::string nid, std::string script, TextEvaluator& text_evaluator)
    : nid_(std::move(nid)),
      script_(std::move(script)),
      commands_(parse_script_to_commands(script_)),
      text_evaluator_(text_evaluator) {}

std::string EventProcessor::get_source_line(int index) const {
  // The range check matters because get_current_line is -1 until the first line has been passed.
  if (index < 0 || index >= static_cast<int>(commands_.size())) return {};
  return commands_[static_cast<std::size_t>(index)].to_plain_text();
}

void EventProcessor::fail(int index, std::string what) const {
  throw EventError(nid_, index, get_source_line(index), std::move(what));
}

std::string EventProcessor::_evaluate_all(std::string_view text) const {
  // Without open loops there are no extra names to offer, so the plain form is enough.
  if (iterator_stack_.empty()) return text_evaluator_._evaluate_all(text);
  // Outermost first, so an inner loop of the same name wins.
  Value loop_items = Value::dict();
  for (const IteratorInfo& loop : iterator_stack_)
    if (auto item = loop.iterator.get()) loop_items.set_item(Value(loop.nid), Value(*item));
  return text_evaluator_._evaluate_all(text, &loop_items);
}

// An expression that cannot be evaluated counts as false, so its branch is skipped and the script
// goes on.
bool EventProcessor::_get_truth(const EventCommand& command) {
  std::string expression = argument_text(command, "Expression");
  bool truth = false;
  try {
    // Overwriting the text lets the error below show the expression with its placeholders already
    // filled in, if that step succeeded.
    expression = _evaluate_all(expression);
    truth = text_evaluator_.direct_eval(expression).truthy();
  } catch (const std::exception& failure) {
    QV_ERROR("{}: Could not evaluate {{{}}} in {}", failure.what(), expression, command.to_plain_text());
  }
  QV_INFO("Result: {}", truth ? "True" : "False");
  return truth;
}

int EventProcessor::_find_end(int index) const {
  const EventCommand& line = commands_[static_cast<std::size_t>(index)];
  std::string_view opener;
  std::string_view closer;
  // One `end` closes the whole if/elif/else chain, so all three search for the same pair. Loops
  // inside are ignored here, as `for` and `endf` count only for each other.
  if (is(line, "if") || is(line, "elif") || is(line, "else")) {
    opener = "if";
    closer = "end";
  } else if (is(line, "for")) {
    opener = "for";
    closer = "endf";
  } else {
    fail(index, fmt::format("{} is not a conditional command", line.to_plain_text()));
  }
  int depth = 0;
  for (int at = index + 1; at < static_cast<int>(commands_.size()); ++at) {
    const EventCommand& next = commands_[static_cast<std::size_t>(at)];
    if (is(next, opener)) {
      ++depth;
    } else if (is(next, closer)) {
      if (depth == 0) return at + 1;
      --depth;
    }
  }
  fail(index, fmt::format("Line {}: {} has no corresponding terminator", index, line.to_plain_text()));
}

int EventProcessor::_jump_conditional(int index, bool known_false) {
  const EventCommand& line = commands_[static_cast<std::size_t>(index)];
  if (!is(line, "if") && !is(line, "elif"))
    fail(index, fmt::format("{} is not a conditional command", line.to_plain_text()));
  // Called only for its failure on an unclosed block, so that the condition below is not evaluated
  // for a block that cannot be finished.
  _find_end(index);
  // A condition is evaluated once per pass: it may append to a list or
  // draw a random number, so asking again could give another answer.
  if (!known_false && _get_truth(line)) return index + 1;
  int depth = 0;
  for (int at = index + 1; at < static_cast<int>(commands_.size()); ++at) {
    const EventCommand& next = commands_[static_cast<std::size_t>(at)];
    // Tested before the depth changes, so an `elif`, `else` or `end` counts only when it belongs
    // to this block and not to a nested one.
    if (depth == 0) {
      // The recursion evaluates the `elif` condition itself, as known_false is left at its
      // default.
      if (is(next, "elif")) return _jump_conditional(at);
      if (is(next, "else") || is(next, "end")) return at + 1;
    }
    if (is(next, "if")) {
      ++depth;
    } else if (is(next, "end")) {
      --depth;
    }
  }
  fail(index, fmt::format("Line {}: {} has no corresponding terminator", index, line.to_plain_text()));
}

// Turns the loop's expression into a fixed list of texts. Later changes to the source list do not
// alter a loop that is under way.
std::optional<IteratorInfo> EventProcessor::_build_iterator(int index, const EventCommand& command) {
  const std::string nid = argument_text(command, "Nid");
  const std::string expression = argument_text(command, "Expression");
  std::string evaluated = expression;
  try {
    evaluated = _evaluate_all(expression);
    // A long loop is bounded by the script's time budget.
    std::vector<std::string> items;
    for (const Value& element : elements_of(text_evaluator_.direct_eval(evaluated)))
      items.push_back(_object_to_str(element));
    return IteratorInfo{nid, index, EventIterator(std::move(items))};
  } catch (const std::exception& failure) {
    QV_ERROR("{}: Could not evaluate {{{}}} in {}", failure.what(), expression, command.to_plain_text());
    // The caller takes an empty result as a reason to step over the whole loop.
    return std::nullopt;
  }
}

EventCommand EventProcessor::ready(const EventCommand& command) const {
  auto [parameters, flags] = convert_parse(command, [this](std::string_view text) { return _evaluate_all(text); });
  return EventCommand(command.kind(), std::move(parameters), std::move(flags), command.display_values);
}

// Returns the next ordinary command, or nothing once the pointer passes the last line. Block lines
// and comments are used up inside this call.
std::optional<EventCommand> EventProcessor::fetch_next_command() {
  ScriptWatchdog& watchdog = script_watchdog();
  while (!finished()) {
    const int index = command_pointer_;
    // A loop or a chain of blocks that runs long ends here, at its line.
    if (std::optional<std::string> reason = watchdog.stop_reason()) fail(index, "the script " + *reason);
    const EventCommand& line = commands_[static_cast<std::size_t>(index)];
    QV_DEBUG("Processing Event Line: {}", line.to_plain_text());
    if (is(line, "if")) {
      // The condition was just evaluated here, hence known_false: asking again could repeat its
      // side effects.
      command_pointer_ = _get_truth(line) ? index + 1 : _jump_conditional(index, /*known_false=*/true);
    } else if (is(line, "elif") || is(line, "else")) {
      // Reached only at the end of a branch that ran.
      command_pointer_ = _find_end(index);
    } else if (is(line, "end")) {
      command_pointer_ = index + 1;
    } else if (is(line, "for")) {
      // The top loop carrying this line number means control came back from `endf`, so the loop
      // advances. Any other top means the loop is entered afresh, for example an inner loop
      // started again by its outer one.
      if (iterator_stack_.empty() || iterator_stack_.back().line != index) {
        auto loop = _build_iterator(index, line);
        if (!loop) {
          command_pointer_ = _find_end(index);
          continue;
        }
        iterator_stack_.push_back(std::move(*loop));
      } else {
        iterator_stack_.back().iterator.next();
      }
      // Covers both a list that was empty from the start and one that has just run out. The loop
      // must be popped here, or a later visit to this line would continue it instead of rebuilding
      // it.
      if (iterator_stack_.back().iterator.empty()) {
        iterator_stack_.pop_back();
        command_pointer_ = _find_end(index);
      } else {
        command_pointer_ = index + 1;
      }
    } else if (is(line, "endf")) {
      if (iterator_stack_.empty()) fail(index, fmt::format("Line {}: endf has no open loop", index));
      // Goes back to the `for` line, which does the advancing and the test for the end.
      command_pointer_ = iterator_stack_.back().line;
    } else if (line.kind().is_comment()) {
      command_pointer_ = index + 1;
    } else {
      // Advanced before the arguments are evaluated, so get_current_line already names this line
      // if that evaluation asks for it or throws.
      command_pointer_ = index + 1;
      return ready(line);
    }
  }
  return std::nullopt;
}

// Loop items are stored as texts with the position reached, so a resumed loop does not evaluate
// its expression again.
Value EventProcessor::save() const {
  Value iterators = Value::list();
  for (const IteratorInfo& loop : iterator_stack_) {
    Value items = Value::list();
    for (const std::string& item : loop.iterator.items()) items.push_back(Value(item));
    iterators.push_back(Value::dict({{"nid", Value(loop.nid)},
                                     {"line", Value(loop.line)},
                                     {"iterator", Value::dict({{"items", std::move(items)},
                                                               {"idx", Value(loop.iterator.index())}})}}));
  }
  return Value::dict({{"nid", Value(nid_)},
                      {"script", Value(script_)},
                      {"iterators", std::move(iterators)},
                      {"command_pointer", Value(command_pointer_)}});
}

// Missing or wrongly typed entries fall back to empty text or 0 instead of failing.
std::unique_ptr<EventProcessor> EventProcessor::restore(const Value& saved, TextEvaluator& text_evaluator) {
  auto text = [&](std::string_view key) {
    const Value* found = saved.find_text(key);
    return found && found->is_string() ? found->as_string() : std::string();
  };
  auto whole = [](const Value* found) { return found && found->is_int() ? static_cast<int>(found->as_int()) : 0; };
  auto processor = std::make_unique<EventProcessor>(text("nid"), text("script"), text_evaluator);
  // A negative pointer would index before the first command, so it is raised to 0. One past the
  // end simply counts as finished.
  processor->command_pointer_ = std::max(0, whole(saved.find_text("command_pointer")));
  if (const Value* iterators = saved.find_text("iterators"); iterators && iterators->is_list()) {
    for (const Value& entry : iterators->items()) {
      const Value* iterator = entry.find_text("iterator");
      std::vector<std::string> items;
      int index = 0;
      if (iterator && iterator->is_dict()) {
        if (const Value* listed = iterator->find_text("items"); listed && listed->is_list())
          for (const Value& item : listed->items()) items.push_back(item.str());
        index = whole(iterator->find_text("idx"));
      }
      const Value* nid = entry.find_text("nid");
      // Pushed in saved order, which keeps the innermost loop on top, where `for` and `endf` look
      // for it.
      processor->iterator_stack_.push_back(IteratorInfo{nid && nid->is_string() ? nid->as_string() : std::string(),
                                                        std::max(0, whole(entry.find_text("line"))),
                                                        EventIterator(std::move(items), static_cast<std::size_t>(index))});
    }
  }
  return processor;
}

}  // namespace qv
