#include "events/code_scripts/command_wrappers.h"

#include <fmt/format.h>

#include "events/commands/event_command_kind.h"

namespace qv {
namespace {

constexpr std::string_view kBaseText = R"PY(# The event commands of code-flavoured scripts, one function each.
from typing import Any

from quorvane.event_scripts import EventCommand, _command
)PY";

std::string_view without_star(std::string_view keyword) {
  return !keyword.empty() && keyword.front() == '*' ? keyword.substr(1) : keyword;
}

}  // namespace

std::string create_wrapper_func(std::string_view command_name, const EventCommandKind& command_class) {
  std::string params;
  std::string entries;
  std::string required;
  auto add_param = [&](std::string_view text) {
    if (!params.empty()) params += ", ";
    params += text;
  };
  for (const std::string& keyword : command_class.keywords) {
    add_param(fmt::format("{}: Any", keyword));
    fmt::format_to(std::back_inserter(required), "{}\"{}\"", required.empty() ? "" : ", ", keyword);
  }
  for (const std::string& keyword : command_class.optional_keywords) add_param(fmt::format("{}: Any = None", keyword));
  for (const std::string& keyword : command_class.get_keywords()) {
    const std::string_view name = without_star(keyword);
    fmt::format_to(std::back_inserter(entries), "{}\"{}\": {}", entries.empty() ? "" : ", ", name, name);
  }
  return fmt::format("\ndef {}({}) -> EventCommand:\n    return _command(\"{}\", {{{}}}, [{}])\n", command_name, params,
                     command_name, entries, required);
}

std::string event_command_python_wrappers() {
  std::string text(kBaseText);
  for (const auto& [name, kind] : code_event_commands().entries()) text += create_wrapper_func(name, *kind);
  return text;
}

}  // namespace qv
