/*
 * Keeps the engine in one shared pointer; a pointer from code_script_engine() is sure to hold only
 * until the next install.
 */
#include "events/code_scripts/code_script_engine.h"

namespace qv {
namespace {

std::shared_ptr<const CodeScriptEngine>& installed() {
  static std::shared_ptr<const CodeScriptEngine> engine;
  return engine;
}

}  // namespace

const CodeScriptEngine* code_script_engine() { return installed().get(); }

void install_code_script_engine(std::shared_ptr<const CodeScriptEngine> engine) { installed() = std::move(engine); }

}  // namespace qv
