/*
 * Checks the smaller record types of the database: overworlds, raw data tables, credits,
 * categories, lore and translations. Most tests parse a JSON text to a Value, restore a record or
 * catalog from it and look at the fields, defaults or saved form that result. Broken records must
 * throw RecordError, and the last test follows such a failure up through the whole database, where
 * it surfaces as ProjectDataError. That test alone uses the global database, so it resets it
 * before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/categories.h"
#include "data/database/credit.h"
#include "data/database/database.h"
#include "data/database/lore.h"
#include "data/database/overworld.h"
#include "data/database/raw_data.h"
#include "data/database/translation.h"
#include "data/serialization/project_data_error.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

#include <nlohmann/json.hpp>

namespace qv {
namespace {

// Parses as ordered_json so that the keys keep the order in which the text gives them.
Value json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(Overworld, RoadKeysAreTheSameForEitherOrder) {
  // The smaller point comes first, compared by x and then by y: (2, 5) goes before (3, 1) as 2 <
  // 3, and with equal x (2, 1) goes before (2, 5). A road can thus be looked up from either end
  // with the same key.
  EXPECT_EQ(OverworldPrefab::points_to_key({3, 1}, {2, 5}), "(2, 5)-(3, 1)");
  EXPECT_EQ(OverworldPrefab::points_to_key({2, 5}, {3, 1}), "(2, 5)-(3, 1)");
  EXPECT_EQ(OverworldPrefab::points_to_key({2, 5}, {2, 1}), "(2, 1)-(2, 5)");
  const auto [a, b] = OverworldPrefab::string_to_tuples("(2, 5)-(3, 1)");
  EXPECT_EQ(a, (Point{2, 5}));
  EXPECT_EQ(b, (Point{3, 1}));
  // A key has to hold two points; one alone is refused.
  EXPECT_THROW(OverworldPrefab::string_to_tuples("(2, 5)"), RecordError);
}

TEST(Overworld, RestoresNodesMenusAndRoadsAndSavesThemBack) {
  // Node n2 leaves out its icon and level and has null for its menu options, to show that these
  // are optional. The delimiter j is needed because a road key contains a closing bracket followed
  // by a quote.
  const Value stored = json(R"j({"nid": "w", "name": "World", "tilemap": "map", "music": null,
      "overworld_nodes": [{"nid": "n1", "name": "Keep", "pos": [1, 2], "icon": "castle", "level": "0",
                           "menu_options": [{"nid": "shop", "event": "Shop", "option_name": "Shop", "visible": true,
                                             "enabled": true}]},
                          {"nid": "n2", "name": "Town", "pos": [4, 2], "menu_options": null}],
      "map_paths": {"(1, 2)-(4, 2)": [[1, 2], [2, 2], [4, 2]]}, "border_tile_width": 1})j");
  const OverworldPrefab world = OverworldPrefab::restore(stored);
  ASSERT_EQ(world.overworld_nodes.size(), 2u);
  const OverworldNodePrefab& keep = world.overworld_nodes[0];
  EXPECT_EQ(keep.pos, (Point{1, 2}));
  EXPECT_EQ(keep.menu_options.get("shop")->option_name, "Shop");
  EXPECT_EQ(world.overworld_nodes[1].icon, "map_node");
  EXPECT_TRUE(world.overworld_nodes[1].menu_options.empty());
  ASSERT_EQ(world.map_paths.size(), 1u);
  EXPECT_EQ(world.map_paths[0].second.size(), 3u);
  // Saving gives every field; restoring that again gives the same.
  EXPECT_EQ(OverworldPrefab::restore(world.save()).save(), world.save());

  // The list of nodes is required even when it would be empty, and each node must have its
  // position.
  EXPECT_THROW(OverworldPrefab::restore(json(R"j({"nid": "w"})j")), RecordError);
  EXPECT_THROW(OverworldPrefab::restore(json(R"j({"nid": "w", "overworld_nodes": [{"nid": "n"}]})j")), RecordError);
}

TEST(RawData, RowsGetEveryColumnAndGeneratedNids) {
  // Rows without a nid, or with a null one, get the next free name: the first takes "key", the
  // second "key_1", and the last skips "key_2", which the third row already holds, and becomes
  // "key_3".
  const RawDataPrefab table = RawDataPrefab::restore(json(R"j({"nid": "t", "dtype": "list", "oattrs": ["name", "hp"],
      "lovalue": [{"name": "x"}, {"name": "y", "nid": null}, {"nid": "key_2", "hp": 3}, {"name": "z"}]})j"));
  // The column "nid" is put in front although the stored list does not name it.
  EXPECT_EQ(table.oattrs, (std::vector<std::string>{"nid", "name", "hp"}));
  ASSERT_EQ(table.lovalue.size(), 4u);
  // A column the row lacks is filled with none, so each row has all of them.
  EXPECT_EQ(table.lovalue[0], Value::dict({{"nid", "key"}, {"name", "x"}, {"hp", Value()}}));
  EXPECT_EQ(table.lovalue[1].get(Value("nid")), Value("key_1"));
  EXPECT_EQ(table.lovalue[3].get(Value("nid")), Value("key_3"));
  // The value of a list table is a dict of its rows under their nids, so a row is reached by key
  // instead of by index.
  const Value rows = table.value();
  EXPECT_EQ(rows.get(Value("key_2")).get(Value("hp")), Value(3));
}

TEST(RawData, CatalogGivesValuesOrTheFallback) {
  RawDataCatalog catalog;
  // The dtype picks which stored value counts. "prices" turns its pairs into a dict, "motto" has
  // no dtype and gives its text, and "odd" has an unknown dtype and no text, so it gives an empty
  // string.
  catalog.restore(json(R"j([{"nid": "prices", "dtype": "kv", "kvvalue": [["sword", 100], ["axe", 80]]},
                           {"nid": "motto", "svalue": "Onward"}, {"nid": "odd", "dtype": "blob"}])j"));
  EXPECT_EQ(catalog.get("prices"), Value::dict({{"sword", 100}, {"axe", 80}}));
  EXPECT_EQ(catalog.get("motto"), Value("Onward"));
  EXPECT_EQ(catalog.get("odd"), Value(""));
  EXPECT_TRUE(catalog.get("missing").is_none());
  // The fallback is used when no table has the nid; without one the answer is none.
  EXPECT_EQ(catalog.get("missing", Value(7)), Value(7));
  EXPECT_EQ(catalog.get_prefab("prices")->dtype, "kv");
  EXPECT_EQ(catalog.get_prefab("missing"), nullptr);
}

TEST(Credit, ResourceKindsAreStoredAsNumbers) {
  const CreditEntry sprite = CreditEntry::restore(json(
      R"j({"nid": "c1", "sub_nid": "Hero", "credit_type": 8, "contrib": [["Ann", "sprites"]]})j"));
  // The stored number 8 stands for the map sprites kind, which supplies the header and, with no
  // category stored, goes with "Graphics". Saving must write the number again, not a name.
  EXPECT_EQ(sprite.credit_type, CreditType(ResourceType::MAP_SPRITES));
  EXPECT_EQ(sprite.header(), "Map sprites");
  EXPECT_EQ(sprite.save().get(Value("credit_type")), Value(8));
  EXPECT_EQ(sprite.category, "Graphics");

  const CreditEntry list = CreditEntry::restore(json(R"j({"nid": "c2", "sub_nid": "Testers", "credit_type": "List"})j"));
  // A kind stored as text has no resource name to show, so here the header is the sub_nid.
  EXPECT_EQ(list.header(), "Testers");
  EXPECT_THROW(CreditEntry::restore(json(R"j({"nid": "c3", "credit_type": 99})j")), RecordError);
}

TEST(Categories, LoadSplitsPathsAndSaveSortsByNid) {
  // The entries are stored with "b" first on purpose, so that "a" leading the saved dict proves
  // the sorting. Paths are split at the slash on load and joined again on save.
  const Categories categories = Categories::load(json(R"j({"b": "Weapons/Swords", "a": "Weapons"})j"));
  EXPECT_EQ(*categories.get("b"), (std::vector<std::string>{"Weapons", "Swords"}));
  EXPECT_EQ(*categories.get("a"), (std::vector<std::string>{"Weapons"}));
  const Value saved = categories.save();
  EXPECT_EQ(saved.as_dict().entries[0].first, Value("a"));
  EXPECT_EQ(saved, Value::dict({{"a", "Weapons"}, {"b", "Weapons/Swords"}}));
}

TEST(SmallCatalogs, NewEntriesTakeTheNextFreeName) {
  LoreCatalog lore;
  lore.create_new();
  const Lore& second = lore.create_new();
  // The first new entry takes the plain name, so the second gets the suffix _1, in its title too.
  EXPECT_EQ(second.nid, "New Lore_1");
  EXPECT_EQ(second.title, "New Lore_1");
  EXPECT_EQ(second.category, "Character");

  TranslationCatalog translations;
  // The new default entry has the nid "word", so giving it a text is enough to translate that
  // word. A word without an entry comes back unchanged.
  translations.add_new_default().text = "mot";
  EXPECT_EQ(translations.translate("word"), "mot");
  EXPECT_EQ(translations.translate("other"), "other");
}

TEST(SmallCatalogs, DatabaseErrorsNameTheRecord) {
  reset_db();
  // Starting from the save of a reset database keeps all other parts valid, so the overworlds are
  // the one thing that can fail.
  Value save_obj = db().save();
  save_obj.set_item(Value("overworlds"), json(R"j([{"nid": "ok", "overworld_nodes": []}, {"nid": "Broken"}])j"));
  try {
    db().restore(save_obj);
    FAIL() << "expected ProjectDataError";
  } catch (const ProjectDataError& error) {
    // The first record is sound, so the message has to single out the second by its nid, along
    // with the catalog and the field.
    EXPECT_EQ(std::string(error.what()), "game_data overworlds: record \"Broken\": field \"overworld_nodes\": missing");
  }
  reset_db();
}

}  // namespace
}  // namespace qv
