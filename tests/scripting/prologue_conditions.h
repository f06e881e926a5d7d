#pragma once
// A condition evaluator over the demo's Prologue: the demo's database and
// resources loaded, a new game on level "0", and the project's Python
// evaluator. Texts that fail give their error text through error_of.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/python_conditions.h"

namespace qv::test {

class PrologueConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_interpreter();
    reset_singletons();
    register_native_components();
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    db().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    equations::clear();
    game().build_new();
    game().start_level("0");
    evaluator_ = make_python_condition_evaluator();
  }
  void TearDown() override { reset_singletons(); }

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
