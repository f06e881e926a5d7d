#pragma once
// The help mode of the unit info screens. While a screen builds its panels
// it registers a help region for each piece it draws (a rectangle and the
// help box, or list of help boxes, explaining it) under a named set. INFO
// opens the graph on a starting region; the directions jump to the nearest
// region on that side by a weighted distance, the mouse picks the region
// under it, and a region with several boxes pages through them. The graph
// knows only set names: the screens decide what to register, which set is
// in use and which sounds to play.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/menus/menu_cursor.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class HelpBox;
class SpriteDict;

// The page names of the info screens, in page order.
inline constexpr std::array<std::string_view, 4> info_states = {"personal_data", "equipment", "support_skills",
                                                                "notes"};

using HelpBoxes = std::vector<std::shared_ptr<HelpBox>>;

// One registered help region.
struct BoundingBox {
  int idx = 0;              // position in its set
  engine::Rect aabb;        // its top-left corner is what moves measure
  HelpBoxes help_boxes;     // one box, or the pages of a list
  bool multiple = false;    // registered as a list of boxes
  std::string state;        // the set it belongs to
  bool first = false;       // help mode may open here
  int page = 0;             // the page shown of a list

  bool is_multiple() const { return multiple; }
  // The current page's box (null for an empty list).
  HelpBox* help_box() const;
  bool operator==(const BoundingBox&) const = default;
};

// The nearest of `candidates` to `current`: the smallest
// dx² + 10·dy² (horizontal) or 10·dx² + dy² (vertical) of the top-left
// corners under 1 000 000, the earliest on a tie; failing that the
// smallest squared distance of the centres under 1 000 000; else none.
// Answers an index into candidates.
std::optional<std::size_t> find_closest(const BoundingBox& current, const std::vector<const BoundingBox*>& candidates,
                                        bool horizontal);

class InfoGraph {
 public:
  static constexpr std::string_view ALL = "all";
  static constexpr std::string_view GROWTHS = "growths";

  InfoGraph();
  ~InfoGraph();
  InfoGraph(const InfoGraph&) = delete;
  InfoGraph& operator=(const InfoGraph&) = delete;

  // Adds a region to the named set (created when missing), or with "all"
  // a copy to every set that exists now. Text becomes a plain help box of
  // the translated text.
  void register_region(engine::Rect aabb, std::shared_ptr<HelpBox> help_box, std::string_view state,
                       bool first = false);
  void register_region(engine::Rect aabb, HelpBoxes help_boxes, std::string_view state, bool first = false);
  void register_region(engine::Rect aabb, const std::string& text, std::string_view state, bool first = false);

  // Empties every set back to the five page sets; with keep_last_aabb the
  // rectangle of the region last shown is remembered for the next opening.
  void clear(bool keep_last_aabb = false);
  void set_current_state(std::string_view name);
  // Forgets where help mode last closed, so it next opens on the
  // remembered rectangle or a `first` region.
  void forget_last_bb() { last_bb_.reset(); }
  const std::string& current_state() const { return current_state_; }

  // Opens help mode: where it last closed (same set, no clear since), else
  // the remembered rectangle, else the first `first` region, else the
  // first region. The box grows in.
  void set_transition_in();
  // Closes help mode; the box shrinks away and the region is remembered.
  void set_transition_out();

  bool move_left() { return move(Side::LEFT); }
  bool move_right() { return move(Side::RIGHT); }
  bool move_up() { return move(Side::UP); }
  bool move_down() { return move(Side::DOWN); }
  // The next page of a list, wrapping to the first.
  void switch_info();
  // Makes current every region of the set in use under the position, so
  // the last registered wins; the page is kept.
  void handle_mouse(engine::Point position);
  // Whether the current box, asked for at `position`, reaches the height
  // at which its page label goes to its bottom.
  bool box_at_top(engine::Point position) const;
  // The hand and the current box with its page label.
  void draw(Surface& surface, SpriteDict& sprites);

  const BoundingBox* current_bb() const;
  const BoundingBox* last_bb() const;
  const std::optional<engine::Rect>& last_bb_aabb() const { return last_bb_aabb_; }
  // The regions of a set (empty when unknown).
  const std::vector<BoundingBox>& regions(std::string_view state) const;

 private:
  enum class Side { LEFT, RIGHT, UP, DOWN };
  // A region by its set name and index; regions are only appended between
  // clears, so the reference stays valid.
  struct Ref {
    std::string state;
    std::size_t idx;
  };

  bool move(Side side);
  std::vector<BoundingBox>& set_named(std::string_view name);
  BoundingBox* resolve(const std::optional<Ref>& ref);
  const BoundingBox* resolve(const std::optional<Ref>& ref) const;
  void add(std::vector<BoundingBox>& set, std::string_view name, engine::Rect aabb, const HelpBoxes& boxes,
           bool multiple, bool first);
  void add_all(std::string_view state, engine::Rect aabb, const HelpBoxes& boxes, bool multiple, bool first);

  std::vector<std::pair<std::string, std::vector<BoundingBox>>> registry_;
  std::string current_state_;
  std::optional<Ref> current_bb_;
  std::optional<Ref> last_bb_;
  std::optional<engine::Rect> last_bb_aabb_;
  menus::Cursor cursor_;
};

}  // namespace qv
