#pragma once
// ComponentProperties: what a user sets on a UI component (its `props`),
// with the defaults of a new component, and the pixel shapes the component
// caches from them.

#include <utility>

#include "engine/graphics/ui/ui_layout_handler.h"
#include "engine/graphics/ui/ui_metric.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"
#include "utilities/types.h"

namespace qv::ui_framework {

// With AUTO, adding a child marks the component for redraw.
enum class ResizeMode { MANUAL = 0, AUTO = 1 };

// Lengths on the four sides of a box: left, right, top, bottom.
struct MetricSides {
  UIMetric left, right, top, bottom;
  friend bool operator==(const MetricSides&, const MetricSides&) = default;
};

// A pair of lengths: (width, height) for a size, (x, y) for a position.
struct MetricPair {
  UIMetric x, y;
  friend bool operator==(const MetricPair&, const MetricPair&) = default;
};

// Whole pixels on the four sides of a box.
struct Sides {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Sides&, const Sides&) = default;
};

struct ComponentProperties {
  HAlignment h_alignment = HAlignment::LEFT;  // placement in the parent
  VAlignment v_alignment = VAlignment::TOP;
  Point grid_occupancy{1, 1};   // cells taken in a grid layout
  Point grid_coordinate{0, 0};  // cell in a manual grid layout
  Surface bg;                   // background image; none when empty
  Color4 bg_color{0, 0, 0, 0};  // filled behind the content when there is no image
  std::pair<HAlignment, VAlignment> bg_align{HAlignment::CENTER, VAlignment::CENTER};
  UILayoutType layout = UILayoutType::NONE;
  ListLayoutStyle list_style = ListLayoutStyle::ROW;
  ResizeMode resize_mode = ResizeMode::AUTO;
  MetricSides overflow{};  // room drawn outside the box
  MetricPair size{UIMetric::percent(100), UIMetric::percent(100)};
  MetricSides margin{};
  MetricSides padding{};
  MetricPair offset{};  // shift added to the placed position
  MetricPair scroll{};  // top-left of the visible window within the true size
  UIMetric max_width = UIMetric::percent(100);
  UIMetric max_height = UIMetric::percent(100);
  double opacity = 1;  // 0 invisible .. 1 opaque
};

}  // namespace qv::ui_framework
