#pragma once
// Condition and value texts of the project data (the condition of a region,
// an event or a behaviour, the values that event text shows) are single
// expressions of the embedded interpreter. The engine evaluates them
// through the ConditionEvaluator that start-up installs from the script
// bridge, so the rules and their tests build without the interpreter.
//
// Each evaluation sees a fresh name table: the evaluator's own names, then
// the two units (`unit1` and `unit`, `unit2` and `target`), `position`,
// `check_pair`, `check_default` and `game`, then every local argument by
// its own name. The text is trimmed and nothing else is done to it.
//
// Nothing is caught here: a text that fails (the empty text included)
// raises ScriptError naming the text, and the caller decides what a failed
// condition means.

#include <memory>
#include <optional>
#include <string_view>

#include "utilities/script_error.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;

struct ConditionArgs {
  std::shared_ptr<UnitObject> unit1;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> position;
  // Name to value; units, items and skills as object references
  // (Value::make_object("UnitObject", nid), ("ItemObject", uid), ...).
  Value local_args = Value::dict();
};

class ConditionEvaluator {
 public:
  virtual ~ConditionEvaluator() = default;
  // The text's value, of whatever kind: a unit, item or skill comes back as
  // an object reference.
  virtual Value evaluate(std::string_view text, const ConditionArgs& args) = 0;
};

namespace conditions {

void install_evaluator(std::unique_ptr<ConditionEvaluator> evaluator);
ConditionEvaluator* evaluator();

// Evaluates through the installed evaluator; without one, raises
// ScriptError naming the text.
Value evaluate(std::string_view text, const ConditionArgs& args = {});

}  // namespace conditions

}  // namespace qv
