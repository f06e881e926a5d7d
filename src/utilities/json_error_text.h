#pragma once
// The one form of a JSON read error, shared by both JSON readers:
//   Could not read <path>: line L, column C: <reason>
// L and C count from 1; C is the column of the last character read when the
// fault showed (the parser's own convention).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "utilities/errors.h"

namespace qv {

// Containers nested deeper than this are refused while a text is read: the
// engine walks value trees recursively, and so would overrun its stack.
inline constexpr std::size_t MAX_JSON_DEPTH = 512;

// The reason of a nlohmann exception text without its "[json.exception...]"
// tag and without the parser's own position, bytes outside printable ASCII
// escaped (the parser quotes what it last read, which may be any byte).
std::string json_error_reason(std::string_view what);

// The error for a fault found after `offset` bytes of `text` were read.
JsonReadError json_read_error(const std::filesystem::path& path, std::string_view text, std::size_t offset,
                              std::string_view reason);

}  // namespace qv
