#pragma once
// Writing the generated text files: project JSON in the editor's layout and
// plain text files, each through a temporary sibling renamed over the target.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace qv::tools {

// Four blanks of indentation, every non-ASCII character escaped, no line
// break after the last line: the layout the project editor writes.
void write_project_json(const std::filesystem::path& path, const nlohmann::ordered_json& value);
void write_text_file(const std::filesystem::path& path, const std::string& text);
void write_binary_file(const std::filesystem::path& path, const std::string& bytes);

// The file name a chunk folder uses for a record nid.
std::string clean_chunk_name(const std::string& nid);

}  // namespace qv::tools
