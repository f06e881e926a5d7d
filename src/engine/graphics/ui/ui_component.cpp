/*
 * Keeps a tree of UI components and the pixel values derived from their properties. A setter drops
 * a write that changes nothing; otherwise it stores the new value and hands a rule to written,
 * which recomputes the affected cached values down the subtree and marks this component, its
 * parent or nobody for redraw. Percentages are resolved against the parent's cached size, so a
 * parent has to be computed before its children. Adding a child therefore links it to its parent
 * first and recomputes it afterwards.
 */
#include "engine/graphics/ui/ui_component.h"

// Construction, the tree, property writes and the cached pixel values.
// Drawing is in ui_component_drawing.cpp, showing, hiding and the
// animation queue in ui_component_animations.cpp.

#include <algorithm>

#include "engine/platform/frame_time.h"
#include "utilities/logging.h"

namespace qv::ui_framework {

namespace {

std::int64_t engine_frame_time() { return engine::get_time(); }

// Whether a length given as a plain number equals the cached pixels.
bool same_pixels(const MetricInput& input, int pixels) {
  // A percentage does not match here, even if it would resolve to the same pixels; it goes on to
  // be parsed and compared with the stored metric.
  return input.is_number() && input.number() == pixels;
}

bool same_pixels(const MetricInput& l, const MetricInput& r, const MetricInput& t, const MetricInput& b,
                 const Sides& cached) {
  return same_pixels(l, cached.left) && same_pixels(r, cached.right) && same_pixels(t, cached.top) &&
         same_pixels(b, cached.bottom);
}

MetricSides parse_sides(const MetricInput& l, const MetricInput& r, const MetricInput& t,
                        const MetricInput& b) {
  return {UIMetric::parse(l), UIMetric::parse(r), UIMetric::parse(t), UIMetric::parse(b)};
}

// Left and right are resolved against the width, top and bottom against the height.
Sides to_pixels(const MetricSides& sides, int reference_width, int reference_height) {
  return {sides.left.to_pixels(reference_width), sides.right.to_pixels(reference_width),
          sides.top.to_pixels(reference_height), sides.bottom.to_pixels(reference_height)};
}

}  // namespace

// A parent passed here is only pointed at for measuring; it does not list this component among its
// children until add_child is called.
UIComponent::UIComponent(std::string name, UIComponent* parent)
    : name_(std::move(name)),
      parent_(parent),
      is_root_(parent == nullptr),
      layout_handler_(*this),
      chronometer_(engine_frame_time) {
  // Starting from the current reading keeps the first update from counting the time that passed
  // before the component existed.
  last_update_ = static_cast<double>(chronometer_());
  recompute(Recompute::ALL);
}

// Children may outlive this component through handles held elsewhere, so their back pointers are
// cleared to keep them from dangling. A child that has since been added to another parent points
// there, and that link is left alone. Frozen children sit in a list of their own and need the same
// care.
UIComponent::~UIComponent() {
  for (const ChildPtr& child : children_)
    if (child && child->parent_ == this) child->parent_ = nullptr;
  for (const ChildPtr& child : frozen_children_)
    if (child && child->parent_ == this) child->parent_ = nullptr;
}

UIComponent::ChildPtr UIComponent::from_existing_surf(const Surface& surf) {
  auto component = std::make_shared<UIComponent>();
  component->set_size(surf.get_width(), surf.get_height());
  component->set_max_width(surf.get_width());
  component->set_max_height(surf.get_height());
  component->set_background(surf);
  return component;
}

// --- Tree ------------------------------------------------------------------

void UIComponent::add_child(ChildPtr child) {
  if (!child) {
    QV_WARNING("Component {} was given no child to add", name_);
    return;
  }
  child->parent_ = this;
  child->is_root_ = false;
  // Has to come after parent_ is set, since percentages are measured against the new parent's
  // inner size.
  child->recompute(Recompute::ALL);
  child->chronometer_ = chronometer_;
  child->should_redraw_ = true;
  children_.push_back(std::move(child));
  if (props_.resize_mode == ResizeMode::AUTO) should_redraw_ = true;
}

bool UIComponent::has_child(std::string_view name) const { return get_child(name) != nullptr; }

// Looks at direct children only. Names need not be unique; the earliest added match is returned.
UIComponent::ChildPtr UIComponent::get_child(std::string_view name) const {
  for (const ChildPtr& child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

bool UIComponent::remove_child(std::string_view name) {
  const auto found =
      std::find_if(children_.begin(), children_.end(), [&](const ChildPtr& c) { return c->name_ == name; });
  if (found == children_.end()) return false;
  // Cleared before the erase, which may release the last reference and destroy the child. A child
  // kept alive elsewhere holds its old cached pixels until its next recompute.
  if ((*found)->parent_ == this) (*found)->parent_ = nullptr;
  children_.erase(found);
  return true;
}

void UIComponent::remove_all_children() {
  for (const ChildPtr& child : children_)
    if (child->parent_ == this) child->parent_ = nullptr;
  children_.clear();
  should_redraw_ = true;
}

void UIComponent::set_chronometer(Chronometer fn) {
  chronometer_ = fn;
  last_update_ = static_cast<double>(chronometer_());
  // Each descendant takes its own reading of the new clock, so no time measured on the old clock
  // enters its next delta.
  for (const ChildPtr& child : children_) child->set_chronometer(fn);
}

// --- Property writes ---------------------------------------------------------

template <class T>
void UIComponent::write(T& field, T value, WriteRule rule) {
  // Compares with the stored value, which catches a repeated percentage. The setters for lengths
  // check plain numbers against the cached pixels before they come here.
  if (field == value) return;
  field = std::move(value);
  written(rule);
}

void UIComponent::written(WriteRule rule) {
  recompute(rule.recompute);
  if (rule.mark == Mark::SELF) should_redraw_ = true;
  // Only the direct parent is marked, since it is the one that draws this component at its place;
  // a root or detached component has none to mark.
  if (rule.mark == Mark::PARENT && parent_) parent_->should_redraw_ = true;
}

void UIComponent::other_property_written() { written(kOtherWrite); }

void UIComponent::set_size(MetricInput width, MetricInput height) {
  // Both lengths must match for the write to be ignored. If the width is 50%, now 100 pixels, and
  // only the height differs, set_size(100, 30) also replaces the 50% with a fixed 100.
  if (same_pixels(width, size_.w) && same_pixels(height, size_.h)) return;
  write(props_.size, MetricPair{UIMetric::parse(width), UIMetric::parse(height)}, kSizeWrite);
}

void UIComponent::set_width(MetricInput width) {
  if (same_pixels(width, size_.w)) return;
  // The stored height metric is passed on unchanged, so a percentage height stays a percentage.
  write(props_.size, MetricPair{UIMetric::parse(width), props_.size.y}, kSizeWrite);
}

void UIComponent::set_height(MetricInput height) {
  if (same_pixels(height, size_.h)) return;
  write(props_.size, MetricPair{props_.size.x, UIMetric::parse(height)}, kSizeWrite);
}

void UIComponent::set_max_width(MetricInput max_width) {
  if (same_pixels(max_width, max_width_)) return;
  write(props_.max_width, UIMetric::parse(max_width), kSizeWrite);
}

void UIComponent::set_max_height(MetricInput max_height) {
  if (same_pixels(max_height, max_height_)) return;
  write(props_.max_height, UIMetric::parse(max_height), kSizeWrite);
}

void UIComponent::set_padding(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, padding_)) return;
  write(props_.padding, parse_sides(left, right, top, bottom), kSizeWrite);
}

void UIComponent::set_overflow(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, overflow_)) return;
  write(props_.overflow, parse_sides(left, right, top, bottom), kOverflowWrite);
}

void UIComponent::set_margin(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, margin_)) return;
  write(props_.margin, parse_sides(left, right, top, bottom), kMarginWrite);
}

void UIComponent::set_offset(MetricInput x, MetricInput y) {
  if (same_pixels(x, offset_.x) && same_pixels(y, offset_.y)) return;
  write(props_.offset, MetricPair{UIMetric::parse(x), UIMetric::parse(y)}, kOffsetWrite);
}

void UIComponent::set_scroll(MetricInput x, MetricInput y) {
  // The comparison is with the scroll after clamping, not with the value last requested.
  if (same_pixels(x, scroll_.x) && same_pixels(y, scroll_.y)) return;
  write(props_.scroll, MetricPair{UIMetric::parse(x), UIMetric::parse(y)}, kScrollWrite);
}

void UIComponent::set_h_alignment(HAlignment h_alignment) {
  write(props_.h_alignment, h_alignment, kAlignmentWrite);
}

void UIComponent::set_v_alignment(VAlignment v_alignment) {
  write(props_.v_alignment, v_alignment, kAlignmentWrite);
}

void UIComponent::set_bg(Surface bg) {
  // Surfaces are compared with same_as, so this setter does the steps of write by hand.
  if (bg.same_as(props_.bg)) return;
  props_.bg = std::move(bg);
  written(kOtherWrite);
}

// The rule for other properties includes the sizes step, which drops the prepared background while
// the component is on screen.
void UIComponent::set_bg_color(Color4 bg_color) { write(props_.bg_color, bg_color, kOtherWrite); }

void UIComponent::set_bg_align(HAlignment h, VAlignment v) {
  write(props_.bg_align, std::pair{h, v}, kOtherWrite);
}

void UIComponent::set_layout(UILayoutType layout) { write(props_.layout, layout, kOtherWrite); }

void UIComponent::set_list_style(ListLayoutStyle list_style) {
  write(props_.list_style, list_style, kOtherWrite);
}

void UIComponent::set_resize_mode(ResizeMode resize_mode) {
  write(props_.resize_mode, resize_mode, kOtherWrite);
}

void UIComponent::set_opacity(double opacity) { write(props_.opacity, opacity, kOtherWrite); }

void UIComponent::set_grid_occupancy(Point grid_occupancy) {
  write(props_.grid_occupancy, grid_occupancy, kOtherWrite);
}

void UIComponent::set_grid_coordinate(Point grid_coordinate) {
  write(props_.grid_coordinate, grid_coordinate, kOtherWrite);
}

// --- Cached values -------------------------------------------------------------

engine::Size UIComponent::parent_inner_size() const {
  if (!parent_) {
    // The default window has no padding, so a component without a parent measures against the full
    // window size.
    const RootComponent window;
    return {window.width - window.padding.left - window.padding.right,
            window.height - window.padding.top - window.padding.bottom};
  }
  // Uses the parent's visible size, after its maxima, not its true size. A parent 200 wide with
  // paddings of 10 and 10 offers 180, so a child of 50% becomes 90 wide.
  return {parent_->size_.w - parent_->padding_.left - parent_->padding_.right,
          parent_->size_.h - parent_->padding_.top - parent_->padding_.bottom};
}

void UIComponent::recompute(Recompute what) {
  switch (what) {
    case Recompute::NOTHING:
      return;
    case Recompute::ALL:
      // Sizes come first because the scroll step reads the true and visible sizes. Each step walks
      // the whole subtree before the next starts, which is why this case returns without reaching
      // the loop over the children.
      recompute(Recompute::SIZES);
      recompute(Recompute::MARGINS);
      recompute(Recompute::OFFSETS);
      recompute(Recompute::SCROLLS);
      recompute(Recompute::OVERFLOWS);
      return;
    case Recompute::SIZES:
      // Off screen, the old values are kept, and returning here leaves the descendants untouched
      // too.
      if (!on_screen_) return;
      recompute_sizes();
      break;
    case Recompute::MARGINS:
      if (!on_screen_) return;
      recompute_margins();
      break;
    case Recompute::OFFSETS:
      // Offsets have no on-screen check, so this step goes through to components that are off
      // screen.
      recompute_offsets();
      break;
    case Recompute::SCROLLS:
      if (!on_screen_) return;
      recompute_scrolls();
      break;
    case Recompute::OVERFLOWS:
      if (!on_screen_) return;
      recompute_overflows();
      break;
  }
  // The children come after this component because they read the size and padding just computed
  // here.
  for (const ChildPtr& child : children_) child->recompute(what);
}

// The order matters: the visible size needs the maxima, and the inner size needs the padding,
// which is taken from the true size. With 200 available, a width of 100%, a maximum of 150 pixels
// and paddings of 10%, the true width is 200, the visible width 150, each padding 20 and the inner
// width 110.
void UIComponent::recompute_sizes() {
  const engine::Size inner = parent_inner_size();
  tsize_ = {props_.size.x.to_pixels(inner.w), props_.size.y.to_pixels(inner.h)};
  max_width_ = props_.max_width.to_pixels(inner.w);
  max_height_ = props_.max_height.to_pixels(inner.h);
  size_ = {std::min(tsize_.w, max_width_), std::min(tsize_.h, max_height_)};
  padding_ = to_pixels(props_.padding, tsize_.w, tsize_.h);
  isize_ = {size_.w - padding_.left - padding_.right, size_.h - padding_.top - padding_.bottom};
  // Emptied because a background prepared for the old size may no longer fit.
  cached_background_ = Surface();
}

void UIComponent::recompute_margins() {
  const engine::Size inner = parent_inner_size();
  margin_ = to_pixels(props_.margin, inner.w, inner.h);
}

void UIComponent::recompute_offsets() {
  const engine::Size inner = parent_inner_size();
  offset_ = {props_.offset.x.to_pixels(inner.w), props_.offset.y.to_pixels(inner.h)};
}

void UIComponent::recompute_scrolls() {
  // Clamped to the true size rather than to the scrollable range (true less
  // visible size): the header list's scrolling relies on reaching past the
  // last full window (its rows 6 to 9 of 10 show through that room).
  const int x = props_.scroll.x.to_pixels(tsize_.w - size_.w);
  const int y = props_.scroll.y.to_pixels(tsize_.h - size_.h);
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
  // true height of 300 and a visible height of 100, a scroll of 50% is half of 200, so 100; a
  // plain 250 stays 250 and a plain 400 becomes 300.
  scroll_ = {std::clamp(x, 0, std::max(tsize_.w, 0)), std::clamp(y, 0, std::max(tsize_.h, 0))};
}

void UIComponent::recompute_overflows() {
  // Overflow is measured against the parent's inner size, like margins and offsets, and not
  // against the component's own size as padding is.
  const engine::Size inner = parent_inner_size();
  overflow_ = to_pixels(props_.overflow, inner.w, inner.h);
}

}  // namespace qv::ui_framework
