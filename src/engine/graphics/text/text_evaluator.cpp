/*
 * Passes text through the evaluator held in graphics_seams(), or copies it back unchanged when
 * none is installed or the text has no opening brace.
 */
#include "engine/graphics/text/text_evaluator.h"

#include <utility>

#include "engine/graphics/graphics_seams.h"

namespace qv {

void set_text_evaluator(TextEvaluatorFn new_evaluator) { graphics_seams().text_evaluator = std::move(new_evaluator); }

std::string text_evaluate(std::string_view text, const ValueDict* local_args) {
  const TextEvaluatorFn& evaluate = graphics_seams().text_evaluator;
  // A text without a brace holds no placeholder.
  if (!evaluate || text.find('{') == std::string_view::npos) return std::string(text);
  // Stands in for a null map, since the evaluator takes a reference.
  static const ValueDict no_args;
  return evaluate(text, local_args ? *local_args : no_args);
}

}  // namespace qv
