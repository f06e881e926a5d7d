#pragma once
// How a skill's condition text is evaluated: the script bridge installs an
// evaluator at start-up that runs the text against the condition name table
// with `unit` and `item` bound. Until one is installed, every text fails
// with a ScriptError saying so.

#include <functional>
#include <string>

#include "utilities/value.h"

namespace qv {

class ItemObject;
class UnitObject;

// The text's value; throws ScriptError when it fails.
using ConditionTextEvaluator = std::function<Value(const std::string& text, UnitObject& unit, ItemObject* item)>;

// Installs the evaluator; an empty function removes it.
void install_condition_text_evaluator(ConditionTextEvaluator evaluator);
Value evaluate_condition_text(const std::string& text, UnitObject& unit, ItemObject* item);

}  // namespace qv
