/*
 * Works out where each child of a component goes, and leaves out those wholly outside the visible
 * window. generate_child_positions clears the previous result and then fills it through free or
 * list placement, according to the parent's layout. Both take the child's size, margins and
 * alignment together with the parent's padding, and ask should_cull about each position unless
 * culling is off. Those answers are memoised by the full set of numbers they depend on, so they
 * need no invalidation when a component moves or scrolls.
 */
#include "engine/graphics/ui/ui_layout_handler.h"

#include <functional>

#include "engine/graphics/ui/ui_component.h"
#include "utilities/logging.h"

namespace qv::ui_framework {

namespace {

// The child's x by its horizontal alignment in a parent of visible width w.
double aligned_x(const UIComponent& child, int w, const Sides& padding, double none_x) {
  // Centring ignores margins and padding. On the right, a parent of 200 with padding 10 and a
  // child of 50 with margin 5 gives 200 - 65 = 135. With no alignment the caller's none_x decides:
  // 0 in free placement, the list's running x in a column.
  switch (child.props().h_alignment) {
    case HAlignment::LEFT:
      return child.margin().left + padding.left;
    case HAlignment::CENTER:
      return w / 2.0 - child.width() / 2.0;
    case HAlignment::RIGHT:
      return w - (child.margin().right + child.width() + padding.right);
    case HAlignment::NONE:
      break;
  }
  return none_x;
}

double aligned_y(const UIComponent& child, int h, const Sides& padding, double none_y) {
  switch (child.props().v_alignment) {
    case VAlignment::TOP:
      return child.margin().top + padding.top;
    case VAlignment::CENTER:
      return h / 2.0 - child.height() / 2.0;
    case VAlignment::BOTTOM:
      return h - (child.margin().bottom + child.height() + padding.bottom);
    case VAlignment::NONE:
      break;
  }
  return none_y;
}

bool is_list_style(ListLayoutStyle style) {
  switch (style) {
    case ListLayoutStyle::ROW:
    case ListLayoutStyle::COLUMN:
    case ListLayoutStyle::ROW_REVERSE:
    case ListLayoutStyle::COLUMN_REVERSE:
      return true;
  }
  return false;
}

}  // namespace

std::size_t UILayoutHandler::CullQueryHash::operator()(const CullQuery& q) const noexcept {
  std::size_t h = std::hash<double>{}(q.cx) ^ (std::hash<double>{}(q.cy) << 1);
  // Covers every integer field that equality compares, and the order matters, so swapped values
  // usually hash differently. Going through unsigned keeps negative values from being
  // sign-extended, and overflow simply wraps.
  for (const int v : {q.cw, q.ch, q.col, q.cor, q.cot, q.cob, q.pw, q.ph, q.psx, q.psy, q.pol, q.por, q.pot, q.pob})
    h = h * 1'000'003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
  return h;
}

const UILayoutHandler::Positions& UILayoutHandler::generate_child_positions(bool no_cull) {
  // One empty slot per child, so a child that is culled needs no further handling and indexes
  // match the parent's children.
  positions_.assign(parent_.children().size(), std::nullopt);
  switch (parent_.props().layout) {
    case UILayoutType::LIST:
      place_in_list(no_cull);
      break;
    case UILayoutType::GRID:
    case UILayoutType::MANUAL_GRID:
      // Layout runs on each redraw, so the flag keeps the log to one error per handler.
      if (!reported_grid_) {
        QV_ERROR("Grid layouts are not laid out; component {} places its children freely instead",
                 parent_.name());
        reported_grid_ = true;
      }
      place_freely(no_cull);
      break;
    case UILayoutType::NONE:
    default:
      place_freely(no_cull);
      break;
  }
  return positions_;
}

bool UILayoutHandler::culled(std::size_t child_index, Vec2 pos) {
  const UIComponent& child = *parent_.children()[child_index];
  return should_cull(pos, child.size(), child.overflow(), parent_.size(), parent_.scroll(), parent_.overflow());
}

void UILayoutHandler::place_freely(bool no_cull) {
  const int w = parent_.width();
  const int h = parent_.height();
  const Sides& padding = parent_.padding();
  const auto& children = parent_.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const UIComponent& child = *children[i];
    // The offset is added after alignment and before the cull test, so a child moved out of the
    // window by its offset is left out.
    const Vec2 pos{aligned_x(child, w, padding, 0) + child.offset().x,
                   aligned_y(child, h, padding, 0) + child.offset().y};
    if (!no_cull && culled(i, pos)) continue;
    positions_[i] = pos;
  }
}

void UILayoutHandler::place_in_list(bool no_cull) {
  ListLayoutStyle style = parent_.props().list_style;
  // Catches a value outside the enumerators; the fallback to a row is local, and the parent's
  // properties keep the bad value.
  if (!is_list_style(style)) {
    if (!reported_list_style_) {
      QV_ERROR("Unrecognized or unset ListLayoutStyle in component {}", parent_.name());
      reported_list_style_ = true;
    }
    style = ListLayoutStyle::ROW;
  }
  const bool on_row = style == ListLayoutStyle::ROW || style == ListLayoutStyle::ROW_REVERSE;
  const bool reversed = style == ListLayoutStyle::ROW_REVERSE || style == ListLayoutStyle::COLUMN_REVERSE;
  const int w = parent_.width();
  const int h = parent_.height();
  const Sides& padding = parent_.padding();
  const auto& children = parent_.children();
  const std::size_t count = children.size();

  double x = padding.left;
  double y = padding.top;
  for (std::size_t k = 0; k < count; ++k) {
    // Reversing changes only the order in which children take up space; each position is still
    // stored under the child's own index.
    const std::size_t index = reversed ? count - 1 - k : k;
    const UIComponent& child = *children[index];
    const Vec2 pos = on_row ? Vec2{x + child.margin().left, aligned_y(child, h, padding, y)}
                            : Vec2{aligned_x(child, w, padding, x), y + child.margin().top};
    if (no_cull || !culled(index, pos)) positions_[index] = pos;
    // The cursor moves past culled children too, or those after them would slide into the gap.
    // With padding 10, side margins of 5 and widths 30 and 40, the children land at x 15 and 55.
    if (on_row)
      x += child.width() + child.margin().left + child.margin().right;
    else
      y += child.height() + child.margin().top + child.margin().bottom;
  }
}

bool UILayoutHandler::should_cull(Vec2 cpos, engine::Size csize, const Sides& coverflow, engine::Size psize,
                                  Point pscroll, const Sides& poverflow) {
  if (!cull_memo_) cull_memo_ = std::make_unique<LruCache<CullQuery, bool, CullQueryHash>>(kCullMemoSize);
  // Filled by position, so the order must match the fields of CullQuery; swapped integers would
  // still compile.
  const CullQuery q{cpos.x,         cpos.y,          csize.w,        csize.h,        coverflow.left,
                    coverflow.right, coverflow.top,  coverflow.bottom, psize.w,      psize.h,
                    pscroll.x,      pscroll.y,       poverflow.left, poverflow.right, poverflow.top,
                    poverflow.bottom};
  return cull_memo_->get_or_compute(q, [&q] {
    const double x = q.cx - q.psx;
    const double y = q.cy - q.psy;
    // Each box is widened by its own overflow, and the strict comparisons keep a child that only
    // touches an edge. In a window of 100 without overflow or scroll, a child 20 wide is kept at x
    // -20 and 100 but culled at -21 and 101.
    return x + q.cw + q.cor < -q.pol || x - q.col > q.pw + q.por || y + q.ch + q.cob < -q.pot ||
           y - q.cot > q.ph + q.pob;
  });
}

}  // namespace qv::ui_framework
