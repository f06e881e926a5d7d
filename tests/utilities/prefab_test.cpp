/*
 * Declares sample records whose fields() lists drive both saving and restoring, then checks the
 * Value and JSON forms they give. Restoring starts from a default-constructed record and
 * overwrites what the stored dict holds; saving walks the same list in order. Nested records,
 * keyed lists and enums go through the codec of their type, while single fields may bring their
 * own save or restore function. Errors gather the field names on the way out, so a message leads
 * from the outer record to the bad value.
 */
#include "utilities/prefab.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "harness/log_capture.h"
#include "utilities/json_value.h"

namespace qv {

enum class Mode { Idle = 0, Busy = 1 };
template <>
struct FieldCodec<Mode> : IntEnumCodec<Mode> {};

namespace {

// Sample records as the database declares them: fields once, defaults as
// member initialisers.
struct Offset : Prefab<Offset> {
  int x = 0;
  int y = 0;
  static constexpr auto fields() { return std::tuple{field("x", &Offset::x), field("y", &Offset::y)}; }
};

struct Part : Prefab<Part> {
  std::string nid;
  int count = 1;
  bool enabled = true;
  std::string label = "part";
  std::optional<std::string> icon_nid;
  std::vector<std::string> tags;
  // The order here is the order of the saved keys, and the texts are the stored names; a member
  // left out would be neither saved nor restored.
  static constexpr auto fields() {
    return std::tuple{field("nid", &Part::nid),          field("count", &Part::count),
                      field("enabled", &Part::enabled),  field("label", &Part::label),
                      field("icon_nid", &Part::icon_nid), field("tags", &Part::tags)};
  }
};

// Older files stored `weights` as a list of [key, value] pairs; now a dict.
Value weights_as_dict(const Value& stored) {
  // The newer form is already a dict and passes through unchanged.
  if (!stored.is_list()) return stored;
  Value dict = Value::dict();
  // The checked at() makes a pair without a value throw instead of reading past its end; the error
  // test below relies on that with [["iron"]]. A repeated key takes its last value.
  for (const Value& pair : stored.items()) dict.set_item(pair.items().at(0), pair.items().at(1));
  return dict;
}

// Brings together one field of each kind: a nested record, a plain list, a keyed list, an enum, a
// 64-bit number, a float, a free Value and two fields with their own restore. Only nid is
// required; the others fall back to their initialisers.
struct Machine : Prefab<Machine> {
  std::string nid;
  Offset origin;
  std::vector<Offset> marks;
  Data<Part> parts;
  Mode mode = Mode::Idle;
  std::int64_t serial = 0;
  double speed = 1.5;
  Value weights = Value::dict();
  std::string shape = "square";
  static constexpr auto fields() {
    return std::tuple{
        field("nid", &Machine::nid).required(),
        field("origin", &Machine::origin),
        field("marks", &Machine::marks),
        field("parts", &Machine::parts),
        field("mode", &Machine::mode),
        field("serial", &Machine::serial),
        field("speed", &Machine::speed),
        field("weights", &Machine::weights).restore_with(weights_as_dict),
        // An empty stored shape means the default.
        field("shape", &Machine::shape).restore_with([](const Value& stored) -> std::optional<std::string> {
          // An empty optional leaves the member as it is, so both an empty text and a value that
          // is no text end up as "square".
          if (stored.is_string() && !stored.as_string().empty()) return stored.as_string();
          return std::nullopt;
        }),
    };
  }
};

Value parse(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(Prefab, SaveListsEveryFieldInDeclarationOrder) {
  Part part;
  part.nid = "gear";
  part.tags = {"a", "b"};
  EXPECT_EQ(part.save().repr(),
            "{'nid': 'gear', 'count': 1, 'enabled': True, 'label': 'part', 'icon_nid': None, 'tags': ['a', 'b']}");
}

TEST(Prefab, RestoreStartsFromDefaultsAndTakesEveryStoredNonNullValue) {
  struct Case {
    const char* stored;
    int count;
    bool enabled;
    std::string label;
    std::optional<std::string> icon_nid;
  };
  // Unknown keys are ignored and null counts as not stored, whereas 0, false and "" are real
  // values that replace the default. The last row shows what is converted: 4.0 is whole and
  // becomes the integer 4, and the number 0 becomes false.
  const Case cases[] = {
      {"{}", 1, true, "part", std::nullopt},
      {R"({"unknown": 5, "other": [1]})", 1, true, "part", std::nullopt},
      {R"({"count": null, "enabled": null, "label": null, "icon_nid": null})", 1, true, "part", std::nullopt},
      {R"({"count": 0, "enabled": false, "label": ""})", 0, false, "", std::nullopt},
      {R"({"label": "x", "count": 3, "icon_nid": "Icons"})", 3, true, "x", "Icons"},
      {R"({"count": 4.0, "enabled": 0})", 4, false, "part", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Part part = Part::restore(parse(c.stored));
    EXPECT_EQ(part.count, c.count);
    EXPECT_EQ(part.enabled, c.enabled);
    EXPECT_EQ(part.label, c.label);
    EXPECT_EQ(part.icon_nid, c.icon_nid);
  }
}

// Every field differs from its default, so one that is lost in saving or restoring shows up in the
// round trip instead of being hidden by its initialiser.
Machine sample_machine() {
  Machine machine;
  machine.nid = "mill";
  machine.origin = Offset::restore(parse(R"({"x": 3, "y": -2})"));
  machine.marks = {Offset{}, Offset::restore(parse(R"({"x": 1})"))};
  machine.parts.restore(parse(R"([{"nid": "cog", "count": 2}, {"nid": "belt", "tags": ["soft"]}])"));
  machine.mode = Mode::Busy;
  // Five thousand million does not fit 32 bits, so a narrower step on the way would change it.
  machine.serial = 5'000'000'000;
  machine.speed = 2.0;
  machine.weights = Value::dict({{"iron", 3}});
  machine.shape = "round";
  return machine;
}

TEST(Prefab, NestedRecordsAndKeyedListsRoundTripThroughJson) {
  const Machine machine = sample_machine();
  const std::string text = value_to_json(machine.save()).dump();
  // Going through text rather than handing the Value straight back also tests that the JSON form
  // keeps what restore needs, such as the mode and the order of the parts.
  const Machine back = Machine::restore(value_from_json(nlohmann::ordered_json::parse(text)));
  EXPECT_EQ(back.origin.x, 3);
  EXPECT_EQ(back.origin.y, -2);
  ASSERT_EQ(back.marks.size(), 2u);
  EXPECT_EQ(back.marks[1].x, 1);
  ASSERT_EQ(back.parts.keys(), (std::vector<std::string>{"cog", "belt"}));
  EXPECT_EQ(back.parts.get("cog")->count, 2);
  EXPECT_EQ(back.parts.get("belt")->tags, std::vector<std::string>{"soft"});
  EXPECT_EQ(back.mode, Mode::Busy);
  EXPECT_EQ(back.serial, 5'000'000'000);
  EXPECT_EQ(back.weights, machine.weights);
  EXPECT_EQ(back.shape, "round");
  // The saved form of the restored record is the same text again, 2.0 included.
  EXPECT_EQ(value_to_json(back.save()).dump(), text);
  // Written as 2, the speed would come back as an integer and the text would no longer repeat
  // itself.
  EXPECT_NE(text.find(R"("speed":2.0)"), std::string::npos);
}

TEST(Prefab, PerFieldRestoreReadsOlderFormsAndMayKeepTheDefault) {
  // Both fields arrive in a form that only their own restore functions understand: pairs instead
  // of a dict, and an empty text that stands for the default.
  const Machine machine =
      Machine::restore(parse(R"({"nid": "m", "weights": [["iron", 3], ["wood", 1]], "shape": ""})"));
  EXPECT_EQ(machine.weights, Value::dict({{"iron", 3}, {"wood", 1}}));
  EXPECT_EQ(machine.shape, "square");
}

TEST(Prefab, KeyedListOfRecordsRestoresDuplicatesAsAppendDoes) {
  // The capture has to exist before the restore, which logs the warning.
  test::LogCapture log;
  const Machine machine =
      Machine::restore(parse(R"({"nid": "m", "parts": [{"nid": "cog", "count": 1}, {"nid": "cog", "count": 2}]})"));
  ASSERT_EQ(machine.parts.size(), 1u);
  // The first "cog" stays with its count of 1; the second is dropped with a warning, not merged
  // and not an error.
  EXPECT_EQ(machine.parts[0].count, 1);
  EXPECT_TRUE(log.contains("cog already present in data"));
}

TEST(Prefab, ErrorsNameTheField) {
  struct Case {
    const char* stored;
    const char* message;
  };
  // Each level adds its own part in front: a bad count in the second part gives field "parts",
  // then element 1, as elements count from 0, then field "count". true is refused for an integer
  // although Part accepts 0 for a bool.
  const Case cases[] = {
      {R"({"nid": "m", "parts": 5})", R"(field "parts": expected a list)"},
      {R"({"nid": "m", "parts": [{"nid": "a"}, {"nid": "b", "count": "many"}]})",
       R"(field "parts": element 1: field "count": expected an integer)"},
      {R"({"nid": "m", "origin": {"x": true}})", R"(field "origin": field "x": expected an integer)"},
      {R"({"nid": "m", "origin": [1, 2]})", R"(field "origin": expected a dict)"},
      {R"({"nid": "m", "marks": [{}, 3]})", R"(field "marks": element 1: expected a dict)"},
      {R"({"nid": "m", "speed": "fast"})", R"(field "speed": expected a number)"},
      {R"({"nid": 7})", R"(field "nid": expected a text)"},
      {R"({"parts": []})", R"(field "nid": missing)"},
      {R"({"nid": "m", "serial": 1.5})", R"(field "serial": expected an integer)"},
      // A custom restore that fails on a malformed older form still names its field.
      {R"({"nid": "m", "weights": [["iron"]]})", R"(field "weights": )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    try {
      Machine::restore(parse(c.stored));
      ADD_FAILURE() << "no error";
    } catch (const RecordError& error) {
      // rfind with position 0 can match only at the start, so this tests for a prefix. The
      // "weights" row needs it, because the rest of that message comes from whatever its restore
      // function threw.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
  // A record is stored as a dict; even an empty list is refused rather than taken as a record with
  // nothing stored.
  EXPECT_THROW(Part::restore(Value::list()), RecordError);
}

TEST(Prefab, IntegerFieldsRefuseNumbersOutOfTheirRange) {
  // The largest 32-bit integer is 2147483647, so this must be an error and not a wrapped number;
  // the next line takes the lowest value still allowed.
  EXPECT_THROW(Offset::restore(parse(R"({"x": 3000000000})")), RecordError);
  EXPECT_EQ(Offset::restore(parse(R"({"x": -2147483648})")).x, INT32_MIN);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Components as an item carries them: polymorphic, nid fixed by the class,
// saved as [nid, value], rebuilt through a registry of their classes.
struct Component {
  virtual ~Component() = default;
  virtual std::string nid() const = 0;
  Value value;
  // nid() is virtual, so the pair carries the name of the concrete class although this function is
  // written once for all components.
  Value save() const { return Value::list({nid(), value}); }
};
struct Weapon : Component {
  std::string nid() const override { return "weapon"; }
};
struct Uses : Component {
  std::string nid() const override { return "uses"; }
};

// Base-class pointers cannot tell which class to build, so the nid in each [nid, value] pair
// chooses it. Order is kept, since components are appended as they are read.
Data<Component> restore_components(const Value& stored) {
  // The message names no field here; as with other restore errors, the field that calls this
  // function puts its name in front.
  if (!stored.is_list()) throw RecordError("expected a list");
  Data<Component> components;
  for (const Value& pair : stored.items()) {
    std::shared_ptr<Component> component;
    const std::string& nid = pair.items().at(0).as_string();
    if (nid == "weapon") component = std::make_shared<Weapon>();
    if (nid == "uses") component = std::make_shared<Uses>();
    if (!component) continue;  // an unknown component is dropped
    component->value = pair.items().at(1);
    components.append(component);
  }
  return components;
}

struct Tool : Prefab<Tool> {
  std::string nid;
  Data<Component> components;
  static constexpr auto fields() {
    // Only restoring needs a special function; saving goes through the virtual nid() of each
    // component.
    return std::tuple{field("nid", &Tool::nid),
                      field("components", &Tool::components).restore_with(restore_components)};
  }
};

TEST(Prefab, KeyedListOfPolymorphicComponentsSavesAsPairsAndRestoresThroughItsOwnFunction) {
  // "gone" matches no class and disappears, so the saved form below has two pairs, while the null
  // of "weapon" is kept as its value and comes back as None.
  const Tool tool = Tool::restore(parse(R"({"nid": "Axe", "components": [["weapon", null], ["gone", 1], ["uses", 30]]})"));
  ASSERT_EQ(tool.components.keys(), (std::vector<std::string>{"weapon", "uses"}));
  EXPECT_NE(dynamic_cast<Uses*>(tool.components.get("uses")), nullptr);
  EXPECT_EQ(tool.components.get("uses")->value, Value(30));
  EXPECT_EQ(tool.save().repr(), "{'nid': 'Axe', 'components': [['weapon', None], ['uses', 30]]}");
}

// A record that extends another record's fields.
struct Enemy : Prefab<Enemy> {
  std::string nid;
  int hp = 10;
  static constexpr auto fields() { return std::tuple{field("nid", &Enemy::nid), field("hp", &Enemy::hp)}; }
};
// Enemy inherits its save and restore from Prefab<Enemy>, which work on Enemy. Boss therefore
// declares its own fields(), save() and restore(); without them title would be neither written nor
// read, and restore would return an Enemy.
struct Boss : Enemy {
  std::string title = "the Great";
  // Joining the lists puts the inherited fields first, which is the order the saved dict shows.
  static constexpr auto fields() { return std::tuple_cat(Enemy::fields(), std::tuple{field("title", &Boss::title)}); }
  Value save() const { return save_fields(*this); }
  static Boss restore(const Value& saved) {
    Boss boss;
    // Fields are written over a default Boss, so a stored record without a title keeps "the
    // Great".
    restore_fields(boss, saved);
    return boss;
  }
};

TEST(Prefab, DerivedRecordsCombineTheirFieldLists) {
  const Boss boss = Boss::restore(parse(R"({"nid": "Ogre", "hp": 40})"));
  EXPECT_EQ(boss.hp, 40);
  EXPECT_EQ(boss.save().repr(), "{'nid': 'Ogre', 'hp': 40, 'title': 'the Great'}");
  Data<Boss> bosses;
  bosses.restore(Value::list({boss.save()}));
  EXPECT_EQ(bosses.get("Ogre")->title, "the Great");
}

}  // namespace
}  // namespace qv

namespace qv {

enum class Column { LEFT, RIGHT, HIDDEN };
// Ties each member to its stored text. The refusal of an unknown text lists the choices in the
// order of these entries, so reordering them changes that message.
template <>
struct TextEnumTraits<Column> {
  // Matches the type name carried by an enum member held in a Value, the second form in which a
  // position can be restored.
  static constexpr std::string_view type_name = "Column";
  static constexpr TextEnumEntry<Column> entries[] = {
      QV_ENUM_ENTRY(Column, LEFT, "left"),
      QV_ENUM_ENTRY(Column, RIGHT, "right"),
      QV_ENUM_ENTRY(Column, HIDDEN, "hidden"),
  };
};

namespace {

struct Badge : Prefab<Badge> {
  Column position = Column::LEFT;
  Pos icon_index;
  Color3 color{255, 255, 255};
  int weight = 0;
  static constexpr auto fields() {
    return std::tuple{field("position", &Badge::position), field("icon_index", &Badge::icon_index),
                      field("color", &Badge::color),
                      // Written as text for an older reader.
                      field("weight", &Badge::weight).save_with([](int w) { return Value(std::to_string(w)); })};
  }
};

TEST(Prefab, SharedShapesHaveCodecs) {
  // No weight is stored, so it stays 0, and the saved form below holds it as the text "0" because
  // of its save function.
  const Badge badge = Badge::restore(parse(R"({"position": "hidden", "icon_index": [2, 3], "color": [10, 20, 30]})"));
  EXPECT_EQ(badge.position, Column::HIDDEN);
  EXPECT_EQ(badge.icon_index, (Pos{2, 3}));
  EXPECT_EQ(badge.color, (Color3{10, 20, 30}));
  EXPECT_EQ(value_to_json(badge.save()).dump(), R"({"position":"hidden","icon_index":[2,3],"color":[10,20,30],"weight":"0"})");
  // A save may hold the member itself.
  EXPECT_EQ(Badge::restore(Value::dict({{"position", Value::enum_member("Column", "RIGHT")}})).position, Column::RIGHT);

  struct Case {
    const char* stored;
    const char* message;
  };
  // Fixed-size shapes are checked whole: one number is too short for a position, and 300 lies
  // above the 255 a colour channel can hold. The message then describes the expected shape instead
  // of naming the bad element.
  const Case cases[] = {
      {R"({"position": "middle"})", R"(field "position": expected one of "left", "right", "hidden" (got 'middle'))"},
      {R"({"icon_index": [1]})", R"(field "icon_index": expected a list of two integers)"},
      {R"({"color": [1, 2, 300]})", R"(field "color": expected a colour [r, g, b])"},
  };
  for (const Case& c : cases) {
    try {
      Badge::restore(parse(c.stored));
      ADD_FAILURE() << c.stored;
    } catch (const RecordError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qv
