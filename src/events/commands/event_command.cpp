/*
 * Holds event commands in memory and converts them to and from script lines and the saved form.
 * Arguments sit in a small keyword list that is searched in order, and each command points to a
 * kind that supplies its name and keyword order. Saving writes the display texts, while printing
 * goes back to the arguments and flags. Restoring joins the saved texts into a line and hands it
 * to the parser, with a comment as the fallback.
 */
#include "events/commands/event_command.h"

#include <algorithm>

#include "events/commands/event_parser.h"
#include "utilities/logging.h"

namespace qv {

// A script value takes precedence over the plain one. Only a missing value gives ""; a number 0
// gives its digit, which to_plain_text relies on.
std::string EventArgument::text() const {
  if (script_) return script_->text();
  if (value_.is_none()) return {};
  return value_.str();
}

bool operator==(const EventArgument& a, const EventArgument& b) {
  // A script value never equals a plain one, even if both print alike. Unless a subclass overrides
  // `equals`, two script values match only if they are the same object.
  if (a.script_ || b.script_) return a.script_ && b.script_ && a.script_->equals(*b.script_);
  return a.value_ == b.value_;
}

// The pointer leads into the stored entries, so it must not be kept across a later set or erase.
const EventArgument* EventParameters::find(std::string_view keyword) const {
  for (const auto& [name, value] : entries_)
    if (name == keyword) return &value;
  return nullptr;
}

// A known keyword is overwritten in its place and a new one goes to the end, so each keyword set
// this way occurs once.
void EventParameters::set(std::string_view keyword, EventArgument value) {
  for (auto& [name, held] : entries_)
    if (name == keyword) {
      held = std::move(value);
      return;
    }
  entries_.emplace_back(std::string(keyword), std::move(value));
}

bool EventParameters::erase(std::string_view keyword) {
  auto it = std::ranges::find_if(entries_, [&](const Entry& entry) { return entry.first == keyword; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Order does not matter: with equal sizes and unique keywords, finding each entry of one side in
// the other is enough.
bool operator==(const EventParameters& a, const EventParameters& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const EventArgument* other = b.find(name);
    if (!other || !(*other == value)) return false;
  }
  return true;
}

// Only the address of the kind is kept, so the kind must outlive the command.
EventCommand::EventCommand(const EventCommandKind& kind, EventParameters parameters_, FlagSet flags,
                           std::vector<std::string> display_values_)
    : parameters(std::move(parameters_)),
      chosen_flags(std::move(flags)),
      display_values(std::move(display_values_)),
      kind_(&kind) {
  if (!display_values.empty() || parameters.empty()) return;
  // With keywords a and b and only b=3 given, this yields "" and "3", so positions still match the
  // keyword order.
  for (const std::string& keyword : kind.get_keywords()) {
    const EventArgument* value = parameters.find(keyword);
    display_values.push_back(value ? value->text() : std::string());
  }
}

EventCommand& EventCommand::set_flags(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) chosen_flags.emplace(name);
  return *this;
}

std::string EventCommand::to_plain_text() const {
  if (kind_->is_comment()) {
    if (display_values.empty() || display_values.front().empty()) return {};
    const std::string& text = display_values.front();
    return text.starts_with('#') ? text : "#" + text;
  }
  // A typed 0 or false prints as such, so the line parses back to the same
  // value; only an absent value and an empty text leave the field empty.
  std::string line = nid();
  // Each keyword gets its separator even when absent, so later fields keep their places; the empty
  // ones at the end are trimmed below.
  for (const std::string& keyword : kind_->get_keywords()) {
    line += ';';
    if (const EventArgument* value = parameters.find(keyword)) line += value->text();
  }
  // The flags come from a sorted set, so they print in alphabetical order whatever order they were
  // chosen in.
  for (const std::string& flag : chosen_flags) line += ";" + flag;
  while (line.ends_with(';')) line.pop_back();
  return line;
}

Value EventCommand::save() const {
  std::vector<Value> values;
  values.reserve(display_values.size());
  for (const std::string& text : display_values) values.emplace_back(text);
  return Value::list({Value(nid()), Value::list(std::move(values))});
}

// A display text containing "keyword=" wins. Otherwise the position follows the kind: with two
// required keywords the first optional one is at 2. An unknown keyword also gives 0, the same as
// the first argument.
std::size_t EventCommand::get_index_from_keyword(std::string_view keyword) const {
  const std::string written = std::string(keyword) + "=";
  for (std::size_t i = 0; i < display_values.size(); ++i)
    if (display_values[i].find(written) != std::string::npos) return i;
  const auto& required = kind_->keywords;
  if (auto it = std::ranges::find(required, keyword); it != required.end()) return it - required.begin();
  const auto& optional = kind_->optional_keywords;
  if (auto it = std::ranges::find(optional, keyword); it != optional.end())
    return required.size() + (it - optional.begin());
  return 0;
}

EventCommand EventCommand::copy(const EventCommandKind& kind, const EventCommand& command) {
  return EventCommand(kind, command.parameters, command.chosen_flags, command.display_values);
}

bool operator==(const EventCommand& a, const EventCommand& b) {
  // Kinds are compared by address, so equal commands must share one kind object.
  return a.kind_ == b.kind_ && a.parameters == b.parameters && a.chosen_flags == b.chosen_flags;
}

EventCommand make_comment(std::string text) {
  return EventCommand(comment_kind(), {}, {}, {std::move(text)});
}

std::optional<EventCommand> restore_command(const Value& data) {
  const bool shaped = (data.is_list() || data.is_tuple()) && (data.size() == 2 || data.size() == 3);
  if (!shaped) {
    QV_ERROR("Couldn't restore event command: Data: {}", data.repr());
    return std::nullopt;
  }
  // The last item holds the texts in both shapes, which skips the middle one of three. A saved
  // "speak" with "Ann" and "Hi" becomes "speak;Ann;Hi".
  const auto& items = data.items();
  const Value& display = items.back();
  std::string line = items.front().str();
  if (display.is_sequence()) {
    for (const Value& value : display.items()) line += ";" + value.str();
  } else {
    line += ";" + display.str();
  }
  if (auto parsed = parse_text_to_command(line, true).command) return parsed;
  // A line that does not parse is kept as a comment, so its text is not lost from the script.
  return make_comment(line);
}

}  // namespace qv
