#pragma once
// Help boxes of several pages: an item's or a skill's box followed by the
// boxes of the records its components name through `multi_desc` (a skill
// that grants another, a weapon that refers to a lore entry), followed
// transitively, depth first, each page once. Pages are told apart by nid
// and kind; later pages show records made afresh from their nids.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/component_system/epoch_memo.h"
#include "engine/screens/info/info_graph.h"

namespace qv {

class GameState;
class ItemObject;
class SkillObject;
class UnitObject;
struct Affinity;
struct Klass;
struct Lore;
struct UnitPrefab;

// The kinds of record a page shows, each a component type.
enum class PageType { ITEM, SKILL, LORE, UNIT, KLASS, AFFINITY };

// A page: a nid and its kind (none: a kind that names nothing).
using Page = std::pair<std::string, std::optional<PageType>>;

// The record or object of one page, or nothing when a nid found nothing.
class InfoSource {
 public:
  using Wrapped = std::variant<std::monostate, std::shared_ptr<ItemObject>, std::shared_ptr<SkillObject>,
                               const Lore*, const Klass*, const Affinity*, std::shared_ptr<UnitObject>,
                               const UnitPrefab*>;

  // A live item or skill.
  explicit InfoSource(std::shared_ptr<ItemObject> item);
  explicit InfoSource(std::shared_ptr<SkillObject> skill);
  // A nid resolved by its kind: items and skills made anew and unowned,
  // lore, classes and affinities from the database, a unit from the game
  // else the database; nothing for an unknown nid or no kind.
  static InfoSource from_nid(const GameState& game, const std::string& nid, std::optional<PageType> kind);

  bool resolved() const { return !std::holds_alternative<std::monostate>(obj_); }
  const Wrapped& obj() const { return obj_; }
  const Page& origin() const { return origin_; }
  // The description, else a lore entry's text; empty with a warning
  // when the record has neither.
  std::string desc() const;
  // The record's nid, or the nid it was asked for when it found nothing.
  std::string nid() const;
  // The name; empty with a warning when the record has none.
  std::string name() const;
  // "Item", "Skill", ... or "None".
  std::string type() const;

 private:
  InfoSource(Wrapped obj, Page origin) : obj_(std::move(obj)), origin_(std::move(origin)) {}

  Wrapped obj_;
  Page origin_;
};

// The kind a `multi_desc` answer names: a component type given as its
// number, enumeration member or name; none for nothing. Another component
// type is an error the caller reports.
std::optional<PageType> page_type_of(const Value& kind, bool* other_type = nullptr);

// The pages reachable from the entry, depth first, each page once (the
// entry's own first); `visited` stops cycles.
std::vector<Page> _collect(const GameState& game, const InfoSource& entry, std::optional<PageType> kind,
                           UnitObject* unit, std::set<Page>& visited);

// One page's box, or none (with a warning) for a source that found nothing.
// Only the root's box is made with `is_first`.
std::shared_ptr<HelpBox> get_dlg_box(const InfoSource& source, std::optional<PageType> kind, UnitObject* unit,
                                     bool is_first = false);

// The root's box, then one box per page reachable from it, in order. A
// root that found nothing gives no boxes.
HelpBoxes build_dialog_list(const GameState& game, const InfoSource& root, PageType kind, UnitObject* unit);

// build_dialog_list remembered within one game-state epoch, by the root's
// kind and uid (items, skills) or nid and the unit's nid.
class DialogLists {
 public:
  HelpBoxes get(const GameState& game, const InfoSource& root, PageType kind, UnitObject* unit);

 private:
  EpochMemo<std::string, HelpBoxes> memo_;
};

}  // namespace qv
