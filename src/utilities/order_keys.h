#pragma once
// The ".orderkeys" file of a chunked catalog folder: a JSON list of file
// names in catalog order, each possibly ending in ".json".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The names of the file, each with one ".json" ending dropped. A missing
// file or text that is not JSON throws as load_json does; JSON that is not
// a list of texts throws ValueError.
std::vector<std::string> parse_order_keys_file(const std::filesystem::path& fname);

// `s` without `suffix` when `s` ends with it and `suffix` is not empty,
// else `s` unchanged.
std::string rchop(std::string_view s, std::string_view suffix);

}  // namespace qv
