/*
 * Keeps one evaluator for the whole process and forwards each condition text to it.
 */
#include "engine/component_system/condition_text.h"

#include "utilities/script_error.h"

namespace qv {

namespace {

ConditionTextEvaluator& installed() {
  // Built on first use, so an install during static initialisation finds it ready.
  static ConditionTextEvaluator evaluator;
  return evaluator;
}

}  // namespace

void install_condition_text_evaluator(ConditionTextEvaluator evaluator) { installed() = std::move(evaluator); }

Value evaluate_condition_text(const std::string& text, UnitObject& unit, ItemObject* item) {
  if (!installed()) throw ScriptError("no condition evaluator is installed", {});
  return installed()(text, unit, item);
}

}  // namespace qv
