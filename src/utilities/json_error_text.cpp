/*
 * Makes the text of a JSON read error: json_error_reason cuts an exception text down to its
 * reason, and json_read_error works out line and column from a byte offset and joins them with
 * path and reason.
 */
#include "utilities/json_error_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "utilities/message_excerpt.h"

namespace qv {

std::string json_error_reason(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    const std::size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  // Tested only after the tag is cut, since the words must stand at the very start.
  if (what.starts_with("parse error")) {
    const std::size_t colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  return message_excerpt(what, 200);
}

JsonReadError json_read_error(const std::filesystem::path& path, std::string_view text, std::size_t offset,
                              std::string_view reason) {
  offset = std::min(offset, text.size());
  const std::string_view read = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
  const std::size_t line_start = read.rfind('\n');
  // With the last newline at index 1 and offset 5, the column is 5 - 1 - 1 = 3; an offset just
  // after a newline gives 0, raised to 1 below.
  const std::size_t column = line_start == std::string_view::npos ? offset : offset - line_start - 1;
  std::string cause = fmt::format("line {}, column {}: {}", line, std::max<std::size_t>(column, 1), reason);
  std::string message = fmt::format("Could not read {}: {}", path.string(), cause);
  return JsonReadError(message, std::move(cause));
}

}  // namespace qv
