#pragma once
// A whole-number argument read strictly, for commands whose number must not
// quietly become 0 or wrap: a number beyond what the command can hold
// (past 64 bits included) is clamped to its range with a warning naming the
// command, and an argument that is no whole number ("lots", nothing) is
// refused by throwing std::invalid_argument, which the running event raises
// as its error for the command's line.

#include <cstdint>
#include <limits>
#include <string_view>

namespace qv {

class CommandArguments;

struct WholeRange {
  std::int64_t low = std::numeric_limits<std::int64_t>::min();
  std::int64_t high = std::numeric_limits<std::int64_t>::max();
};

std::int64_t whole_number_argument(const CommandArguments& args, std::string_view parameter_name,
                                   std::string_view command_nid, WholeRange range = {});

}  // namespace qv
