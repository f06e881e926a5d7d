// The editor's questions to the argument types on the demo project: which
// texts a keyword accepts and which values it offers, with and without a
// level.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/event_script_seams.h"
#include "data/database/level_prefab.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "events/commands/argument_checks.h"
#include "events/commands/stored_event_parsing.h"
#include "harness/demo_game.h"
#include "harness/test_support.h"

namespace qv {
namespace {

// Asks the argument types two questions about the demo project: does a text fit a keyword, and
// which values can be offered for it. Both go through small helpers that pass along the database,
// resources and sprites, and optionally a level. Those catalogs decide which names are known, and
// the last test leaves them out to show what still answers alone. The event script hooks are
// global, so they are put in for each test and reset after it.
class ArgumentChecksTest : public test::DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    install_event_script_seams();
  }
  void TearDown() override {
    // Put back to the default state before the demo data goes, so that no hook installed here
    // outlives the fixture.
    event_script_seams() = EventScriptSeams();
    DemoFixture::TearDown();
  }
  // An empty Value is a rejection. An accepted text mostly comes back as it was given, but a
  // number or true is also possible, so the tests compare whole Values.
  Value check(std::string_view type, std::string_view text, const LevelPrefab* level = nullptr) {
    return validate(type, text, level, {&db(), &resources(), &sprites()});
  }
  // Keeps only the value of each entry. The typed text matters to the brace forms, which offer
  // what can follow it.
  std::vector<std::string> offered(std::string_view type, std::optional<NID> level = std::nullopt,
                                   std::string_view typed = {}) {
    std::vector<std::string> values;
    for (const ArgumentEntry& entry : valid_entries(type, level, typed, {&db(), &resources(), &sprites()}))
      values.push_back(entry.value);
    return values;
  }
  const LevelPrefab* prologue() { return db().levels.get("0"); }
};

TEST_F(ArgumentChecksTest, AcceptedAndRejectedTexts) {
  struct Case {
    const char* type;
    const char* text;
    bool with_level;
    Value expected;
  };
  // The level decides much here: without one any unit name passes, with the prologue Corvin is
  // unknown as Unit yet known as GlobalUnit. WholeNumber gives back the number 0, not its text.
  // SUSPEND and PUSH pass in capitals although they are offered in small letters. "3,400" reads as
  // a position but lies off the map.
  const Case cases[] = {
      {"Unit", "Whoever", false, Value("Whoever")},
      {"Unit", "{unit1}", true, Value(true)},
      {"Unit", "Alden", true, Value("Alden")},
      {"Unit", "Corvin", true, Value()},
      {"GlobalUnit", "Corvin", true, Value("Corvin")},
      {"GlobalUnitOrConvoy", "CONVOY", true, Value("CONVOY")},
      {"SaveSlot", "0", false, Value("0")},
      {"SaveSlot", "2", false, Value("2")},
      {"SaveSlot", "SUSPEND", false, Value("SUSPEND")},
      {"SaveSlot", "3", false, Value()},
      {"Music", "None", false, Value("None")},
      {"MaybeSprite", "None", false, Value("None")},
      {"Sound", "None", false, Value()},
      {"DialogVariant", "narration", false, Value("narration")},
      {"DialogVariant", "Chronicle", false, Value("Chronicle")},
      {"DialogVariant", "Whisper", false, Value()},
      {"Group", "reinforcements", true, Value("reinforcements")},
      {"Group", "reinforcements", false, Value()},
      {"StartingGroup", "STARTING", true, Value("STARTING")},
      {"Position", "Village", true, Value("Village")},
      {"Position", "3,4", true, Value("3,4")},
      {"Position", "3,400", true, Value()},
      {"Position", "1,2,3", true, Value()},
      {"PositiveInteger", "0", false, Value()},
      {"WholeNumber", "0", false, Value(0)},
      {"Placement", "PUSH", false, Value("PUSH")},
      {"RNGType", "true hit", false, Value()},
      {"Item", "Iron Sword", false, Value("Iron Sword")},
      {"Item", "Wooden Spoon", false, Value()},
      // Texts that do not read are rejected, not raised.
      {"Color3", "red", false, Value()},
      {"Color3", "255,0,256", false, Value()},
      {"Color3", "255,0,12", false, Value("255,0,12")},
      {"PositionOffset", "a,b", false, Value()},
      {"Size", "16", false, Value()},
      {"NoSuchType", "anything", false, Value("anything")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check(c.type, c.text, c.with_level ? prologue() : nullptr), c.expected) << c.type << " " << c.text;
}

TEST_F(ArgumentChecksTest, LevelsWithoutAUsableTilemapRejectLayersAndPositions) {
  // A non-const reference, so the level is changed in the database itself and the checks see a
  // prologue without its map.
  LevelPrefab& bare = *db().levels.get("0");
  bare.tilemap.reset();
  EXPECT_EQ(check("Layer", "base", &bare), Value());
  EXPECT_EQ(check("Position", "3,4", &bare), Value("3,4"));  // nothing to bound it
  // A map that is named but not found is stricter than none at all: "3,4" passed a moment ago and
  // is refused now.
  bare.tilemap = "No Such Map";
  EXPECT_EQ(check("Layer", "base", &bare), Value());
  EXPECT_EQ(check("Position", "3,4", &bare), Value());
  EXPECT_EQ(check("FloatPosition", "3.5,4", &bare), Value());
}

TEST_F(ArgumentChecksTest, OfferedValues) {
  EXPECT_EQ(offered("SaveSlot"), (std::vector<std::string>{"0", "1", "2", "suspend"}));
  EXPECT_EQ(offered("GlobalUnitOrConvoy").back(), "convoy");
  EXPECT_TRUE(offered("Speaker").empty());
  // Level units need a level; with the prologue given, its units come first and the brace forms
  // such as "{unit2}" last.
  EXPECT_TRUE(offered("Unit").empty());
  const auto prologue_units = offered("Unit", NID("0"));
  EXPECT_EQ(prologue_units.front(), "Alden");
  EXPECT_EQ(prologue_units.back(), "{unit2}");
  const auto variants = offered("DialogVariant");
  EXPECT_EQ(variants.front(), "thought_bubble");
  EXPECT_NE(std::find(variants.begin(), variants.end(), "Chronicle"), variants.end());
  EXPECT_EQ(offered("Group", NID("0")), std::vector<std::string>{"reinforcements"});
  EXPECT_EQ(offered("Placement"), (std::vector<std::string>{"giveup", "stack", "closest", "push"}));
}

// The brace forms read the text typed so far: what follows the first ":",
// with the brace groups nested in it left out.
TEST_F(ArgumentChecksTest, BraceFormsOfferWhatTheTypedTextLeadsTo) {
  using V = std::vector<std::string>;
  const V attributes{"nid", "name", "desc", "icon_nid", "icon_index"};
  // A skill offers the five common attributes first and then its own component names, in that
  // order.
  V canto = attributes;
  canto.insert(canto.end(), {"class_skill", "canto"});
  struct Case {
    const char* type;
    const char* typed;
    V expected;
  };
  // The start of a word does not narrow the offer: "{d:Vill" still lists demo_info, and "Na" lists
  // all three columns. In "{d:Villagers.[Home={v:home}, Name =" the nested group is dropped, the
  // last key is Name and an equals sign follows, so the names Maren and Tobin are offered. A
  // closed bracket or an unknown column such as Age offers nothing.
  const Case cases[] = {
      {"RawDataValidator", "", {}},
      {"RawDataValidator", "{d:Vill", {"demo_info", "Villagers"}},
      {"data", "{data:demo_info.", {"purpose"}},
      {"RawDataValidator", "{d:Villagers.", {"1", "2"}},
      {"RawDataValidator", "{d:Villagers.[Home=Ford, Na", {"nid", "Name", "Home"}},
      {"RawDataValidator", "{d:Villagers.[Home=", {"Ford", "Hill"}},
      {"RawDataValidator", "{d:Villagers.[Home={v:home}, Name =", {"Maren", "Tobin"}},
      {"RawDataValidator", "{d:Villagers.[Age=", {}},
      {"RawDataValidator", "{d:Villagers.[Home=Ford]", {}},
      {"RawDataValidator", "{d:Villagers.{v:row}.", {"nid", "Name", "Home"}},
      {"RawDataValidator", "{d:demo_info.purpose.", {}},
      {"RawDataValidator", "{d:Nowhere.", {}},
      {"UnitFieldValidator", "{f:Alden.", {"Hometown"}},
      {"field", "{field:Lord.", {"Title"}},
      {"UnitFieldValidator", "{f:_unit2.", {"Hometown", "Title"}},
      {"UnitFieldValidator", "{f:Brisa.", {}},
      {"SkillAttrValidator", "{s:Canto.", canto},
      {"skill", "{skill:Canto.na", canto},
      {"SkillAttrValidator", "{s:Nobody.", attributes},
      {"SkillAttrValidator", "{s:Canto.name.", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered(c.type, std::nullopt, c.typed), c.expected) << c.type << " " << c.typed;

  const V fields = offered("UnitFieldValidator", std::nullopt, "{f:");
  ASSERT_EQ(fields.size(), db().units.size() + db().classes.size() + 2);
  EXPECT_EQ(fields.front(), "Alden");
  EXPECT_NE(std::find(fields.begin(), fields.end(), "Pegasus Knight"), fields.end());
  EXPECT_EQ(V(fields.end() - 2, fields.end()), (V{"_unit", "_unit2"}));
  const V items = offered("ItemAttrValidator", std::nullopt, "{i:");
  ASSERT_EQ(items.size(), db().items.size());
  EXPECT_EQ(items.front(), "Iron Sword");
  // Steel Sword carries a component the Iron Sword lacks.
  const V steel = offered("item", std::nullopt, "{item:Steel Sword.{v:which}");
  // Still offered although the typed text goes on with an open "{v:which}": the nested group is
  // left out and "Steel Sword." alone decides.
  EXPECT_EQ(V(steel.begin(), steel.begin() + 5), attributes);
  EXPECT_NE(std::find(steel.begin(), steel.end(), "keen"), steel.end());
}

TEST_F(ArgumentChecksTest, RecordAttributeFormsAcceptAKnownRecordAndOneOfItsAttributes) {
  struct Case {
    const char* type;
    const char* text;
    bool accepted;
  };
  // The opening "{s:" or "{i:" may be there or not. "Canto.canto" splits at the dot into a known
  // skill and one of its components, so it passes; "Canto." has no attribute and "Iron Sword.keen"
  // names one that item lacks. The data and field forms take even texts that lead nowhere.
  const Case cases[] = {
      {"SkillAttrValidator", "Canto.canto", true},
      {"SkillAttrValidator", "{s:Canto.name", true},
      {"SkillAttrValidator", "Canto.weapon", false},  // an item's component
      {"SkillAttrValidator", "Canto", false},
      {"SkillAttrValidator", "Canto.", false},
      {"SkillAttrValidator", "Nobody.name", false},
      {"ItemAttrValidator", "{i:Iron Sword.uses", true},
      {"ItemAttrValidator", "Iron Sword.keen", false},
      {"ItemAttrValidator", "Iron Sword.{v:attr}", false},
      {"ItemAttrValidator", "Canto.nid", false},
      {"RawDataValidator", "{d:anything at all", true},
      {"UnitFieldValidator", "{f:Nobody.nothing", true},
  };
  // An accepted text comes back whole, with its opening brace part if it had one.
  for (const Case& c : cases)
    EXPECT_EQ(check(c.type, c.text), c.accepted ? Value(c.text) : Value()) << c.type << " " << c.text;
}

// The program registers the engine images of "sprites/" beside it, then the
// project's custom sprites.
TEST_F(ArgumentChecksTest, SpriteTypesOfferTheRegisteredEngineImages) {
  // The engine images are found relative to the working directory, so it must be the assets folder
  // before the set is reset and asked for names again.
  test::WorkingDir assets(test::source_dir() / "assets");
  sprites().reset();
  std::vector<std::string> names = offered("Sprite");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"bg_black", "logo", "narration_window"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // The project's own sprite is not there until load_sprites adds it below, which shows that the
  // offer follows the set as it stands.
  EXPECT_EQ(std::find(names.begin(), names.end(), "Village-Melee"), names.end());
  // Each offered name must also be accepted, so the two questions cannot drift apart.
  for (const std::string& name : names) EXPECT_EQ(check("Sprite", name), Value(name)) << name;
  const auto entries = valid_entries("Sprite", std::nullopt, {}, {&db(), &resources(), &sprites()});
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), (ArgumentEntry{entries.front().value, entries.front().value}));

  sprites().load_sprites(Resources::get_sprites(*resources().main_folder, "custom_sprites"));
  names = offered("Sprite");
  EXPECT_NE(std::find(names.begin(), names.end(), "Village-Melee"), names.end());
  // MaybeSprite offers the same names in the same order with "None" after them, so the sorted list
  // is extended, not sorted again.
  names.push_back("None");
  EXPECT_EQ(offered("MaybeSprite"), names);
}

TEST_F(ArgumentChecksTest, WithoutCatalogsEveryNameIsUnknown) {
  // With no catalogs given, even a real item is refused, while fixed choices such as the save
  // slots below need no catalog and still pass.
  EXPECT_EQ(validate("Item", "Iron Sword", nullptr), Value());
  EXPECT_TRUE(valid_entries("Item", std::nullopt).empty());
  EXPECT_EQ(validate("SaveSlot", "2", nullptr), Value("2"));
  // The program's images are not asked when no image set is given.
  test::WorkingDir assets(test::source_dir() / "assets");
  sprites().reset();
  // Makes sure the program's set does hold "logo", so the refusal that follows can only come from
  // the set not being passed.
  ASSERT_TRUE(sprites().contains("logo"));
  EXPECT_EQ(validate("Sprite", "logo", nullptr), Value());
  EXPECT_TRUE(valid_entries("Sprite", std::nullopt).empty());
  EXPECT_EQ(validate("MaybeSprite", "None", nullptr), Value("None"));
}

}  // namespace
}  // namespace qv
