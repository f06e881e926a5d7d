#pragma once
// The text of the wrapper module through which code-flavoured scripts
// build their commands (they see it as `EC`): one function per name of the
// code-flavoured command table, taking the command's keywords (required
// ones by position, optional ones defaulting to None) and handing them to
// `_command`, which the interpreter's side binds: it drops the optional
// keywords left unset, turns enumeration texts into members and builds the
// command marked "from_python".

#include <string>
#include <string_view>

namespace qv {

class EventCommandKind;

// One wrapper function; the text begins with a line break.
std::string create_wrapper_func(std::string_view command_name, const EventCommandKind& command_class);

// The hand-written base text followed by every wrapper, in the table's order.
std::string event_command_python_wrappers();

}  // namespace qv
