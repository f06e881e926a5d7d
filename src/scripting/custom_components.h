#pragma once
// The project's custom component module: Python code in the folder
// "custom_components" of the project's "resources", entry file
// "__init__.py", run as the package "custom_components". Its classes derived
// from the engine module's ItemComponent and SkillComponent join the item
// and skill component registries, after the engine's own classes.
//
// Needs a running Interpreter, on the main thread.

#include <filesystem>
#include <optional>

namespace qv {

// Runs the module of `folder` unless its entry file is `loaded_path` (the
// entry file of the module that ran last), and gives the entry path that
// has run now, or nothing when the folder or its entry file is missing.
//
// When it runs the module it prints "Importing Custom Components"; the
// module is registered under "custom_components", so that a later import
// finds it without running it again, and its component classes replace the
// registries' script classes. With no module, the registries keep no script
// classes.
//
// A module that fails in any way is logged as the error
// "Failed to import custom components: " followed by the traceback, and
// CustomComponentsException is thrown with that same text. The failed path
// is not remembered: loading the project again tries the module again.
std::optional<std::filesystem::path> load_custom_components(
    const std::optional<std::filesystem::path>& folder,
    const std::optional<std::filesystem::path>& loaded_path);

}  // namespace qv
