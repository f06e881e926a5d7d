#pragma once
// IconCutCache: the icons cut from the project's sheets, kept once cut, so
// a frame that draws the same icons again cuts (and allocates) nothing.
//
// An entry is keyed by the sheet's nid and the cell's rectangle and
// remembers the sheet picture it was cut from: a sheet read again (a new
// picture) is cut again. The pictures are shared by every caller: draw
// them, never draw on them.

#include <map>
#include <string>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class IconCutCache {
 public:
  // The keyed picture of the sheet's rectangle, as cut_picture makes it.
  Surface get(std::string_view sheet_nid, const Surface& sheet, engine::Rect cell);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::string sheet_nid;
    engine::Rect cell;
  };
  struct KeyView {
    std::string_view sheet_nid;
    engine::Rect cell;
  };
  struct KeyLess {
    using is_transparent = void;
    static KeyView view(const Key& key) { return {key.sheet_nid, key.cell}; }
    static KeyView view(const KeyView& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const KeyView left = view(a), right = view(b);
      if (left.sheet_nid != right.sheet_nid) return left.sheet_nid < right.sheet_nid;
      if (left.cell.x != right.cell.x) return left.cell.x < right.cell.x;
      if (left.cell.y != right.cell.y) return left.cell.y < right.cell.y;
      if (left.cell.w != right.cell.w) return left.cell.w < right.cell.w;
      return left.cell.h < right.cell.h;
    }
  };
  struct Entry {
    Surface sheet;  // the picture the cut came from
    Surface cut;
  };

  std::map<Key, Entry, KeyLess> entries_;
};

}  // namespace qv
