#pragma once
// ComponentType: the kind of value a component carries, and ComponentExpose,
// a component class's whole value description: nothing (a component without
// a value), one kind, or a pair (container kind, element kind). With List
// the value is a list of element values; with Dict, FloatDict and StringDict
// it is a list of [key, value] lists whose key is of the element kind. A
// NewMultipleOptions class also names the kind of each of its options.
//
// The numbers are the kinds' values (11 is not used). Member names double as
// texts, which is how the script module spells them too.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/text_enum.h"

namespace qv {

enum class ComponentType {
  Bool = 0,
  Int = 1,
  Float = 2,
  String = 3,
  WeaponType = 4,
  WeaponRank = 5,
  Unit = 6,
  Class = 7,
  Tag = 8,
  Color3 = 9,
  Color4 = 10,
  Item = 12,
  Skill = 13,
  Stat = 14,
  MapAnimation = 15,
  Equation = 16,
  MovementType = 17,
  Sound = 18,
  AI = 19,
  Music = 20,
  CombatAnimation = 21,
  EffectAnimation = 22,
  Affinity = 23,
  Terrain = 24,
  Lore = 25,
  Shape = 26,
  StatFloat = 27,
  StatString = 28,
  TextColor = 29,
  Event = 80,
  List = 100,
  Dict = 101,
  FloatDict = 102,
  MultipleChoice = 103,
  MultipleOptions = 104,
  StringDict = 105,
  NewMultipleOptions = 106,
};

#define QV_COMPONENT_TYPE(member) QV_ENUM_ENTRY(ComponentType, member, #member)
template <>
struct TextEnumTraits<ComponentType> {
  static constexpr std::string_view type_name = "ComponentType";
  static constexpr TextEnumEntry<ComponentType> entries[] = {
      QV_COMPONENT_TYPE(Bool),           QV_COMPONENT_TYPE(Int),
      QV_COMPONENT_TYPE(Float),          QV_COMPONENT_TYPE(String),
      QV_COMPONENT_TYPE(WeaponType),     QV_COMPONENT_TYPE(WeaponRank),
      QV_COMPONENT_TYPE(Unit),           QV_COMPONENT_TYPE(Class),
      QV_COMPONENT_TYPE(Tag),            QV_COMPONENT_TYPE(Color3),
      QV_COMPONENT_TYPE(Color4),         QV_COMPONENT_TYPE(Item),
      QV_COMPONENT_TYPE(Skill),          QV_COMPONENT_TYPE(Stat),
      QV_COMPONENT_TYPE(MapAnimation),   QV_COMPONENT_TYPE(Equation),
      QV_COMPONENT_TYPE(MovementType),   QV_COMPONENT_TYPE(Sound),
      QV_COMPONENT_TYPE(AI),             QV_COMPONENT_TYPE(Music),
      QV_COMPONENT_TYPE(CombatAnimation), QV_COMPONENT_TYPE(EffectAnimation),
      QV_COMPONENT_TYPE(Affinity),       QV_COMPONENT_TYPE(Terrain),
      QV_COMPONENT_TYPE(Lore),           QV_COMPONENT_TYPE(Shape),
      QV_COMPONENT_TYPE(StatFloat),      QV_COMPONENT_TYPE(StatString),
      QV_COMPONENT_TYPE(TextColor),      QV_COMPONENT_TYPE(Event),
      QV_COMPONENT_TYPE(List),           QV_COMPONENT_TYPE(Dict),
      QV_COMPONENT_TYPE(FloatDict),      QV_COMPONENT_TYPE(MultipleChoice),
      QV_COMPONENT_TYPE(MultipleOptions), QV_COMPONENT_TYPE(StringDict),
      QV_COMPONENT_TYPE(NewMultipleOptions),
  };
};
#undef QV_COMPONENT_TYPE

// A component class's `expose`.
struct ComponentExpose {
  enum class Shape { Nothing, Single, Pair };

  Shape shape = Shape::Nothing;
  ComponentType kind = ComponentType::Bool;     // the kind, or the container of a pair
  ComponentType element = ComponentType::Bool;  // the element kind of a pair

  static constexpr ComponentExpose nothing() { return {}; }
  static constexpr ComponentExpose single(ComponentType kind) { return {Shape::Single, kind, kind}; }
  static constexpr ComponentExpose pair(ComponentType container, ComponentType element) {
    return {Shape::Pair, container, element};
  }
  // Implicit from one kind, so a class may write `.expose = ComponentType::Int`.
  constexpr ComponentExpose() = default;
  constexpr ComponentExpose(ComponentType single_kind) : shape(Shape::Single), kind(single_kind), element(single_kind) {}

  bool is_nothing() const { return shape == Shape::Nothing; }
  bool is_single() const { return shape == Shape::Single; }
  bool is_pair() const { return shape == Shape::Pair; }
  // A pair whose values are lists of [key, value] lists.
  bool is_dict_like(bool string_dict_too) const;

  // "None", "Int" or "(List, Item)".
  std::string repr() const;

  friend bool operator==(const ComponentExpose&, const ComponentExpose&);

 private:
  constexpr ComponentExpose(Shape s, ComponentType k, ComponentType e) : shape(s), kind(k), element(e) {}
};

// One option of a NewMultipleOptions class: its key and its own kind.
using ComponentOption = std::pair<std::string, ComponentExpose>;

}  // namespace qv
