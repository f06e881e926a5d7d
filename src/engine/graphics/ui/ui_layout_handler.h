#pragma once
// How a UI component places its children: the layout types and list
// styles, and the layout handler that gives each child its position and can
// leave out the children that fall wholly outside the visible window.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "utilities/lru_cache.h"
#include "utilities/vec2.h"

namespace qv::ui_framework {

class UIComponent;
struct Sides;

// NONE: each child placed by its own alignment, margins and offset.
// LIST: children one after another by `list_style`. GRID and MANUAL_GRID
// are declared for grid layouts, which the handler does not lay out: such
// a parent logs one error and places its children as NONE does.
enum class UILayoutType { NONE = 0, LIST = 1, GRID = 2, MANUAL_GRID = 3 };

// ROW left to right, COLUMN top to bottom; the reversed styles take the
// children last first.
enum class ListLayoutStyle { ROW = 0, COLUMN = 1, ROW_REVERSE = 2, COLUMN_REVERSE = 3 };

class UILayoutHandler {
 public:
  // Positions of child i (index in the parent's children), or nothing for a
  // child left out. Positions are in the parent's coordinates before its
  // overflow is added; centring keeps halves.
  using Positions = std::vector<std::optional<Vec2>>;

  explicit UILayoutHandler(UIComponent& parent) : parent_(parent) {}
  UILayoutHandler(const UILayoutHandler&) = delete;
  UILayoutHandler& operator=(const UILayoutHandler&) = delete;

  // With no_cull false, children wholly outside the parent's visible
  // window are left out. The result stays valid until the next call.
  const Positions& generate_child_positions(bool no_cull = false);

  // Whether a child at cpos of size csize and overflow coverflow lies
  // wholly outside a parent of visible size psize, scroll pscroll and
  // overflow poverflow; touching an edge is not outside. Answers are kept
  // for the 128 most recently used argument sets.
  bool should_cull(Vec2 cpos, engine::Size csize, const Sides& coverflow, engine::Size psize,
                   Point pscroll, const Sides& poverflow);
  std::size_t cull_memo_size() const { return cull_memo_ ? cull_memo_->size() : 0; }

 private:
  struct CullQuery {
    double cx, cy;
    int cw, ch, col, cor, cot, cob;
    int pw, ph, psx, psy, pol, por, pot, pob;
    friend bool operator==(const CullQuery&, const CullQuery&) = default;
  };
  struct CullQueryHash {
    std::size_t operator()(const CullQuery& q) const noexcept;
  };
  static constexpr std::size_t kCullMemoSize = 128;

  void place_freely(bool no_cull);
  void place_in_list(bool no_cull);
  bool culled(std::size_t child_index, Vec2 pos);

  UIComponent& parent_;
  Positions positions_;
  // Made on the first culled layout: most parents never cull.
  std::unique_ptr<LruCache<CullQuery, bool, CullQueryHash>> cull_memo_;
  bool reported_grid_ = false;
  bool reported_list_style_ = false;
};

}  // namespace qv::ui_framework
