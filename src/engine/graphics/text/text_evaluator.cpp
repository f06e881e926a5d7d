#include "engine/graphics/text/text_evaluator.h"

#include <utility>

namespace qv {

namespace {

TextEvaluatorFn& evaluator() {
  static TextEvaluatorFn installed;
  return installed;
}

}  // namespace

void set_text_evaluator(TextEvaluatorFn new_evaluator) { evaluator() = std::move(new_evaluator); }

std::string text_evaluate(std::string_view text, const ValueDict* local_args) {
  const TextEvaluatorFn& evaluate = evaluator();
  // A text without a brace holds no placeholder.
  if (!evaluate || text.find('{') == std::string_view::npos) return std::string(text);
  static const ValueDict no_args;
  return evaluate(text, local_args ? *local_args : no_args);
}

}  // namespace qv
