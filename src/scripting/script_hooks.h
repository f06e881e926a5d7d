#pragma once
// The hooks of a project's Python component classes. Internal to
// src/scripting.
//
// A Python class answers every hook, `_unconditional` variant and
// hand-written operation of its family whose name it has (among the names
// dir() gives for the class, its bases' included, read once when the class
// is registered: what hasattr finds, without a failed look-up per hook). The
// dispatchers call it through the same thunk table as an engine class: the
// arguments go to the method as the Python views of the game's objects
// (units, items, skills; a region by its nid; playback records and values as
// plain Python data; the list of actions a strike builds starts empty and
// what the method appends is added), the answer is converted by the hook's
// answer type, and None is an answer of nothing. A method that raises, or
// answers something its hook's type cannot hold, throws ScriptError naming
// the component and the hook and ending with Python's error text
// ("RuntimeError: boom").

#include <string>
#include <unordered_set>

namespace qv::python {

class ScriptComponentClass;

// `class_names`: the names dir() gives for the class.
void attach_script_hooks(ScriptComponentClass& klass, const std::unordered_set<std::string>& class_names);

}  // namespace qv::python
