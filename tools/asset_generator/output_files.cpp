/*
 * Puts generated bytes on disk through a ".tmp" sibling that is renamed over the target. The JSON
 * and text writers both end in the binary writer, so line breaks reach the file untranslated.
 */
#include "asset_generator/output_files.h"

#include <fstream>
#include <stdexcept>

namespace qv::tools {

void write_binary_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temp.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The stream's scope has ended by here, so the data is flushed and the file closed before it is
  // renamed.
  std::filesystem::rename(temp, path);
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
  write_binary_file(path, text);
}

void write_project_json(const std::filesystem::path& path, const nlohmann::ordered_json& value) {
  write_text_file(path, value.dump(4, ' ', true));
}

// "Hall: East 2" becomes "Hall_East_2".
std::string clean_chunk_name(const std::string& nid) {
  std::string out;
  for (char c : nid) {
    switch (c) {
      case '\\': case '/': case '*': case '?': case ':': case '"': case '<': case '>': case '|':
        break;
      case ' ':
        out += '_';
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace qv::tools
