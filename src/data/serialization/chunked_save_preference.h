#pragma once
// The one editor preference that writing a project consults: whether the
// resources' palettes and tilemaps are written as chunk folders. The data
// code reaches it only through this interface, so it never depends on the
// editor; the editor installs its preference store at start-up.

#include <memory>

namespace qv {

class ChunkedSavePreference {
 public:
  virtual ~ChunkedSavePreference() = default;
  // The preference "save_chunks".
  virtual bool save_chunks() const = 0;
};

// The installed preference, or one that answers false when none is.
const ChunkedSavePreference& chunked_save_preference();
// Installs a preference (nothing restores the default).
void set_chunked_save_preference(std::shared_ptr<const ChunkedSavePreference> preference);

}  // namespace qv
