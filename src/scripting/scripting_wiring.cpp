/*
 * Starts the interpreter before installing the script back ends that run on it.
 */
#include "scripting/scripting_wiring.h"

#include "data/resources/resource_seams.h"
#include "events/code_scripts/code_script_engine.h"
#include "events/running_events.h"
#include "scripting/custom_components.h"
#include "scripting/event_scripts.h"
#include "scripting/interpreter.h"
#include "scripting/script_bridge.h"

namespace qv {

void wire_scripting(std::shared_ptr<const RunningEvents> running) {
  program_interpreter();
  install_script_bridge();
  install_component_module_runner(resource_seams());
  // The lambda shares ownership of `running` and fetches its present value at each call.
  install_code_script_engine(make_python_code_script_engine([running] { return running->get(); }));
}

}  // namespace qv
