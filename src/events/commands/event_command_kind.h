#pragma once
// The kinds of event command: what each kind accepts (keywords, optional
// keywords, their argument types, flags), its group and the script forms
// that offer it, all built once from event_commands.def. There is no class
// per command: a command record (event_command.h) points to its kind.
//
// The registries by name keep the table's order: every nid in declaration
// order, then the nicknames.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/database/event_version.h"
#include "utilities/value.h"

namespace qv {

// The groups of the command reference, in declaration order.
enum class Tags {
  FLOW_CONTROL,
  MUSIC_SOUND,
  PORTRAIT,
  BG_FG,
  DIALOGUE_TEXT,
  CURSOR_CAMERA,
  LEVEL_VARS,
  GAME_VARS,
  TILEMAP,
  REGION,
  ADD_REMOVE_INTERACT_WITH_UNITS,
  MODIFY_UNIT_PROPERTIES,
  MODIFY_ITEM_PROPERTIES,
  MODIFY_SKILL_PROPERTIES,
  UNIT_GROUPS,
  MISCELLANEOUS,
  OVERWORLD,
  ACHIEVEMENT,
  PERSISTENT_RECORDS,
  HIDDEN,
};
// "Flow Control", "Music/Sound", ...
std::string_view tag_text(Tags tag);

// The script forms that offer a kind, as the table writes them.
enum class Dialects { PLAIN, CODE, BOTH };

// The one flag every kind accepts besides its own.
inline constexpr std::string_view UNIVERSAL_FLAGS[] = {"no_warn"};

class EventCommandKind {
 public:
  int no = 0;  // place in declaration order, from 1
  std::string nid;
  std::string nickname;  // empty: none
  Tags tag = Tags::HIDDEN;
  bool special_handling = false;  // the six block commands
  Dialects dialects = Dialects::BOTH;
  std::vector<std::string> keywords;
  std::vector<std::string> optional_keywords;
  std::vector<std::string> own_flags;  // `_flags`, in display order

  // `keywords` then `optional_keywords`.
  const std::vector<std::string>& get_keywords() const { return all_keywords_; }
  // One argument type name per keyword of get_keywords().
  const std::vector<std::string>& get_keyword_types() const { return keyword_types_; }
  // The kind's own flags followed by "no_warn".
  const std::vector<std::string>& flags() const { return flags_; }
  // The type name of a keyword; nothing for a name that is not a keyword.
  std::optional<std::string_view> get_validator_from_keyword(std::string_view keyword) const;
  // The keyword that takes the positional value at `index`: a star keyword
  // takes every position from its own on. Past the keywords without a star
  // keyword before: nothing (a caller error).
  const std::string* get_keyword_from_index(std::size_t index) const;
  // The implementation's name of each keyword ("ScreenPosition" ->
  // "screen_position"), in get_keywords() order.
  const std::vector<std::string>& parameter_names() const { return parameter_names_; }
  // What the implementation takes when an optional keyword is absent, in
  // get_keywords() order; nothing where the table gives no value.
  const std::vector<Value>& values_when_absent() const { return absent_values_; }

  // Position of a keyword in get_keywords(); nothing for other names.
  std::optional<std::size_t> keyword_index(std::string_view keyword) const;
  bool is_required(std::string_view keyword) const;
  bool has_flag(std::string_view flag) const;
  // The kinds that keep soft line breaks (U+2028) in their arguments.
  bool keeps_line_separators() const { return keeps_line_separators_; }
  bool is_comment() const { return no == 1; }

  // Built from one row of the table; a row the loader cannot read is a
  // programming error and throws std::logic_error naming the row.
  struct Row;
  explicit EventCommandKind(const Row& row);

 private:
  std::vector<std::string> all_keywords_;
  std::vector<std::string> keyword_types_;
  std::vector<std::string> flags_;
  std::vector<std::string> parameter_names_;
  std::vector<Value> absent_values_;
  bool keeps_line_separators_ = false;
};

// A keyed map from name (nid or nickname) to kind, in insertion order.
class CommandNameMap {
 public:
  void add(std::string name, const EventCommandKind* kind);
  const EventCommandKind* get(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name) != nullptr; }
  const std::vector<std::pair<std::string, const EventCommandKind*>>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> names() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  std::vector<std::pair<std::string, const EventCommandKind*>> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

// Every kind in declaration order (`get_commands`).
const std::vector<EventCommandKind>& get_commands();
// Every kind under its nid, then the kinds with a nickname under it.
const CommandNameMap& ALL_EVENT_COMMANDS();
// The kind of a nid or nickname; nothing for an unknown name.
const EventCommandKind* find_event_command(std::string_view name);
// The comment kind (`comment`, nickname "#").
const EventCommandKind& comment_kind();

// The kinds the code-flavoured form does not offer as commands, and their
// nids followed by their nicknames.
const std::vector<const EventCommandKind*>& FORBIDDEN_PYTHON_COMMANDS();
const std::vector<std::string>& FORBIDDEN_PYTHON_COMMAND_NIDS();

// The names a script form offers, as a new map; nothing for a version that
// names no form.
std::optional<CommandNameMap> get_all_event_commands(EventVersion version);
// The same maps, built once, for the parsers.
const CommandNameMap& plain_event_commands();
const CommandNameMap& code_event_commands();

}  // namespace qv
