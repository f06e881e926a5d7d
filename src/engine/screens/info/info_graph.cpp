/*
 * Keeps help regions in named sets and tracks the open one and the last closed one as set name
 * plus index, not as pointers, because the sets grow while panels register. Registration fills the
 * sets, opening picks a region of the set in use, and moves, paging and the mouse then change
 * which region or page is current. Closing hands the current reference over to the last one, which
 * the next opening or a clear reads. Drawing shows nothing while no region is current.
 */
#include "engine/screens/info/info_graph.h"

#include <algorithm>

#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/help/help_box.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/text/text_render.h"
#include <fmt/format.h>

namespace qv {

namespace {

// The sets clear() recreates even when empty, so a registration under "all" reaches each of them.
constexpr std::array<std::string_view, 5> PAGE_SETS = {"personal_data", "equipment", "support_skills", "notes",
                                                       "growths"};
// Distances are squared and must stay below this: with the weight of 10, 316 pixels off the axis
// still counts (998,560) but 317 does not (1,004,890).
constexpr double NO_DISTANCE = 1'000'000;
// The screen height plus two tiles: a box reaching this low lies at the top.
constexpr int AT_TOP_FROM = 160 + 2 * 16;

std::optional<std::size_t> closest_by(const std::vector<const BoundingBox*>& candidates, auto&& distance) {
  std::optional<std::size_t> best;
  double best_distance = NO_DISTANCE;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double d = distance(*candidates[i]);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

// Asks for the box 32 pixels left of the region and 13 below its top; a region at x = 20 gets x =
// 0, not -12.
engine::Point help_box_request(const engine::Rect& r) { return {std::max(0, r.x - 32), r.y + 13}; }

}  // namespace

// A single box ignores the page; for a list the modulo keeps the index inside it.
HelpBox* BoundingBox::help_box() const {
  if (help_boxes.empty()) return nullptr;
  return help_boxes[multiple ? static_cast<std::size_t>(page) % help_boxes.size() : 0].get();
}

// The weights favour regions in line with the move. Going right from (0, 0), a region at (40, 0)
// scores 1600 and beats a nearer one at (16, 16), which scores 256 + 2560 = 2816.
std::optional<std::size_t> find_closest(const BoundingBox& current, const std::vector<const BoundingBox*>& candidates,
                                        bool horizontal) {
  const double wx = horizontal ? 1 : 10;
  const double wy = horizontal ? 10 : 1;
  const engine::Rect& c = current.aabb;
  if (auto best = closest_by(candidates, [&](const BoundingBox& bb) {
        const double dx = bb.aabb.x - c.x;
        const double dy = bb.aabb.y - c.y;
        return wx * dx * dx + wy * dy * dy;
      }))
    return best;
  // Reached only when no corner distance was under the limit. Without weights, an equal-sized
  // region 100 across and 400 down scores 170,000 here, against 1,610,000 in a horizontal move
  // above.
  return closest_by(candidates, [&](const BoundingBox& bb) {
    const double dx = (bb.aabb.x + bb.aabb.w / 2.0) - (c.x + c.w / 2.0);
    const double dy = (bb.aabb.y + bb.aabb.h / 2.0) - (c.y + c.h / 2.0);
    return dx * dx + dy * dy;
  });
}

InfoGraph::InfoGraph() : current_state_(PAGE_SETS[0]) { clear(); }

InfoGraph::~InfoGraph() = default;

// The index is the position at the end of the set, which stored references rely on, so regions
// must not be reordered or removed singly. Copies in several sets share the help boxes but each
// keeps its own page.
void InfoGraph::add(std::vector<BoundingBox>& set, std::string_view name, engine::Rect aabb, const HelpBoxes& boxes,
                    bool multiple, bool first) {
  BoundingBox bb;
  bb.idx = static_cast<int>(set.size());
  bb.aabb = aabb;
  bb.help_boxes = boxes;
  bb.multiple = multiple;
  bb.state = std::string(name);
  bb.first = first;
  set.push_back(std::move(bb));
}

void InfoGraph::add_all(std::string_view state, engine::Rect aabb, const HelpBoxes& boxes, bool multiple,
                        bool first) {
  if (state == ALL) {
    for (auto& [name, set] : registry_) add(set, name, aabb, boxes, multiple, first);
    return;
  }
  add(set_named(state), state, aabb, boxes, multiple, first);
}

// A null box is accepted: the region can still be selected, but only the hand is drawn.
void InfoGraph::register_region(engine::Rect aabb, std::shared_ptr<HelpBox> help_box, std::string_view state,
                                bool first) {
  add_all(state, aabb, {std::move(help_box)}, false, first);
}

void InfoGraph::register_region(engine::Rect aabb, HelpBoxes help_boxes, std::string_view state, bool first) {
  add_all(state, aabb, help_boxes, true, first);
}

void InfoGraph::register_region(engine::Rect aabb, const std::string& text, std::string_view state, bool first) {
  register_region(aabb, std::make_shared<HelpDialog>(text), state, first);
}

// The last region must be resolved before the registry is emptied. Only a closed region counts, so
// help mode has to be closed first for its rectangle to be kept. The name of the set in use
// survives.
void InfoGraph::clear(bool keep_last_aabb) {
  const BoundingBox* last = resolve(last_bb_);
  if (keep_last_aabb && last)
    last_bb_aabb_ = last->aabb;
  else
    last_bb_aabb_.reset();
  registry_.clear();
  for (std::string_view name : PAGE_SETS) registry_.emplace_back(std::string(name), std::vector<BoundingBox>{});
  current_bb_.reset();
  last_bb_.reset();
}

// The returned reference holds only until another set is created, which may move the sets in
// memory.
std::vector<BoundingBox>& InfoGraph::set_named(std::string_view name) {
  for (auto& [set_name, set] : registry_)
    if (set_name == name) return set;
  return registry_.emplace_back(std::string(name), std::vector<BoundingBox>{}).second;
}

const std::vector<BoundingBox>& InfoGraph::regions(std::string_view state) const {
  static const std::vector<BoundingBox> none;
  for (const auto& [set_name, set] : registry_)
    if (set_name == state) return set;
  return none;
}

void InfoGraph::set_current_state(std::string_view name) {
  set_named(name);
  current_state_ = std::string(name);
}

// Yields null for a stale index or unknown set. The pointer must not be held across a registration
// or a clear.
const BoundingBox* InfoGraph::resolve(const std::optional<Ref>& ref) const {
  if (!ref) return nullptr;
  const std::vector<BoundingBox>& set = regions(ref->state);
  return ref->idx < set.size() ? &set[ref->idx] : nullptr;
}

BoundingBox* InfoGraph::resolve(const std::optional<Ref>& ref) {
  return const_cast<BoundingBox*>(std::as_const(*this).resolve(ref));
}

const BoundingBox* InfoGraph::current_bb() const { return resolve(current_bb_); }
const BoundingBox* InfoGraph::last_bb() const { return resolve(last_bb_); }

// The page of the chosen region is left as it was, so a list reopens where it was last read.
void InfoGraph::set_transition_in() {
  const std::vector<BoundingBox>& set = regions(current_state_);
  std::optional<std::size_t> chosen;
  if (const BoundingBox* last = resolve(last_bb_); last && last->state == current_state_) {
    chosen = last_bb_->idx;
  } else if (last_bb_aabb_) {
    // The whole rectangle must match, so a region that moved or changed size since the clear is
    // not found.
    auto it = std::find_if(set.begin(), set.end(), [&](const BoundingBox& bb) { return bb.aabb == *last_bb_aabb_; });
    if (it != set.end()) chosen = static_cast<std::size_t>(it - set.begin());
  }
  if (!chosen) {
    auto it = std::find_if(set.begin(), set.end(), [](const BoundingBox& bb) { return bb.first; });
    if (it != set.end())
      chosen = static_cast<std::size_t>(it - set.begin());
    else if (!set.empty())
      chosen = 0;
  }
  // The remembered rectangle serves one opening, even if it matched nothing.
  last_bb_aabb_.reset();
  if (!chosen) return;
  current_bb_ = Ref{current_state_, *chosen};
  if (HelpBox* box = current_bb()->help_box()) box->set_transition_in();
}

// Closing when nothing is open leaves the remembered region alone.
void InfoGraph::set_transition_out() {
  if (const BoundingBox* current = current_bb()) {
    if (HelpBox* box = current->help_box()) box->set_transition_out();
    last_bb_ = current_bb_;
  }
  current_bb_.reset();
}

bool InfoGraph::move(Side side) {
  const BoundingBox* current = current_bb();
  if (!current) return false;
  const engine::Rect from = current->aabb;
  std::vector<const BoundingBox*> candidates;
  for (const BoundingBox& bb : regions(current_state_)) {
    // The strict comparison leaves out the current region and those level with it on the axis of
    // the move.
    const bool beyond = side == Side::LEFT    ? bb.aabb.x < from.x
                        : side == Side::RIGHT ? bb.aabb.x > from.x
                        : side == Side::UP    ? bb.aabb.y < from.y
                                              : bb.aabb.y > from.y;
    if (beyond) candidates.push_back(&bb);
  }
  const auto picked = find_closest(*current, candidates, side == Side::LEFT || side == Side::RIGHT);
  if (!picked) return false;
  // The pick indexes the candidates, not the set: if they are regions 2 and 5, pick 1 means region
  // 5.
  BoundingBox* next = resolve(Ref{current_state_, static_cast<std::size_t>(candidates[*picked]->idx)});
  next->page = 0;
  current_bb_ = Ref{current_state_, static_cast<std::size_t>(next->idx)};
  return true;
}

void InfoGraph::switch_info() {
  BoundingBox* current = resolve(current_bb_);
  // The empty test also guards the modulo below against zero. With three boxes, page 2 goes to (2
  // + 1) % 3 = 0.
  if (!current || !current->is_multiple() || current->help_boxes.empty()) return;
  current->page = (current->page + 1) % static_cast<int>(current->help_boxes.size());
}

void InfoGraph::handle_mouse(engine::Point position) {
  for (const BoundingBox& bb : regions(current_state_)) {
    const engine::Rect& r = bb.aabb;
    // Right and bottom edges are excluded: x = 8 with width 16 covers 8 to 23. Over no region, the
    // current one stays.
    if (position.x >= r.x && position.x < r.x + r.w && position.y >= r.y && position.y < r.y + r.h)
      current_bb_ = Ref{current_state_, static_cast<std::size_t>(bb.idx)};
  }
}

bool InfoGraph::box_at_top(engine::Point position) const {
  const BoundingBox* current = current_bb();
  const HelpBox* box = current ? current->help_box() : nullptr;
  // Judges by the requested position, not the one the box ends up at: a request at y = 140 with
  // height 52 just reaches 192.
  return box && position.y + box->get_height() >= AT_TOP_FROM;
}

void InfoGraph::draw(Surface& surface, SpriteDict& sprites) {
  const BoundingBox* current = current_bb();
  if (!current) return;
  const engine::Rect& r = current->aabb;
  const engine::Point request = help_box_request(r);
  cursor_.update();
  cursor_.draw(surface, sprites, std::max(0, r.x - 4), r.y);
  HelpBox* box = current->help_box();
  if (!box) return;
  box->draw(surface, request);
  if (!current->is_multiple() || current->help_boxes.size() < 2) return;
  // The page label waits until the dialog has finished opening.
  if (box->dlg() && box->dlg()->is_opening()) return;
  const engine::Point at = box->top_left(request);
  const int w = box->get_width();
  // The label hangs on the box's actual corner, its right end 16 pixels inside the right edge, and
  // sits near the bottom edge or just above the top.
  const engine::Point label = box_at_top(request) ? engine::Point{at.x + w - 16, at.y + box->get_height() - 8}
                                                  : engine::Point{at.x + w - 16, at.y - 4};
  render_text(surface, {"small-yellow"}, {fmt::format("{}/{}", current->page + 1, current->help_boxes.size())}, {},
              label, HAlignment::RIGHT);
}

}  // namespace qv
