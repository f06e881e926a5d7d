/*
 * Resolves an item, a skill or a nid with its kind to a record, then gathers help boxes for it and
 * for the records its components name. build_dialog_list boxes the root, has _collect walk the
 * names depth first, and turns each page not yet seen into a box through InfoSource::from_nid and
 * get_dlg_box. _collect takes a record's names from _get_pages, which checks component answers
 * with raw_pages and page_type_of. An answer of the wrong form or an unknown nid costs a logged
 * warning and its own pages, while the rest of the list is still built.
 */
#include "engine/screens/info/multi_desc.h"

#include <array>

#include <fmt/format.h>

#include "data/database/affinity.h"
#include "data/database/component_type.h"
#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/lore.h"
#include "data/database/unit_prefab.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/item_help_dialog.h"
#include "engine/graphics/help/skill_help_dialog.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/menus/options/help_subjects.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Ties a page kind to its component type and to the name an answer may use for it. The rows of
// KINDS must stand in the order of PageType, because kind_text indexes the table by the kind's
// value; page_type_of searches it instead.
struct KindRow {
  PageType kind;
  ComponentType component;
  std::string_view name;
};

// Each page kind with the component type it stands for.
constexpr std::array<KindRow, 6> KINDS = {{
    {PageType::ITEM, ComponentType::Item, "Item"},
    {PageType::SKILL, ComponentType::Skill, "Skill"},
    {PageType::LORE, ComponentType::Lore, "Lore"},
    {PageType::UNIT, ComponentType::Unit, "Unit"},
    {PageType::KLASS, ComponentType::Class, "Class"},
    {PageType::AFFINITY, ComponentType::Affinity, "Affinity"},
}};

std::string kind_text(std::optional<PageType> kind) {
  return kind ? std::string(KINDS[static_cast<std::size_t>(*kind)].name) : "None";
}

std::string origin_text(const Page& origin) { return fmt::format("({}, {})", origin.first, kind_text(origin.second)); }

// The pages one answer of a component names, or none for an answer of
// another form or kind (reported).
struct RawPages {
  // An entry that was not a string stays as an empty optional, which _collect passes over, so the
  // other nids of the answer still count.
  std::vector<std::optional<std::string>> nids;
  std::optional<PageType> kind;
};

// An answer such as [["a", "b"], "Skill"] gives two nids of kind SKILL. An empty nid list is
// accepted and adds no page.
std::optional<RawPages> raw_pages(const Value& answer, const InfoSource& source) {
  if (!answer.is_sequence() || answer.size() != 2 || !answer.items()[0].is_sequence()) {
    QV_WARNING("{} {}: a multi_desc answer is not a pair of a nid list and a kind; it is skipped", source.type(),
               source.nid());
    return std::nullopt;
  }
  bool other_type = false;
  RawPages pages;
  // No kind comes back both for an absent kind and for a component type without a page, so the
  // flag has to tell them apart. An absent kind passes; its pages resolve to nothing later and
  // get_dlg_box reports them.
  pages.kind = page_type_of(answer.items()[1], &other_type);
  if (other_type) {
    QV_WARNING("{} {}: a multi_desc answer names the kind {}, which no help page shows; it is skipped",
               source.type(), source.nid(), answer.items()[1].repr());
    return std::nullopt;
  }
  for (const Value& nid : answer.items()[0].items())
    pages.nids.push_back(nid.is_string() ? std::optional<std::string>(nid.as_string()) : std::nullopt);
  return pages;
}

// The source's own page, then what its components name.
std::vector<RawPages> _get_pages(const InfoSource& source, PageType kind, UnitObject* unit) {
  std::vector<RawPages> pages{{{source.nid()}, kind}};
  if (!source.resolved()) return pages;
  std::vector<Value> answers;
  // Components are asked only when the held object and the kind agree. Lore, classes, units and
  // affinities have no answers, so they end their branch of the walk.
  if (const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&source.obj()); skill && kind == PageType::SKILL)
    answers = skill_system::get_multi_desc(**skill, unit);
  if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&source.obj()); item && kind == PageType::ITEM)
    answers = item_system::get_multi_desc(**item, unit);
  for (const Value& answer : answers)
    if (auto raw = raw_pages(answer, source)) pages.push_back(std::move(*raw));
  return pages;
}

std::string evaluated(const std::string& text, UnitObject* unit) {
  if (!unit) return translate_and_text_evaluate(text);
  const Value unit_value = unit->memo_key();
  return translate_and_text_evaluate(text, &unit_value);
}


}  // namespace

// A null pointer becomes the empty alternative, here and for skills, so resolved() is false and
// the visitors below don't dereference null.
InfoSource::InfoSource(std::shared_ptr<ItemObject> item)
    : obj_(item ? Wrapped(item) : Wrapped()), origin_{item ? item->nid : "", PageType::ITEM} {}

InfoSource::InfoSource(std::shared_ptr<SkillObject> skill)
    : obj_(skill ? Wrapped(skill) : Wrapped()), origin_{skill ? skill->nid : "", PageType::SKILL} {}

// Every lookup that misses breaks out of the switch to the unresolved source at the end. The nid
// and kind asked for stay in the origin, where nid() and the warnings find them.
InfoSource InfoSource::from_nid(const GameState& game, const std::string& nid, std::optional<PageType> kind) {
  Page origin{nid, kind};
  if (!kind) return {Wrapped(), origin};
  switch (*kind) {
    case PageType::SKILL:
      if (game.services().database().skills.get(nid)) return {Wrapped(create_skill(nullptr, nid)), origin};
      break;
    case PageType::ITEM:
      if (game.services().database().items.get(nid)) return {Wrapped(create_item(nullptr, nid, false, nullptr, false)), origin};
      break;
    case PageType::LORE:
      if (const Lore* lore = game.services().database().lore.get(nid)) return {Wrapped(lore), origin};
      break;
    case PageType::AFFINITY:
      if (const Affinity* affinity = game.services().database().affinities.get(nid)) return {Wrapped(affinity), origin};
      break;
    case PageType::KLASS:
      if (const Klass* klass = game.services().database().classes.get(nid)) return {Wrapped(klass), origin};
      break;
    case PageType::UNIT:
      // The prefab serves only when the game has no unit of this nid.
      if (auto unit = game.get_unit(nid)) return {Wrapped(unit), origin};
      if (const UnitPrefab* prefab = game.services().database().units.get(nid)) return {Wrapped(prefab), origin};
      break;
  }
  return {Wrapped(), origin};
}

std::string InfoSource::type() const {
  // Indexed by the variant's active alternative, so the names must keep the order of Wrapped and
  // grow along with it.
  static constexpr std::array<std::string_view, 8> NAMES = {"None", "ItemObject", "SkillObject", "Lore",
                                                            "Klass", "Affinity", "UnitObject", "UnitPrefab"};
  return std::string(NAMES[obj_.index()]);
}

std::string InfoSource::desc() const {
  std::optional<std::string> desc = std::visit(
      [](const auto& obj) -> std::optional<std::string> {
        using T = std::decay_t<decltype(obj)>;
        // The choice is made at compile time because monostate has no members: an ordinary if
        // would not compile.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<T, const Lore*>) {
          return obj->text;  // lore keeps its words as text
        } else {
          return std::optional<std::string>(obj->desc);
        }
      },
      obj_);
  if (desc) return *desc;
  QV_WARNING("{} from {} has neither 'desc' nor 'text'!", type(), origin_text(origin_));
  return "";
}

std::string InfoSource::nid() const {
  return std::visit(
      [&](const auto& obj) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(obj)>, std::monostate>)
          return origin_.first;
        else
          return obj->nid;
      },
      obj_);
}

// A record can be found and still lack a name, since a unit holds its name as an optional; that
// ends in the same warning as an unresolved source.
std::string InfoSource::name() const {
  std::optional<std::string> name = std::visit(
      [](const auto& obj) -> std::optional<std::string> {
        if constexpr (std::is_same_v<std::decay_t<decltype(obj)>, std::monostate>)
          return std::nullopt;
        else
          return std::optional<std::string>(obj->name);
      },
      obj_);
  if (name) return *name;
  QV_WARNING("{} from {} has no 'name'.", type(), origin_text(origin_));
  return "";
}

// Numbers are compared with the component types, and members or strings with the names in KINDS,
// letter for letter: "Class" gives KLASS, while "Klass" matches no row and sets other_type.
std::optional<PageType> page_type_of(const Value& kind, bool* other_type) {
  if (other_type) *other_type = false;
  if (kind.is_none()) return std::nullopt;
  std::optional<ComponentType> component;
  if (kind.is_int())
    for (const KindRow& row : KINDS)
      if (static_cast<std::int64_t>(row.component) == kind.as_int()) component = row.component;
  if (kind.is_enum() || kind.is_string()) {
    const std::string& name = kind.is_enum() ? kind.as_enum().name : kind.as_string();
    for (const KindRow& row : KINDS)
      if (row.name == name) component = row.component;
  }
  for (const KindRow& row : KINDS)
    if (component == row.component) return row.kind;
  if (other_type) *other_type = true;
  return std::nullopt;
}

// The result can repeat a page, because each nid is listed here and again as the first page of its
// own walk: a root A naming B gives A, B, B. build_dialog_list drops the repeats.
std::vector<Page> _collect(const GameState& game, const InfoSource& entry, std::optional<PageType> kind,
                           UnitObject* unit, std::set<Page>& visited) {
  if (!entry.resolved() || !kind) return {};
  // Marked before going deeper, so a record that names itself, or two that name each other, end
  // the walk at the second visit.
  if (!visited.insert({entry.nid(), kind}).second) return {};
  std::vector<Page> out;
  for (const RawPages& pages : _get_pages(entry, *kind, unit))
    for (const std::optional<std::string>& nid : pages.nids) {
      if (!nid) continue;
      // Listed even if the nid finds nothing, so that get_dlg_box gets to report it.
      out.emplace_back(*nid, pages.kind);
      const std::vector<Page> deeper =
          _collect(game, InfoSource::from_nid(game, *nid, pages.kind), pages.kind, unit, visited);
      out.insert(out.end(), deeper.begin(), deeper.end());
    }
  return out;
}

// The held object decides between item and skill boxes; the kind matters only for the other
// records. The answer may be null, so callers must check it unless the source is resolved and has
// a kind.
std::shared_ptr<HelpBox> get_dlg_box(const InfoSource& source, std::optional<PageType> kind, UnitObject* unit,
                                     bool is_first) {
  if (!source.resolved() || !kind) {
    QV_WARNING("Cannot find Source: {} for Unit: {} in database, skipping...", origin_text(source.origin()),
               unit ? unit->nid : "None");
    return nullptr;
  }
  std::optional<HelpUnit> help_unit;
  if (unit) help_unit = HelpUnit{unit->nid, unit->memo_key()};
  const HelpUnit* override_unit = help_unit ? &*help_unit : nullptr;
  if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&source.obj())) {
    // An item that is neither weapon nor spell gets a plain box with its description.
    if (item_system::is_weapon(unit, item->get()) || item_system::is_spell(unit, item->get()))
      return std::make_shared<ItemHelpDialog>(menu_options::help_subject_of(**item), is_first, override_unit);
    return std::make_shared<HelpDialog>(menu_options::describe((*item)->desc, unit, (*item)->memo_key()));
  }
  if (const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&source.obj()))
    return std::make_shared<SkillHelpDialog>(menu_options::help_subject_of(**skill), is_first, override_unit);
  switch (*kind) {
    // An affinity's text is evaluated without the unit and shown without its name; lore, classes
    // and units get both.
    case PageType::AFFINITY:
      return std::make_shared<HelpDialog>(translate_and_text_evaluate(source.desc()));
    default:
      return std::make_shared<HelpDialog>(evaluated(source.desc(), unit), source.name());
  }
}

HelpBoxes build_dialog_list(const GameState& game, const InfoSource& root, PageType kind, UnitObject* unit) {
  if (!root.resolved()) return {};
  // The root's box is made from the object passed in, not from a fresh copy, so a live item keeps
  // its own state. `seen` starts with the root because _collect lists it again.
  HelpBoxes boxes{get_dlg_box(root, kind, unit, true)};
  std::set<Page> seen{{root.nid(), kind}};
  std::set<Page> visited;
  for (const Page& page : _collect(game, root, kind, unit, visited)) {
    if (!seen.insert(page).second) continue;
    if (auto box = get_dlg_box(InfoSource::from_nid(game, page.first, page.second), page.second, unit))
      boxes.push_back(std::move(box));
  }
  return boxes;
}

HelpBoxes DialogLists::get(const GameState& game, const InfoSource& root, PageType kind, UnitObject* unit) {
  std::string id = root.nid();
  // Items of one nid can differ in state, so the uid replaces the nid. Item 12 seen by unit "Ann"
  // has the key "0|12|Ann" and skill 12 "1|12|Ann"; the leading kind keeps them apart.
  if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&root.obj())) id = std::to_string((*item)->uid);
  if (const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&root.obj())) id = std::to_string((*skill)->uid);
  const std::string key = fmt::format("{}|{}|{}", static_cast<int>(kind), id, unit ? unit->nid : "");
  return memo_.get(key, [&] { return build_dialog_list(game, root, kind, unit); });
}

}  // namespace qv
