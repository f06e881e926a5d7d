// Which items name a record through their components, renaming it there,
// and the editor's typed-in component values.

#include "data/database/component_references.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "utilities/errors.h"

namespace qv {
namespace {

// The nid doubles as the class name, and the class default is null, so a unit is named by an item
// just where add() was given one. Options matter for the NewMultipleOptions kind alone.
std::shared_ptr<ComponentClass> item_class(std::string nid, ComponentExpose expose,
                                           std::vector<ComponentOption> options = {}) {
  ComponentSpec spec{nid, nid, ItemTags::CUSTOM, expose, Value(), ""};
  spec.options = std::move(options);
  return std::make_shared<ComponentClass>(ComponentFamily::Item, std::move(spec));
}

// One entry of a Dict component's value: the value is a list of two-element lists, not a
// Value::dict.
Value pair(Value key, Value value) { return Value::list({std::move(key), std::move(value)}); }

// Items whose components name units in every way a component can.
struct Armoury {
  // Two classes of the same kind let one item name the same unit through two separate components.
  std::shared_ptr<ComponentClass> one = item_class("one_unit", ComponentType::Unit);
  std::shared_ptr<ComponentClass> other = item_class("other_unit", ComponentType::Unit);
  std::shared_ptr<ComponentClass> list = item_class("unit_list", ComponentExpose::pair(ComponentType::List, ComponentType::Unit));
  std::shared_ptr<ComponentClass> dict = item_class("unit_dict", ComponentExpose::pair(ComponentType::Dict, ComponentType::Unit));
  std::shared_ptr<ComponentClass> text = item_class("text", ComponentType::String);
  std::shared_ptr<ComponentClass> options =
      item_class("options", ComponentType::NewMultipleOptions,
                 {{"target", ComponentType::Unit}, {"others", ComponentExpose::pair(ComponentType::List, ComponentType::Unit)}});
  Database db;

  // Makes an item with the given components and puts it in the catalog. The static cast has no
  // check at run time, so each class passed in must belong to the Item family, as those from
  // item_class do.
  void add(const std::string& nid, std::vector<std::pair<std::shared_ptr<ComponentClass>, Value>> components) {
    ItemPrefab item(nid, nid, "");
    for (auto& [klass, value] : components)
      item.add_component(std::static_pointer_cast<ItemComponent>(klass->make(std::move(value))));
    db.items.append(std::move(item));
  }

  // Each item is called after the way it names a unit. "Valued" holds Eirene as the value of a
  // pair and "Texted" holds it as plain text, and neither counts as a reference to the unit.
  Armoury() {
    add("Direct", {{one, "Eirene"}});
    add("Twice", {{one, "Eirene"}, {other, "Eirene"}});
    add("Listed", {{list, Value::list({"Ross", "Eirene"})}});
    add("Keyed", {{dict, Value::list({pair("Eirene", 3), pair("Ross", 5)})}});
    add("Valued", {{dict, Value::list({pair("Ross", "Eirene")})}});
    add("Texted", {{text, "Eirene"}});
    add("Optioned", {{options, Value::dict({{"target", "Ross"}, {"others", Value::list({"Eirene", "Eirene"})}})}});
    add("Nobody", {{one, "Ross"}});
  }

  // Keeps the order and the repeats of the search result, so a test can see how many times an item
  // was found.
  std::vector<std::string> items_using(const Value& value) {
    std::vector<std::string> nids;
    for (const ItemPrefab* item : get_items_using(ComponentType::Unit, value, db)) nids.push_back(item->nid);
    return nids;
  }
};

TEST(ComponentReferencesTest, ObjectsUsingAValueOncePerComponentThatNamesIt) {
  Armoury armoury;
  // "Twice" is found once for each of its two components, but "Optioned" just once, although its
  // list holds Eirene two times: repeats within one component are not counted.
  EXPECT_EQ(armoury.items_using("Eirene"),
            (std::vector<std::string>{"Direct", "Twice", "Twice", "Listed", "Keyed", "Optioned"}));
  // Here "Valued" is found, since Ross is the key of its pair, and "Optioned" is found through its
  // "target" option instead of its list.
  EXPECT_EQ(armoury.items_using("Ross"),
            (std::vector<std::string>{"Listed", "Keyed", "Valued", "Optioned", "Nobody"}));
  EXPECT_TRUE(armoury.items_using("Seth").empty());
  EXPECT_TRUE(get_skills_using(ComponentType::Unit, "Eirene", armoury.db).empty());
  // Another kind does not find a unit's nid.
  EXPECT_EQ(get_items_using(ComponentType::String, "Eirene", armoury.db).size(), 1u);
}

TEST(ComponentReferencesTest, SwapValuesRenamesEveryReferenceAndNothingElse) {
  Armoury armoury;
  // Renames inside the catalog's own items, so the checks below read the same database again.
  swap_values(armoury.db.items, ComponentType::Unit, "Eirene", "Seth");
  // Looks the component up anew at each call, so it also shows the result of the second rename
  // further down.
  const auto value_of = [&](const char* item, const char* component) {
    return armoury.db.items.get(item)->component(component)->value();
  };
  EXPECT_EQ(value_of("Direct", "one_unit"), Value("Seth"));
  EXPECT_EQ(value_of("Twice", "other_unit"), Value("Seth"));
  EXPECT_EQ(value_of("Listed", "unit_list"), Value::list({"Ross", "Seth"}));
  EXPECT_EQ(value_of("Keyed", "unit_dict"), Value::list({pair("Seth", 3), pair("Ross", 5)}));
  EXPECT_EQ(value_of("Valued", "unit_dict"), Value::list({pair("Ross", "Eirene")})) << "values are not keys";
  EXPECT_EQ(value_of("Texted", "text"), Value("Eirene")) << "another kind";
  EXPECT_EQ(value_of("Optioned", "options"),
            Value::dict({{"target", "Ross"}, {"others", Value::list({"Seth", "Seth"})}}));
  // Search and rename agree on what a reference is: "Valued" and "Texted" still hold the text
  // Eirene, yet the search finds nothing.
  EXPECT_TRUE(armoury.items_using("Eirene").empty());
  // Every option is renamed, not only the first that names the value.
  swap_values(armoury.db.items, ComponentType::Unit, "Ross", "Eirene");
  // The value was target Ross and others Seth, Seth after the first rename. The second turns the
  // target into Eirene and leaves the list alone.
  EXPECT_EQ(value_of("Optioned", "options"),
            Value::dict({{"target", "Eirene"}, {"others", Value::list({"Seth", "Seth"})}}));
}

TEST(ComponentReferencesTest, TypedInValuesByKind) {
  struct Case {
    const char* text;
    ComponentType kind;
    Value expected;
  };
  // Whole numbers may have spaces around them and a leading plus or minus, and fractions may use
  // an exponent. Empty text is a valid value for a kind that names a record, but not for the
  // number kinds, as the last loop shows.
  const std::vector<Case> cases = {
      {"12", ComponentType::Int, 12},          {" -3 ", ComponentType::Int, -3},
      {"+7", ComponentType::Int, 7},           {"2.5", ComponentType::Float, 2.5},
      {"4", ComponentType::Float, 4.0},        {"1e3", ComponentType::Float, 1000.0},
      {"12", ComponentType::String, "12"},     {"Eirene", ComponentType::Unit, "Eirene"},
      {"2.5", ComponentType::Equation, "2.5"}, {"", ComponentType::Item, ""},
  };
  for (const Case& c : cases) {
    const Value converted = convert_type_from_string(c.text, c.kind);
    EXPECT_EQ(converted, c.expected) << c.text << " as " << member_name(c.kind);
    // The type is checked apart from the value, so that a whole 4 returned for "4" as Float fails
    // here whether or not Value equality tells 4 from 4.0.
    EXPECT_EQ(converted.type_name(), c.expected.type_name()) << c.text;
  }
  // Every other kind keeps the text as it is.
  for (const auto& entry : enum_entries<ComponentType>()) {
    // These two kinds would turn "7" into a number. Walking the enum's own entries means that a
    // kind added later is held to the rule as well, unless it is skipped here.
    if (entry.member == ComponentType::Int || entry.member == ComponentType::Float) continue;
    EXPECT_EQ(convert_type_from_string("7", entry.member), Value("7")) << entry.name;
  }
  // Text that does not fit is refused, not adjusted: "2.5" is not cut to 2, "1,5" is not read with
  // a decimal comma, and empty text is not taken as zero.
  for (const auto& [text, kind] : std::vector<std::pair<const char*, ComponentType>>{
           {"2.5", ComponentType::Int}, {"ten", ComponentType::Int}, {"", ComponentType::Int},
           {"1,5", ComponentType::Float}, {"", ComponentType::Float}}) {
    EXPECT_THROW(convert_type_from_string(text, kind), ValueError) << text;
  }
}

}  // namespace
}  // namespace qv
