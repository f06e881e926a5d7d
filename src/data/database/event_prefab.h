#pragma once
// Stored events: the project's events, each with the trigger that fires it,
// its level (none for a global event), condition, only-once flag, priority
// and script, and the catalog that the event manager, screens and commands
// query. The catalog's inspector answers read-only questions over the
// plain scripts.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/database/event_script_seams.h"
#include "data/database/event_version.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

class EventPrefab {
 public:
  explicit EventPrefab(std::string name_ = "") : name(std::move(name_)) {}
  // A prefab with a placeholder name, which restoring replaces.
  static EventPrefab make_default() { return EventPrefab("Placeholder"); }

  std::string name;
  std::string trigger;
  std::string level_nid;  // empty: a global event
  std::string condition = "True";
  // The legacy form of the script: stored commands as read. Never run;
  // saving turns them into source lines when the event has none.
  std::vector<Value> commands;
  bool only_once = false;
  Value priority = Value(20);

  // "<level> <name>", "Global <name>", or empty for an event with no name.
  std::string nid() const;
  // The script: its lines joined with line feeds.
  std::string source() const;
  // Paragraph separators (U+2029) become line feeds, then the text is split
  // into lines.
  void set_source(std::string_view text);
  const std::vector<std::string>& source_lines() const { return source_lines_; }
  // EVENT without source lines, else the dialect the first line declares.
  EventVersion version() const;

  // Every field in order, then "nid". Source lines rebuilt from legacy
  // commands are kept by the event, so saving changes it that once.
  Value save() const;
  static EventPrefab restore(const Value& saved);

 private:
  mutable std::vector<std::string> source_lines_;
};

template <>
struct NidAccess<EventPrefab> {
  static std::string get(const EventPrefab& event) { return event.nid(); }
  // The nid is made from the level and the name; it is never set.
  static void set(EventPrefab&, std::string) {}
};

class EventCatalog;

// Read-only queries over the stored plain scripts; the parsed commands of
// each event are cached by event nid.
class EventInspectorEngine {
 public:
  explicit EventInspectorEngine(const EventCatalog* events) : events_(events) {}

  // The parsed commands of the first event named so (over all levels); a
  // code-flavoured script gives none, uncached.
  const ScriptCommands& get_commands(std::string_view event_nid);
  void clear_cache(std::string_view event_nid);
  void clear_all() { cache_.clear(); }
  // The variable names of every game_var and level_var in the events of a
  // level (empty: the global events).
  std::set<std::string> find_all_variables_in_level(std::string_view level_nid);
  // The nids of the events with a text argument equal to the symbol, or
  // naming it inside braces.
  std::set<std::string> find_all_occurrences_of_symbol(std::string_view symbol);
  // (event nid, line index) to each command of that nid, in every event for
  // "all", else in that level's events.
  std::map<std::pair<std::string, std::size_t>, std::shared_ptr<const ScriptCommandView>> find_all_calls_of_command(
      std::string_view command_nid, std::string_view level_nid = "all");

 private:
  friend class EventCatalog;
  const EventCatalog* events_;
  std::unordered_map<std::string, ScriptCommands> cache_;
};

class EventCatalog : public Data<EventPrefab> {
 public:
  EventCatalog() : inspector(this) {}
  EventCatalog(EventCatalog&& other) noexcept;
  EventCatalog& operator=(EventCatalog&& other) noexcept;

  EventInspectorEngine inspector;

  // Empties the catalog (and the inspector's cache) and appends each event.
  const List& restore(const Value& saved);

  // The events of the trigger whose level is empty or the given one.
  std::vector<EventPrefab*> get(std::string_view trigger_nid, std::string_view level_nid) const;
  // Empty: every event; else the global events and those of the level.
  std::vector<EventPrefab*> get_by_level(std::string_view level_nid) const;
  // Among get_by_level, those whose nid or name is the text.
  std::vector<EventPrefab*> get_by_nid_or_name(std::string_view text, std::string_view level_nid = "") const;
  EventPrefab* get_from_nid(std::string_view nid, EventPrefab* fallback = nullptr) const;
  // Appends "New Event" of the level, or the first free "New Event_<n>".
  EventPrefab& create_new(std::string_view level_nid = "");

  using Data<EventPrefab>::get;
};

}  // namespace qv
