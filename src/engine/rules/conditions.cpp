/*
 * Holds the installed condition evaluator in the model seams and passes condition texts to it,
 * raising ScriptError when there is none.
 */
#include "engine/rules/conditions.h"
#include "engine/game/model_seams.h"

#include <fmt/format.h>

namespace qv::conditions {

namespace {

std::unique_ptr<ConditionEvaluator>& installed() { return model_seams().condition_evaluator; }

}  // namespace

void install_evaluator(std::unique_ptr<ConditionEvaluator> evaluator) { installed() = std::move(evaluator); }

// Null before installation; the seam keeps ownership, so the pointer ends with the next
// install_evaluator.
ConditionEvaluator* evaluator() { return installed().get(); }

Value evaluate(std::string_view text, const ConditionArgs& args) {
  if (!installed()) {
    const std::string message = fmt::format("RuntimeError: no interpreter evaluates the condition \"{}\"", text);
    throw ScriptError(message, message);
  }
  return installed()->evaluate(text, args);
}

}  // namespace qv::conditions
