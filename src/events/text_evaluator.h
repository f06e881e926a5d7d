#pragma once
// TextEvaluator: replaces the brace placeholders of a text with values of
// the running game: "{e:expression,fallback}", "{d:table.row.column}",
// "{f:owner.field,fallback}", "{v:variable}", "{s:skill.attr}",
// "{i:item.attr}" and "{local_name}". Inner placeholders are evaluated
// first, so "{d:Villagers.{v:row}.Name}" reads the row the variable names.
// A placeholder that fails shows "??" and logs one line; nothing stops the
// caller but `direct_eval`, whose failure is the caller's to handle.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameState;
struct Services;
class UnitObject;

class TextEvaluator {
 public:
  // Where failures go: one line each. Empty: the general log.
  using Logger = std::function<void(const std::string& line)>;

  // `local_args` (a dict Value) is held by reference, so entries the owner
  // adds later are seen; null gives the evaluator a table of its own.
  // Records the game lacks are looked up in the services' database.
  TextEvaluator(const Services& services, Logger logger, GameState* game, std::shared_ptr<UnitObject> unit = nullptr,
                std::shared_ptr<UnitObject> unit2 = nullptr, std::optional<Point> position = std::nullopt,
                Value* local_args = nullptr);
  TextEvaluator(const TextEvaluator&) = delete;
  TextEvaluator& operator=(const TextEvaluator&) = delete;

  // The text with every placeholder replaced. `extra_args` (a dict Value or
  // null) is consulted first by the local-name placeholders only.
  std::string _evaluate_all(std::string_view text, const Value* extra_args = nullptr) const;

  // One expression's value, with the evaluator's units, position and local
  // arguments; a failure raises ScriptError.
  Value direct_eval(std::string_view expression) const;

  // The inside of one placeholder: after its first colon, without the "}".
  static std::string trim_eval_tags(std::string_view phrase);

  // The local arguments "created_unit" and "it" (nothing when absent).
  Value created_unit() const;
  void set_created_unit(Value unit);
  Value it() const;
  void set_it(Value value);

  void set_position(std::optional<Point> position) { position_ = position; }
  std::optional<Point> position() const { return position_; }
  Value& local_args() { return *local_args_; }

 private:
  std::string evaluate_group(std::string_view group, const Value* extra_args) const;
  std::string evaluate_placeholder(const std::string& placeholder, const Value* extra_args) const;
  std::string eval_expression(std::string_view inside) const;
  std::string eval_data(const std::string& placeholder) const;
  std::string eval_data_run(std::string_view inside) const;
  std::string eval_field(std::string_view inside) const;
  std::string eval_var(std::string_view inside) const;
  std::string eval_attribute(std::string_view inside, bool skill) const;
  std::string eval_local(std::string_view name, const std::string& placeholder, const Value* extra_args) const;
  void log(const std::string& line) const;

  const Services& services_;
  Logger logger_;
  GameState* game_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<UnitObject> unit2_;
  std::optional<Point> position_;
  Value own_args_ = Value::dict();
  Value* local_args_;
};

// The text form of a value as a placeholder shows it: a run-time object's
// uid or nid, else the interpreter's text form.
std::string _object_to_str(const Value& value);

}  // namespace qv
