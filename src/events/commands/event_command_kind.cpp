/*
 * Builds the read-only description of the event commands from the rows of event_commands.def. The
 * EventCommandKind constructor parses a row into parallel lists of keywords, types, parameter
 * names and absent values. CommandRegistries stores the kinds in one vector and makes name maps
 * that point into it, with narrower maps for the plain and code script forms. It is built when an
 * accessor first needs it and shared afterwards.
 */
#include "events/commands/event_command_kind.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "utilities/enums.h"
#include "utilities/text_utils.h"

namespace qv {

struct EventCommandKind::Row {
  int no;
  std::string_view nid, nickname;
  Tags tag;
  std::string_view keywords, optional_keywords, flags;
  Dialects dialects;
};

namespace {

// The macro turns the included table into initialisers: #nid makes a string of the bare nid, while
// tag and dialects must be enumerator names of Tags and Dialects.
constexpr EventCommandKind::Row kRows[] = {
#define QV_EVENT_COMMAND(no, nid, nickname, tag, keywords, optional_keywords, flags, dialects) \
  {no, #nid, nickname, Tags::tag, keywords, optional_keywords, flags, Dialects::dialects},
#include "events/commands/event_commands.def"
#undef QV_EVENT_COMMAND
};

constexpr std::string_view kBlockCommands[] = {"if", "elif", "else", "end", "for", "endf"};
// Each name here must be in the table, because the registries look it up and read the kind they
// find.
constexpr std::string_view kForbiddenInCode[] = {"comment", "if",         "elif",           "else",           "end",
                                                 "for",     "endf",       "loop_units",     "modify_game_var",
                                                 "modify_level_var"};

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits at ", " outside parentheses (a tuple default holds one).
std::vector<std::string_view> split_keyword_list(std::string_view list) {
  // In "A, B=(0, 1), C" the comma inside the parentheses is met at depth 1, so the pieces are "A",
  // "B=(0, 1)" and "C". Quotes do not shield a comma.
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '(') ++depth;
    if (list[i] == ')') --depth;
    if (list[i] == ',' && depth == 0) {
      out.push_back(trim(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!trim(list.substr(start)).empty()) out.push_back(trim(list.substr(start)));
  return out;
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A value written in the table: 400, 1.0, -1, True, 'text', (0, 1), or the
// name of a member of the enumeration the argument type converts to.
Value read_table_value(std::string_view text, std::string_view type) {
  if (text == "True") return Value(true);
  if (text == "False") return Value(false);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return Value(text.substr(1, text.size() - 2));
  // text must not be empty, as front() is read; the constructor calls this only when something
  // follows the '='.
  if (text.front() == '(') {
    std::vector<Value> items;
    for (std::int64_t number : intify(text.substr(1, text.size() - 2))) items.emplace_back(number);
    return Value::tuple(std::move(items));
  }
  if (is_int(text)) return Value(intify(text).front());
  if (is_float(text)) return Value(std::stod(std::string(text)));
  if (type == "Orientation") {
    if (auto member = from_member_name<Orientation>(text)) return enum_to_value(*member);
  } else if (type == "HAlign") {
    if (auto member = from_member_name<HAlignment>(text)) return enum_to_value(*member);
  } else if (type == "Align" || type == "AlignOrPosition") {
    if (auto member = from_member_name<Alignments>(text)) return enum_to_value(*member);
  }
  // Also reached when an enumeration has no member of that name. The constructor catches this and
  // adds the row's number and nid.
  throw std::logic_error(fmt::format("unreadable value '{}' of type {}", text, type));
}

}  // namespace

std::string_view tag_text(Tags tag) {
  // Indexed by the enumerator's value, so the order must follow Tags, with a text for each tag.
  static constexpr std::string_view texts[] = {"Flow Control",
                                               "Music/Sound",
                                               "Portrait",
                                               "Background/Foreground",
                                               "Dialogue/Text",
                                               "Cursor/Camera",
                                               "Level-wide Unlocks and Variables",
                                               "Game-wide Unlocks and Variables",
                                               "Tilemap",
                                               "Region",
                                               "Add/Remove/Interact with Units",
                                               "Modify Unit Properties",
                                               "Modify Item Properties",
                                               "Modify Skill Properties",
                                               "Unit Groups",
                                               "Miscellaneous",
                                               "Overworld",
                                               "Achievement",
                                               "Persistent Records",
                                               "Hidden"};
  return texts[static_cast<std::size_t>(tag)];
}

EventCommandKind::EventCommandKind(const Row& row)
    : no(row.no), nid(row.nid), nickname(row.nickname), tag(row.tag), dialects(row.dialects) {
  special_handling = std::ranges::find(kBlockCommands, row.nid) != std::end(kBlockCommands);
  keeps_line_separators_ = nid == "speak" || nid == "textbox";
  try {
    // Reads entries shaped Name:Type=Value, where type and value may be missing. "Offset:Point=(0,
    // 1)" gives the name "Offset", the type "Point" and the value text "(0, 1)"; a bare "Offset"
    // is its own type and has no value.
    auto read = [&](std::string_view list, std::vector<std::string>& names) {
      for (std::string_view entry : split_keyword_list(list)) {
        std::string_view value_text;
        // The value is cut off first, so a ':' inside it is not taken for the start of the type.
        if (auto eq = entry.find('='); eq != std::string_view::npos) {
          value_text = entry.substr(eq + 1);
          entry = entry.substr(0, eq);
        }
        std::string_view name = entry, type = entry;
        if (auto colon = entry.find(':'); colon != std::string_view::npos) {
          name = entry.substr(0, colon);
          type = entry.substr(colon + 1);
        }
        names.emplace_back(name);
        // This and the next three pushes must stay together, one per entry, since callers use one
        // index for these four lists.
        all_keywords_.emplace_back(name);
        keyword_types_.emplace_back(type);
        // The star stays in the keyword, where get_keyword_from_index looks for it, but is dropped
        // from the parameter name.
        std::string_view bare = name.starts_with('*') ? name.substr(1) : name;
        parameter_names_.push_back(camel_to_snake(bare));
        absent_values_.push_back(value_text.empty() ? Value() : read_table_value(value_text, type));
      }
    };
    read(row.keywords, keywords);
    read(row.optional_keywords, optional_keywords);
  } catch (const std::exception& e) {
    throw std::logic_error(fmt::format("event command table, row {} ({}): {}", row.no, row.nid, e.what()));
  }
  own_flags = split_words(row.flags);
  flags_ = own_flags;
  for (std::string_view flag : UNIVERSAL_FLAGS) flags_.emplace_back(flag);
}

std::optional<std::string_view> EventCommandKind::get_validator_from_keyword(std::string_view keyword) const {
  if (auto index = keyword_index(keyword)) return keyword_types_[*index];
  return std::nullopt;
}

const std::string* EventCommandKind::get_keyword_from_index(std::size_t index) const {
  // The first star keyword at or before index takes the position. With the keywords A, *B, C,
  // index 0 gives A, while 1, 2 and 5 give *B.
  for (std::size_t i = 0; i <= index && i < all_keywords_.size(); ++i)
    if (all_keywords_[i].find('*') != std::string::npos) return &all_keywords_[i];
  return index < all_keywords_.size() ? &all_keywords_[index] : nullptr;
}

std::optional<std::size_t> EventCommandKind::keyword_index(std::string_view keyword) const {
  for (std::size_t i = 0; i < all_keywords_.size(); ++i)
    if (all_keywords_[i] == keyword) return i;
  return std::nullopt;
}

bool EventCommandKind::is_required(std::string_view keyword) const {
  return std::ranges::find(keywords, keyword) != keywords.end();
}

bool EventCommandKind::has_flag(std::string_view flag) const {
  return std::ranges::find(flags_, flag) != flags_.end();
}

void CommandNameMap::add(std::string name, const EventCommandKind* kind) {
  // The first kind added under a name keeps it. The registries add the nids before the nicknames,
  // so a nid wins over an equal nickname.
  if (index_.contains(name)) return;
  // Storing a place instead of a pointer keeps the index right when entries_ grows or the whole
  // map is copied. The size is read before the push below, so it is the new entry's place.
  index_.emplace(name, entries_.size());
  entries_.emplace_back(std::move(name), kind);
}

const EventCommandKind* CommandNameMap::get(std::string_view name) const {
  auto found = index_.find(name);
  return found == index_.end() ? nullptr : entries_[found->second].second;
}

std::vector<std::string> CommandNameMap::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, kind] : entries_) out.push_back(name);
  return out;
}

namespace {

// The registries: constant data, made from the table at the first use.
struct CommandRegistries {
  std::vector<EventCommandKind> kinds;
  CommandNameMap all;
  CommandNameMap plain;
  CommandNameMap code;
  std::vector<const EventCommandKind*> forbidden;
  std::vector<std::string> forbidden_nids;

  CommandRegistries() {
    kinds.reserve(std::size(kRows));
    for (const auto& row : kRows) kinds.emplace_back(row);
    // The maps keep addresses of elements of kinds, so the vector must be full before this point;
    // growing it later could move them.
    for (const auto& kind : kinds) all.add(kind.nid, &kind);
    for (const auto& kind : kinds)
      if (!kind.nickname.empty()) all.add(kind.nickname, &kind);
    for (std::string_view nid : kForbiddenInCode) forbidden.push_back(all.get(nid));
    for (const auto* kind : forbidden) forbidden_nids.push_back(kind->nid);
    for (const auto* kind : forbidden)
      if (!kind->nickname.empty()) forbidden_nids.push_back(kind->nickname);

    // Only this name is dropped: `all` still has it, and its kind stays reachable here under any
    // other name it has.
    for (const auto& [name, kind] : all.entries())
      if (name != "say") plain.add(name, kind);
    for (const auto& [name, kind] : all.entries()) {
      if (kind->tag == Tags::HIDDEN || kind->tag == Tags::FLOW_CONTROL) continue;
      // The test uses the kind's nid, so a kind that is left out loses its nickname as well.
      if (std::ranges::find(forbidden_nids, kind->nid) != forbidden_nids.end()) continue;
      code.add(name, kind);
    }
    // These three are offered under their nids whatever their group; add() ignores one that is
    // already there.
    for (std::string_view nid : {"wait", "finish", "end_skip"}) code.add(std::string(nid), all.get(nid));
  }
};

const CommandRegistries& registries() {
  // Built once, even if several threads make the first call together. If a row cannot be read, the
  // exception leaves here and the next call tries again.
  static const CommandRegistries built;
  return built;
}

}  // namespace

const std::vector<EventCommandKind>& get_commands() { return registries().kinds; }
const CommandNameMap& ALL_EVENT_COMMANDS() { return registries().all; }
const EventCommandKind* find_event_command(std::string_view name) { return registries().all.get(name); }
// Relies on the comment command being the table's first row, just as is_comment() relies on its
// number being 1.
const EventCommandKind& comment_kind() { return registries().kinds.front(); }
const std::vector<const EventCommandKind*>& FORBIDDEN_PYTHON_COMMANDS() { return registries().forbidden; }
const std::vector<std::string>& FORBIDDEN_PYTHON_COMMAND_NIDS() { return registries().forbidden_nids; }
const CommandNameMap& plain_event_commands() { return registries().plain; }
const CommandNameMap& code_event_commands() { return registries().code; }

std::optional<CommandNameMap> get_all_event_commands(EventVersion version) {
  // Each case copies the shared map, so the caller may change the result freely; its entries still
  // point to the shared kinds. A value outside the two cases gives nothing.
  switch (version) {
    case EventVersion::EVENT: return plain_event_commands();
    case EventVersion::PYEV1: return code_event_commands();
  }
  return std::nullopt;
}

}  // namespace qv
