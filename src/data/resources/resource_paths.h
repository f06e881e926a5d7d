#pragma once
// The files a resource record uses, in the record type's fixed order; an
// entry is empty where an optional file is absent.

#include <filesystem>
#include <optional>
#include <vector>

namespace qv {

using ResourcePaths = std::vector<std::optional<std::filesystem::path>>;

}  // namespace qv
