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

// The Value of a JSON text. Text that is not JSON throws
// nlohmann::json::parse_error; a whole number too large for a Value throws
// JsonValueError.
Value parse_json_value(std::string_view text);

// The Value of a JSON file, read whole in one go. A missing path throws
// FileNotFoundError ("Path %s does not exist"); text that is not JSON
// throws JsonReadError ("Could not read %s", with the parser's message as
// its cause); a file that cannot be opened or read throws
// std::filesystem::filesystem_error.
Value load_json_value(const std::filesystem::path& path);

}  // namespace qv
