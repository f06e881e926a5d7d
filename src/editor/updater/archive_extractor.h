#pragma once
// Unpacking a release archive with libzip. Every member is checked before
// anything is written: an absolute name, a ".." part, a drive prefix or a
// link refuses the whole archive, and every target must stay inside the
// unpack folder. A damaged archive or member throws ArchiveError; a write
// that fails throws std::filesystem::filesystem_error.

#include <filesystem>
#include <stdexcept>

namespace qv {

struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void extract_archive(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace qv
