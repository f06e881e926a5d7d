#pragma once
// The one editor preference that writing a project consults: whether the
// resources' palettes and tilemaps are written as chunk folders. The data
// code reaches it only through this interface, so it never depends on the
// editor; the editor hands its preference store to the resource writer.

namespace qv {

class ChunkedSavePreference {
 public:
  virtual ~ChunkedSavePreference() = default;
  // The preference "save_chunks".
  virtual bool save_chunks() const = 0;

  // A preference that answers false: no store, no chunk folders.
  static const ChunkedSavePreference& none();
};

}  // namespace qv
