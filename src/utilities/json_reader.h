#pragma once
// Reading JSON text straight into a Value tree, the one way project files
// are read: the text goes through a streaming parser that builds the Value
// as it goes, so no intermediate JSON document is made and an object of any
// size is read in time linear in its length. The mapping is value_from_json's
// (json_value.h); a key repeated in one object keeps its first place and
// takes its last value, as the JSON document reader does.

#include <filesystem>
#include <string_view>

#include "utilities/value.h"

namespace qv {

// The Value of a JSON text. Text that is not JSON throws the parser's
// error (nlohmann::json::parse_error, out_of_range for a number overflow);
// a whole number too large for a Value and nesting deeper than
// MAX_JSON_DEPTH throw JsonValueError.
Value parse_json_value(std::string_view text);

// The Value of a JSON file, read whole in one go. A missing path throws
// FileNotFoundError ("Path %s does not exist"); a path that is no regular
// file or is too large throws UnreadableFileError (read_whole_file); text
// that is not JSON, or that has no Value (a number too large, nesting
// deeper than MAX_JSON_DEPTH), throws JsonReadError "Could not read %s:
// line L, column C: reason"; a file that cannot be opened or read throws
// std::filesystem::filesystem_error.
Value load_json_value(const std::filesystem::path& path);

}  // namespace qv
