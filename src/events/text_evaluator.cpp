#include "events/text_evaluator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "events/record_attributes.h"
#include "utilities/logging.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {

struct Group {
  std::size_t begin, end;  // "{" .. one past the matching "}"
};

// The outermost brace groups of the text, in order; a "}" at depth zero and
// a group never closed are plain text.
std::vector<Group> outermost_groups(std::string_view text) {
  std::vector<Group> groups;
  // Only a return to depth zero records a group. "x}{a{b}c}" gives the single group from 2 to 9,
  // while "{a {b}" gives none, because the outer brace never closes and the inner one is not
  // outermost.
  int depth = 0;
  std::size_t open = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      if (depth++ == 0) open = i;
    } else if (text[i] == '}' && depth > 0) {
      if (--depth == 0) groups.push_back({open, i + 1});
    }
  }
  return groups;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Empty parts are kept, so "a..b" gives three parts and an empty text gives one empty part.
// Callers can therefore read the first part without checking.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(sep, at);
    parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// Whether nothing between the placeholder's first colon and its closing
// brace is itself a brace.
bool brace_free_after_colon(std::string_view placeholder) {
  const std::size_t colon = placeholder.find(':');
  if (colon == std::string_view::npos) return false;
  // Expects the placeholder to end in its closing brace, which the 2 leaves out together with the
  // colon: "{e:1}" has size 5 and its colon at 2, so 5 - 2 - 2 = 1 character remains.
  const std::string_view rest = placeholder.substr(colon + 1, placeholder.size() - colon - 2);
  return rest.find_first_of("{}") == std::string_view::npos;
}

bool has_prefix(std::string_view placeholder, std::string_view short_form, std::string_view long_form) {
  return (starts_with(placeholder, short_form) || starts_with(placeholder, long_form)) &&
         brace_free_after_colon(placeholder);
}

// A failure inside one placeholder, carried to the line it logs.
struct PlaceholderError {
  std::string what;
};

const Value* find_key(const Value& table, std::string_view key) {
  // The result points into `table`, so the table must outlive it.
  if (!table.is_dict()) return nullptr;
  if (const Value* found = table.find_text(key)) return found;
  // Keys that are not text are compared by their printed form, so "3" finds a row stored under the
  // number 3.
  for (const auto& [k, v] : table.as_dict().entries)
    if (k.str() == key) return &v;
  return nullptr;
}

// The row of a list table that meets every term of "[Column=value, word]".
const Value* search_rows(const Value& rows, std::string_view terms) {
  struct Term {
    std::optional<std::string> column;
    std::string value;
  };
  // "[Class=Mage, Fire]" asks for Mage in the column Class and for Fire in any cell of the same
  // row. Spaces around names and values are trimmed, and a term with a second equals sign is not
  // added.
  std::vector<Term> wanted;
  for (std::string_view raw : split(terms, ',')) {
    const std::size_t eq = raw.find('=');
    if (eq == std::string_view::npos) {
      wanted.push_back({std::nullopt, std::string(trim(raw))});
    } else if (raw.find('=', eq + 1) == std::string_view::npos) {
      wanted.push_back({std::string(trim(raw.substr(0, eq))), std::string(trim(raw.substr(eq + 1)))});
    }
  }
  // Only text cells can match: a cell holding the number 5 does not meet the term "5".
  const auto is_text = [](const Value& v, const std::string& text) { return v.is_string() && v.as_string() == text; };
  // Needs `rows` to be a dict, which the caller checks first. The first row in table order that
  // meets all terms wins.
  for (const auto& [nid, row] : rows.as_dict().entries) {
    const bool meets = std::all_of(wanted.begin(), wanted.end(), [&](const Term& term) {
      if (term.column) {
        const Value* cell = find_key(row, *term.column);
        return cell && is_text(*cell, term.value);
      }
      return std::any_of(row.as_dict().entries.begin(), row.as_dict().entries.end(),
                         [&](const auto& cell) { return is_text(cell.second, term.value); });
    });
    if (meets) return &row;
  }
  return nullptr;
}

}  // namespace

// An object value shows as the text of its key; other values print themselves.
std::string _object_to_str(const Value& value) {
  if (value.is_object()) return value.as_object().key->str();
  return value.str();
}

// `local_args` is kept as a pointer, so the caller's table must live as long as the evaluator.
// With null, the evaluator falls back on a table of its own.
TextEvaluator::TextEvaluator(const Services& services, Logger logger, GameState* game, std::shared_ptr<UnitObject> unit,
                             std::shared_ptr<UnitObject> unit2, std::optional<Point> position, Value* local_args)
    : services_(services),
      logger_(std::move(logger)),
      game_(game),
      unit_(std::move(unit)),
      unit2_(std::move(unit2)),
      position_(position),
      local_args_(local_args ? local_args : &own_args_) {}

void TextEvaluator::log(const std::string& line) const {
  if (logger_)
    logger_(line);
  else
    log_message(LogLevel::Error, "text_evaluator", line);
}

// Cuts at the first colon only and drops one closing brace: "{eval:a:b}" becomes "a:b". A text
// without a colon is kept from its start.
std::string TextEvaluator::trim_eval_tags(std::string_view phrase) {
  const std::size_t colon = phrase.find(':');
  std::string_view inside = colon == std::string_view::npos ? phrase : phrase.substr(colon + 1);
  if (!inside.empty() && inside.back() == '}') inside.remove_suffix(1);
  return std::string(inside);
}

Value TextEvaluator::created_unit() const {
  const Value* found = local_args_->find_text("created_unit");
  return found ? *found : Value();
}
// Stored under its plain name among the local arguments, so later expressions and "{created_unit}"
// both see it.
void TextEvaluator::set_created_unit(Value unit) { local_args_->set_item(Value("created_unit"), std::move(unit)); }
Value TextEvaluator::it() const {
  const Value* found = local_args_->find_text("it");
  return found ? *found : Value();
}
void TextEvaluator::set_it(Value value) { local_args_->set_item(Value("it"), std::move(value)); }

std::string TextEvaluator::_evaluate_all(std::string_view text, const Value* extra_args) const {
  if (text.find('{') == std::string_view::npos) return std::string(text);
  struct Pair {
    std::string_view found;
    std::string result;
  };
  // `found` views the caller's text, not the copy edited below, so the replacements cannot disturb
  // it. All groups are evaluated before the first replacement.
  std::vector<Pair> pairs;
  for (const Group& group : outermost_groups(text)) {
    const std::string_view found = text.substr(group.begin, group.end - group.begin);
    pairs.push_back({found, evaluate_group(found, extra_args)});
  }
  // Longest first, so a group that holds a shorter one is replaced whole;
  // identical groups all show the first one's result.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.found.size() > b.found.size(); });
  std::string out(text);
  for (const Pair& pair : pairs) {
    if (pair.found == pair.result) continue;
    // The search goes on behind the inserted result. Were it to restart inside, a result that
    // contains its own placeholder would be replaced without end.
    for (std::size_t at = out.find(pair.found); at != std::string::npos;
         at = out.find(pair.found, at + pair.result.size()))
      out.replace(at, pair.found.size(), pair.result);
  }
  return out;
}

// Inner groups turn into text before the outer one is looked at. With a local `x` of "a",
// "{v:gold_{x}}" is rebuilt as "{v:gold_a}" and only then looked up as a variable.
std::string TextEvaluator::evaluate_group(std::string_view group, const Value* extra_args) const {
  const std::string_view inside = group.substr(1, group.size() - 2);
  std::string rebuilt = "{";
  std::size_t at = 0;
  for (const Group& inner : outermost_groups(inside)) {
    rebuilt.append(inside.substr(at, inner.begin - at));
    rebuilt += evaluate_group(inside.substr(inner.begin, inner.end - inner.begin), extra_args);
    at = inner.end;
  }
  rebuilt.append(inside.substr(at));
  rebuilt += '}';
  return evaluate_placeholder(rebuilt, extra_args);
}

std::string TextEvaluator::evaluate_placeholder(const std::string& ph, const Value* extra_args) const {
  if (has_prefix(ph, "{e:", "{eval:")) return eval_expression(trim_eval_tags(ph));
  // Raw data gets the whole placeholder, not the trimmed inside, because `eval_data` does its own
  // scan for runs. The other prefixed forms are refused while a brace is left after their colon,
  // for example from an inner name nobody knew.
  if (has_prefix(ph, "{d:", "{data:") || ph.find("{data:") != std::string::npos) return eval_data(ph);
  if (has_prefix(ph, "{f:", "{field:")) return eval_field(trim_eval_tags(ph));
  if (has_prefix(ph, "{v:", "{var:")) return eval_var(trim_eval_tags(ph));
  if (has_prefix(ph, "{s:", "{skill:")) return eval_attribute(trim_eval_tags(ph), true);
  if (has_prefix(ph, "{i:", "{item:")) return eval_attribute(trim_eval_tags(ph), false);
  const std::string_view inside = std::string_view(ph).substr(1, ph.size() - 2);
  // A bare name such as "{x}" is a local argument; an empty group, or one with a colon or brace
  // left, is returned unchanged.
  if (!inside.empty() && inside.find_first_of(":{}") == std::string_view::npos)
    return eval_local(inside, ph, extra_args);
  return ph;
}

Value TextEvaluator::direct_eval(std::string_view expression) const {
  // Failures leave here as exceptions; `eval_expression` catches them.
  ConditionArgs args{unit_, unit2_, position_, *local_args_};
  return conditions::evaluate(expression, args);
}

std::string TextEvaluator::eval_expression(std::string_view inside) const {
  auto [first, fallback] = split_expr_on_comma(inside);
  // A blank expression gives empty text at once, without trying the fallback. The fallback runs
  // only when the first expression throws, not when it merely gives an empty value.
  if (trim(first).empty()) return "";
  try {
    return _object_to_str(direct_eval(first));
  } catch (const std::exception& failure) {
    log(fmt::format("Could not evaluate {} ({})", first, failure.what()));
  }
  if (fallback && !trim(*fallback).empty()) {
    try {
      return _object_to_str(direct_eval(*fallback));
    } catch (const std::exception& failure) {
      log(fmt::format("Could not evaluate {} ({})", *fallback, failure.what()));
    }
  }
  return "??";
}

std::string TextEvaluator::eval_data(const std::string& placeholder) const {
  if (!game_) return "??";
  // Every brace-free run that opens a raw data placeholder gives its value.
  std::string out;
  std::size_t at = 0;
  while (at < placeholder.size()) {
    const std::size_t open = placeholder.find('{', at);
    if (open == std::string::npos) break;
    const std::size_t close = placeholder.find_first_of("{}", open + 1);
    // Without a closing brace the run has length zero, so the prefix tests below stay plain
    // comparisons.
    const std::string_view run = std::string_view(placeholder).substr(open, close == std::string::npos ? 0 : close + 1 - open);
    if (close != std::string::npos && placeholder[close] == '}' &&
        (starts_with(run, "{d:") || starts_with(run, "{data:"))) {
      out.append(placeholder, at, open - at);
      out += eval_data_run(trim_eval_tags(run));
      at = close + 1;
    } else {
      // Copies just up to and including this brace and resumes behind it, so a data run that
      // starts further in is still found.
      out.append(placeholder, at, open + 1 - at);
      at = open + 1;
    }
  }
  out.append(placeholder, std::min(at, placeholder.size()));
  return out;
}

std::string TextEvaluator::eval_data_run(std::string_view inside) const {
  try {
    const std::vector<std::string_view> parts = split(inside, '.');
    // Held in a local for the whole lookup, since `find_key` and `search_rows` return pointers
    // into it.
    const Value table = game_->get_data(std::string(parts[0]));
    if (table.is_none()) throw PlaceholderError{fmt::format("no raw data {}", parts[0])};
    if (parts.size() == 1) return _object_to_str(table);
    // The number of parts decides the reading: "T" is the whole value, "T.key" one entry,
    // "T.row.column" one cell. Periods inside brackets split too, so "T.[A=1.5].B" has four parts
    // and is refused.
    if (parts.size() == 2) {
      const Value* value = find_key(table, parts[1]);
      if (!value) throw PlaceholderError{fmt::format("no key {} in {}", parts[1], parts[0])};
      return _object_to_str(*value);
    }
    if (parts.size() > 3) throw PlaceholderError{"Bad data format"};
    if (!table.is_dict()) throw PlaceholderError{fmt::format("{} is not a list of rows", parts[0])};
    const std::string_view row_part = parts[1];
    const Value* row = nullptr;
    // A row in brackets is a search by content; otherwise it is the row's key.
    if (row_part.size() >= 2 && row_part.front() == '[' && row_part.back() == ']') {
      const std::string_view terms = row_part.substr(1, row_part.size() - 2);
      row = search_rows(table, terms);
      if (!row) throw PlaceholderError{fmt::format("no row of {} meets {}", parts[0], terms)};
    } else {
      row = find_key(table, row_part);
      if (!row) throw PlaceholderError{fmt::format("no row {} in {}", row_part, parts[0])};
    }
    const Value* cell = find_key(*row, parts[2]);
    if (!cell) throw PlaceholderError{fmt::format("no column {} in {}", parts[2], parts[0])};
    return _object_to_str(*cell);
  } catch (const PlaceholderError& failure) {
    log(fmt::format("eval failed, failed to parse {} ({})", inside, failure.what));
  }
  return "??";
}

std::string TextEvaluator::eval_field(std::string_view inside) const {
  // Reads "owner.field,fallback". Without a period the owner is `_unit`, and without a comma the
  // fallback is a single space. The fallback is not trimmed, so "{f:Title, none}" falls back to "
  // none".
  const auto comma = inside.find(',');
  const std::string_view field_text = inside.substr(0, comma);
  const std::string fallback = comma == std::string_view::npos ? " " : std::string(inside.substr(comma + 1));
  const auto dot = field_text.find('.');
  const std::string owner = dot == std::string_view::npos ? "_unit" : std::string(field_text.substr(0, dot));
  const std::string field = std::string(dot == std::string_view::npos ? field_text : field_text.substr(dot + 1));

  std::shared_ptr<UnitObject> unit;
  // The two reserved owners need no game; other names are looked up among its units. When no unit
  // results, the owner is tried as a class nid below.
  if (owner == "_unit")
    unit = unit_;
  else if (owner == "_unit2")
    unit = unit2_;
  else if (game_)
    unit = game_->get_unit(owner);
  // The fallback is handed to the unit's own field lookup; the class lookup below does not use it.
  if (unit) return _object_to_str(unit->get_field(field, Value(fallback)));

  const Klass* klass = services_.database().classes.get(owner);
  if (!klass) {
    log(fmt::format("eval of {{f:{}}} failed, unknown unit or class: {}", inside, owner));
    return "??";
  }
  for (const auto& [name, value] : klass->free_fields) {
    if (name != field) continue;
    // An unset or empty class field counts as missing and ends in the log line below.
    if (value.is_none() || (value.is_string() && value.as_string().empty())) break;
    return _object_to_str(value);
  }
  log(fmt::format("eval of {{f:{}}} failed, no field {} in class {}", inside, field, owner));
  return "??";
}

std::string TextEvaluator::eval_var(std::string_view name) const {
  if (!game_) return "??";
  // Level variables are asked first, so one hides a game variable of the same name.
  if (game_->level_vars.contains(name)) return _object_to_str(game_->level_vars.get(name));
  if (game_->game_vars.contains(name)) return _object_to_str(game_->game_vars.get(name));
  log(fmt::format("Could not find var {{{}}} in game.level_vars or game.game_vars", name));
  return "??";
}

std::string TextEvaluator::eval_attribute(std::string_view inside, bool skill) const {
  const char* tag = skill ? "s" : "i";
  const char* kind = skill ? "skill" : "item";
  // Splits at the first period: "{i:Sword.name}" arrives as "Sword.name" and reads `name` of the
  // item Sword. An unknown record is logged, but an attribute the record lacks gives a none value
  // without a log line.
  const auto dot = inside.find('.');
  if (dot == std::string_view::npos) {
    log(fmt::format("eval of {{{}:{}}} failed, no period", tag, inside));
    return "??";
  }
  const std::string nid(inside.substr(0, dot));
  const std::string_view attribute = inside.substr(dot + 1);
  Value value;
  if (skill) {
    const SkillPrefab* record = services_.database().skills.get(nid);
    if (!record) {
      log(fmt::format("eval of {{{}:{}}} failed, no such {} {}", tag, inside, kind, nid));
      return "??";
    }
    value = record_attribute(*record, attribute);
  } else {
    const ItemPrefab* record = services_.database().items.get(nid);
    if (!record) {
      log(fmt::format("eval of {{{}:{}}} failed, no such {} {}", tag, inside, kind, nid));
      return "??";
    }
    value = record_attribute(*record, attribute);
  }
  return _object_to_str(value);
}

std::string TextEvaluator::eval_local(std::string_view name, const std::string& placeholder,
                                      const Value* extra_args) const {
  // Arguments of this one call win over the evaluator's own. A name found in neither comes back
  // with its braces, so it stays visible in the text and nothing is logged.
  if (extra_args && extra_args->is_dict())
    if (const Value* value = extra_args->find_text(name)) return _object_to_str(*value);
  if (const Value* value = local_args_->find_text(name)) return _object_to_str(*value);
  return placeholder;
}

}  // namespace qv
