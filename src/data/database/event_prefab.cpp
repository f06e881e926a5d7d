/*
 * Holds event scripts as lines of text, finds events by trigger, level or name, and searches their
 * parsed commands. Turning old stored commands into lines and parsing source both go through the
 * functions in event_script_seams(), and the code has a fallback where one is not set. The catalog
 * owns the events, while its inspector points back at the catalog and caches parsed commands by
 * the text they were asked for. An event edited after it was parsed therefore needs its cache
 * entry cleared before the inspector sees the change.
 */
#include "data/database/event_prefab.h"

#include <regex>

#include "utilities/logging.h"
#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv {

// One shared, changeable set of functions for the whole program, built on first call so that it
// can be filled in during start-up in any order.
EventScriptSeams& event_script_seams() {
  static EventScriptSeams seams;
  return seams;
}

// --- EventPrefab ----------------------------------------------------------

std::string EventPrefab::nid() const {
  // The nid is derived on each call, so renaming an event or moving it to another level changes
  // it: "Intro" on level "3" is "3 Intro", and without a level "Global Intro". An unnamed event
  // has an empty nid.
  if (name.empty()) return {};
  return (level_nid.empty() ? std::string("Global") : level_nid) + " " + name;
}

// Joins with line breaks between lines but none at the end, so set_source splits the result back
// into the same lines, provided there was at least one.
std::string EventPrefab::source() const {
  std::string text;
  for (std::size_t i = 0; i < source_lines_.size(); ++i) {
    if (i) text += '\n';
    text += source_lines_[i];
  }
  return text;
}

// Replaces all lines. A closing line break yields a last empty line ("a\n" gives "a" and ""), and
// empty text gives one empty line rather than none, so save() no longer falls back to the old
// commands.
void EventPrefab::set_source(std::string_view text) {
  constexpr std::string_view paragraph = "\xE2\x80\xA9";  // U+2029
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at).starts_with(paragraph)) {
      normalised += '\n';
      at += paragraph.size();
    } else {
      normalised += text[at++];
    }
  }
  source_lines_.clear();
  std::size_t start = 0;
  while (true) {
    const auto end = normalised.find('\n', start);
    // On the last line the count is npos, which takes the rest of the text.
    source_lines_.push_back(normalised.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

EventVersion EventPrefab::version() const {
  // front() needs at least one line, so an event without source counts as the EVENT version.
  if (source_lines_.empty()) return EventVersion::EVENT;
  return get_event_version(source_lines_.front());
}

// Although const, the first save of an event that has commands but no source fills in its source
// lines for good. Later calls to source(), version() and save() then work from those lines.
// Commands for which the function returns no line are skipped.
Value EventPrefab::save() const {
  if (source_lines_.empty() && !commands.empty()) {
    if (const auto& restore_line = event_script_seams().restore_command_line)
      for (const Value& command : commands)
        if (auto line = restore_line(command)) source_lines_.push_back(std::move(*line));
  }
  // Without the parser (a tool that does not install it) the legacy
  // commands cannot become lines: they are written back as read.
  const bool keep_commands = source_lines_.empty() && !event_script_seams().restore_command_line;
  std::vector<Value> lines(source_lines_.begin(), source_lines_.end());
  return Value::dict({{"name", name},
                      {"trigger", trigger},
                      {"level_nid", level_nid},
                      {"condition", condition},
                      {"commands", keep_commands ? Value::list(commands) : Value::list()},
                      {"only_once", only_once},
                      {"priority", priority},
                      {"_source", Value::list(std::move(lines))},
                      {"nid", nid()}});
}

namespace {

// The stored text of a field; absent, null or empty keeps the default.
void take_text(const Value& saved, std::string_view key, std::string& field) {
  const Value* stored = saved.find(key);
  if (!stored || stored->is_none()) return;
  if (!stored->is_string()) throw RecordError(fmt::format("field \"{}\": expected a text", key));
  if (!stored->as_string().empty()) field = stored->as_string();
}

}  // namespace

EventPrefab EventPrefab::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a dict");
  // Starts from the defaults, so a field left out of the stored dict keeps its default value.
  EventPrefab event = make_default();
  take_text(saved, "name", event.name);
  take_text(saved, "trigger", event.trigger);
  take_text(saved, "level_nid", event.level_nid);
  take_text(saved, "condition", event.condition);
  // Commands stay in stored form here and become lines in save(). When the conversion function is
  // set, it also acts as a filter: commands it cannot turn into a line are dropped, so it has to
  // be installed before loading for this to happen.
  if (const Value* stored = saved.find("commands"); stored && stored->is_sequence()) {
    const auto& restore_line = event_script_seams().restore_command_line;
    for (const Value& command : stored->items())
      if (!restore_line || restore_line(command)) event.commands.push_back(command);
  }
  if (const Value* stored = saved.find("only_once"); stored && !stored->is_none()) {
    if (!stored->is_bool()) throw RecordError("field \"only_once\": expected true or false");
    event.only_once = stored->as_bool();
  }
  if (const Value* stored = saved.find("priority"); stored && !stored->is_none()) {
    if (stored->is_number()) {
      event.priority = *stored;
    } else if (stored->is_string() && is_int(stored->as_string())) {
      // A whole number held as text, such as "20", is stored as a number. Empty text keeps the
      // default, and other text is refused below.
      event.priority = Value(intify(stored->as_string()).front());
    } else if (!(stored->is_string() && stored->as_string().empty())) {
      throw RecordError("field \"priority\": expected a number");
    }
  }
  if (const Value* stored = saved.find("_source"); stored && !stored->is_none()) {
    if (!stored->is_sequence()) throw RecordError("field \"_source\": expected a list of lines");
    for (const Value& line : stored->items()) {
      if (!line.is_string()) throw RecordError("field \"_source\": expected a list of lines");
      event.source_lines_.push_back(line.as_string());
    }
  }
  return event;
}

// --- EventCatalog -----------------------------------------------------------

EventCatalog::EventCatalog(EventCatalog&& other) noexcept
    : Data<EventPrefab>(std::move(other)), inspector(std::move(other.inspector)) {
  // The moved inspector still points at the catalog it came from, so it must be pointed at this
  // one. The move assignment does the same.
  inspector.events_ = this;
}

EventCatalog& EventCatalog::operator=(EventCatalog&& other) noexcept {
  Data<EventPrefab>::operator=(std::move(other));
  inspector = std::move(other.inspector);
  inspector.events_ = this;
  return *this;
}

const EventCatalog::List& EventCatalog::restore(const Value& saved) {
  // Cached commands are keyed by nid, and a newly restored event can carry the same nid as an old
  // one.
  inspector.clear_all();
  return Data<EventPrefab>::restore(saved);
}

// Events without a level match on any level. An empty level_nid finds just those, unlike in
// get_by_level, where it selects all events. The pointers refer to records the catalog owns.
std::vector<EventPrefab*> EventCatalog::get(std::string_view trigger_nid, std::string_view level_nid) const {
  std::vector<EventPrefab*> found;
  for (const auto& event : values())
    if (event->trigger == trigger_nid && (event->level_nid.empty() || event->level_nid == level_nid))
      found.push_back(event.get());
  return found;
}

std::vector<EventPrefab*> EventCatalog::get_by_level(std::string_view level_nid) const {
  std::vector<EventPrefab*> found;
  for (const auto& event : values())
    if (level_nid.empty() || event->level_nid.empty() || event->level_nid == level_nid) found.push_back(event.get());
  return found;
}

// One name can match several events: "Intro" finds both "Global Intro" and "3 Intro", while a full
// nid is more specific. Results keep catalog order.
std::vector<EventPrefab*> EventCatalog::get_by_nid_or_name(std::string_view text, std::string_view level_nid) const {
  std::vector<EventPrefab*> found;
  for (EventPrefab* event : get_by_level(level_nid))
    if (event->nid() == text || event->name == text) found.push_back(event);
  return found;
}

EventPrefab* EventCatalog::get_from_nid(std::string_view nid, EventPrefab* fallback) const {
  // The two-argument get of this class hides the base class's lookup by nid, so the base must be
  // named.
  return Data<EventPrefab>::get(nid, fallback);
}

EventPrefab& EventCatalog::create_new(std::string_view level_nid) {
  // Names need to differ just within one level, because the level is part of the nid.
  std::vector<std::string> names;
  for (const auto& event : values())
    if (event->level_nid == level_nid) names.push_back(event->name);
  auto held = std::make_shared<EventPrefab>(get_next_name("New Event", names));
  // Set before append, since the nid depends on it and the catalog should take the event in under
  // its final nid.
  held->level_nid = std::string(level_nid);
  append(held);
  return *held;
}

// --- EventInspectorEngine ----------------------------------------------------

const ScriptCommands& EventInspectorEngine::get_commands(std::string_view event_nid) {
  // Returned by reference whenever there is nothing to give: no matching event, no parser, or a
  // script of another version. These outcomes are not cached, so a later call tries again.
  static const ScriptCommands none;
  if (auto cached = cache_.find(std::string(event_nid)); cached != cache_.end()) return cached->second;
  const auto matches = events_->get_by_nid_or_name(event_nid);
  const auto& parse = event_script_seams().parse_script;
  if (matches.empty() || !parse) return none;
  const EventPrefab& event = *matches.front();
  if (event.version() != EventVersion::EVENT) return none;
  // The key is the text asked for, so a nid and a bare name get separate entries. If several
  // events match, the first in catalog order is parsed.
  return cache_[std::string(event_nid)] = parse(event.source());
}

void EventInspectorEngine::clear_cache(std::string_view event_nid) { cache_.erase(std::string(event_nid)); }

std::set<std::string> EventInspectorEngine::find_all_variables_in_level(std::string_view level_nid) {
  std::set<std::string> names;
  for (const auto& event : events_->values()) {
    // An exact match, so events without a level are left out when a level is named.
    if (event->level_nid != level_nid) continue;
    for (const auto& command : get_commands(event->nid())) {
      if (command->command_nid() != "game_var" && command->command_nid() != "level_var") continue;
      if (const Value* name = command->argument("Nid"); name && name->is_string()) names.insert(name->as_string());
    }
  }
  return names;
}

namespace {

// ECMAScript special characters escaped, so a symbol matches as written.
std::string escape_for_pattern(std::string_view text) {
  std::string out;
  for (char c : text) {
    // "a.b" becomes "a\.b", which keeps the dot from matching any character.
    if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::set<std::string> EventInspectorEngine::find_all_occurrences_of_symbol(std::string_view symbol) {
  // From the start, within one line: any text, "{", any text, the symbol not
  // followed by a letter, digit or "_", any text, "}", any text.
  const std::regex pattern("[^\\n]*\\{[^\\n]*" + escape_for_pattern(symbol) + "(?![A-Za-z0-9_])[^\\n]*\\}[^\\n]*");
  std::set<std::string> nids;
  for (const auto& event : events_->values()) {
    const std::string nid = event->nid();
    for (const auto& command : get_commands(nid)) {
      bool found = false;
      for (std::string_view text : command->text_arguments()) {
        // An argument counts when it equals the symbol or uses it inside braces. For "Gold",
        // "{v:Gold}" matches and "{v:Golden}" does not, but "{v:OldGold}" does, since nothing is
        // tested before the symbol. match_continuous ties the match to the start of the text, so
        // braces after a line break are not found.
        if (text == symbol || std::regex_search(text.begin(), text.end(), pattern, std::regex_constants::match_continuous)) {
          found = true;
          break;
        }
      }
      if (found) {
        nids.insert(nid);
        // One hit is enough to list the event, so its other commands are skipped.
        break;
      }
    }
  }
  return nids;
}

std::map<std::pair<std::string, std::size_t>, std::shared_ptr<const ScriptCommandView>>
EventInspectorEngine::find_all_calls_of_command(std::string_view command_nid, std::string_view level_nid) {
  // Keyed by event nid and the command's position in the parsed list, counted from 0. The shared
  // pointers keep the commands alive even after the cache is cleared.
  std::map<std::pair<std::string, std::size_t>, std::shared_ptr<const ScriptCommandView>> calls;
  for (const auto& event : events_->values()) {
    if (level_nid != "all" && event->level_nid != level_nid) continue;
    const std::string nid = event->nid();
    const ScriptCommands& commands = get_commands(nid);
    for (std::size_t line = 0; line < commands.size(); ++line)
      if (commands[line]->command_nid() == command_nid) calls[{nid, line}] = commands[line];
  }
  return calls;
}

}  // namespace qv
