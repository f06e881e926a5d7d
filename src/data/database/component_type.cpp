/*
 * Tests, prints and compares the value description of a component class, reading the kind fields
 * according to the shape.
 */
#include "data/database/component_type.h"

namespace qv {

bool ComponentExpose::is_dict_like(bool string_dict_too) const {
  if (!is_pair()) return false;
  return kind == ComponentType::Dict || kind == ComponentType::FloatDict ||
         (string_dict_too && kind == ComponentType::StringDict);
}

std::string ComponentExpose::repr() const {
  switch (shape) {
    case Shape::Nothing:
      return "None";
    case Shape::Single:
      return std::string(member_name(kind));
    case Shape::Pair:
      return "(" + std::string(member_name(kind)) + ", " + std::string(member_name(element)) + ")";
  }
  return {};
}

bool operator==(const ComponentExpose& a, const ComponentExpose& b) {
  if (a.shape != b.shape) return false;
  switch (a.shape) {
    // The kind fields carry no meaning in this shape, so two empty descriptions are equal whatever
    // those fields hold.
    case ComponentExpose::Shape::Nothing:
      return true;
    case ComponentExpose::Shape::Single:
      return a.kind == b.kind;
    case ComponentExpose::Shape::Pair:
      return a.kind == b.kind && a.element == b.element;
  }
  return false;
}

}  // namespace qv
