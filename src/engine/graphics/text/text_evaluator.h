#pragma once
// The brace text evaluator as the text functions reach it: the event
// scripting installs the evaluator at start-up; until then a text comes
// back unchanged.

#include <functional>
#include <string>
#include <string_view>

#include "utilities/value.h"

namespace qv {

// Gives the text with its brace expressions evaluated over the game with
// these local arguments (name to value).
using TextEvaluatorFn = std::function<std::string(std::string_view text, const ValueDict& local_args)>;

// Installs the evaluator; an empty function restores the identity.
void set_text_evaluator(TextEvaluatorFn evaluator);

// The text evaluated with the local arguments (none when null).
std::string text_evaluate(std::string_view text, const ValueDict* local_args = nullptr);

}  // namespace qv
