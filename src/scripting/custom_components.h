#pragma once
// The project's custom component module: Python code in the folder
// "custom_components" of the project's "resources", entry file
// "__init__.py", run as the package "custom_components". Its classes derived
// from the engine module's ItemComponent and SkillComponent join the item
// and skill component registries, after the engine's own classes, in place
// of the classes of any module that ran before.
//
// The resources decide when it runs (once per entry path, see
// Resources::load_components); this is the runner they call. Needs a
// running Interpreter, on the main thread.

#include <filesystem>

namespace qv {

struct ResourceSeams;

// Runs the entry file and registers its component classes. The package is
// registered under "custom_components", so a later import finds it without
// running it again; a module that fails is not left registered. Any failure
// throws std::runtime_error whose text names the entry file, then gives
// Python's traceback (ending with the error, "RuntimeError: boom") or names
// the component class whose attributes cannot be read.
void run_custom_component_module(const std::filesystem::path& entry_file);

// Makes run_custom_component_module the resources' component module
// runner. Start-up calls it once the Interpreter runs, before the
// resources load.
void install_component_module_runner(ResourceSeams& seams);

}  // namespace qv
