#pragma once
// The hooks of a project's Python component classes. Internal to
// src/scripting.
//
// A Python class answers every hook, `_unconditional` variant and
// hand-written operation of its family whose name it has (hasattr, read
// once when the class is registered). The dispatchers call it through the
// same thunk table as an engine class: the arguments go to the method as
// the Python views of the game's objects (units, items, skills; a region
// by its nid; playback records and values as plain Python data; the list
// of actions a strike builds starts empty and what the method appends is
// added), the answer is converted by the hook's answer type, and None is
// an answer of nothing. A method that raises, or answers something its
// hook's type cannot hold, throws ScriptError naming the component and the
// hook and ending with Python's error text ("RuntimeError: boom").

namespace qv::python {

class ScriptComponentClass;

void attach_script_hooks(ScriptComponentClass& klass);

}  // namespace qv::python
