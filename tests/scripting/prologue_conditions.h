#pragma once
// A condition evaluator over the demo's Prologue: the demo as the engine
// loads it, a new game on level "0", and the project's Python evaluator.
// Texts that fail give their error text through error_of.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/demo_game.h"
#include "python_session.h"
#include "scripting/python_conditions.h"

namespace qv::test {

class PrologueConditions : public DemoFixture {
 protected:
  void SetUp() override {
    ensure_interpreter();
    DemoFixture::SetUp();
    g.build_new();
    g.start_level("0");
    evaluator_ = make_python_condition_evaluator();
  }

  Value evaluate(const std::string& text, ConditionArgs args = {}) { return evaluator_->evaluate(text, args); }
  std::string error_of(const std::string& text, ConditionArgs args = {}) {
    try {
      evaluate(text, args);
    } catch (const ScriptError& error) {
      return error.text();
    }
    return "(no error)";
  }

  std::unique_ptr<ConditionEvaluator> evaluator_;
};

// One text of a table and the engine's own answer to it.
struct TextCase {
  std::string text;
  Value expected;
};

}  // namespace qv::test
