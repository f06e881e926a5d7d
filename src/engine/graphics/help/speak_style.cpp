/*
 * Merges, saves and restores text box styles through one table that pairs each optional field's
 * saved name with its member pointer. Merging walks the table and copies set fields, while saving
 * and restoring walk it with to_value and from_value, whose overloads are picked by the field's
 * type. The nid and the flags are not in the table, so each operation treats them by hand.
 */
#include "engine/graphics/help/speak_style.h"

#include <tuple>

namespace qv {

namespace {

// The optional fields in save order, each with its saved name.
constexpr auto optional_fields() {
  // A new optional field must be listed here, or update, as_dict, save and restore pass over it.
  // The names are the keys of saved data: after a rename, restore no longer finds values stored
  // under the old one.
  return std::tuple{std::pair{"speaker", &SpeakStyle::speaker},
                    std::pair{"position", &SpeakStyle::position},
                    std::pair{"width", &SpeakStyle::width},
                    std::pair{"speed", &SpeakStyle::speed},
                    std::pair{"font_color", &SpeakStyle::font_color},
                    std::pair{"font_type", &SpeakStyle::font_type},
                    std::pair{"background", &SpeakStyle::background},
                    std::pair{"num_lines", &SpeakStyle::num_lines},
                    std::pair{"draw_cursor", &SpeakStyle::draw_cursor},
                    std::pair{"message_tail", &SpeakStyle::message_tail},
                    std::pair{"transparency", &SpeakStyle::transparency},
                    std::pair{"name_tag_bg", &SpeakStyle::name_tag_bg},
                    std::pair{"boop_sound", &SpeakStyle::boop_sound}};
}

// Calls fn once per table entry, in order. The member pointers differ in type, so fn has to be a
// generic callable.
template <typename Fn>
void for_each_optional_field(Fn&& fn) {
  std::apply([&](const auto&... field) { (fn(field.first, field.second), ...); }, optional_fields());
}

Value to_value(const std::string& s) { return Value(s); }
Value to_value(int i) { return Value(i); }
Value to_value(double d) { return Value(d); }
Value to_value(bool b) { return Value(b); }
// A name becomes text and a point a pair such as (8, 16); from_value tells the two apart by that
// shape.
Value to_value(const BoxPosition& p) {
  if (const auto* name = std::get_if<std::string>(&p)) return Value(*name);
  const Point& point = std::get<Point>(p);
  return Value::tuple({Value(point.x), Value(point.y)});
}

// Reads a saved value into the field's type; false when it does not fit.
bool from_value(const Value& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.as_string();
  return true;
}
bool from_value(const Value& v, int& out) {
  if (!v.is_number()) return false;
  // A fraction is cut toward zero: 7.9 is read as 7.
  out = v.is_int() ? static_cast<int>(v.as_int()) : static_cast<int>(v.as_float());
  return true;
}
bool from_value(const Value& v, double& out) {
  if (!v.is_number()) return false;
  // Whole numbers are accepted too, so a speed stored as 1 reads as 1.0.
  out = v.is_int() ? static_cast<double>(v.as_int()) : v.as_float();
  return true;
}
bool from_value(const Value& v, bool& out) {
  if (!v.is_bool()) return false;
  out = v.as_bool();
  return true;
}
bool from_value(const Value& v, BoxPosition& out) {
  if (v.is_string()) {
    out = v.as_string();
    return true;
  }
  // Both items are checked before the reads below, whose results can therefore be ignored.
  if (v.is_sequence() && v.items().size() == 2 && v.items()[0].is_number() && v.items()[1].is_number()) {
    int x = 0, y = 0;
    from_value(v.items()[0], x);
    from_value(v.items()[1], y);
    out = Point{x, y};
    return true;
  }
  return false;
}

// Only nothing and "" count as empty; 0 and false are real values, so a stored draw_cursor of
// false is restored.
bool is_empty(const Value& v) { return v.is_none() || (v.is_string() && v.as_string().empty()); }

}  // namespace

SpeakStyle SpeakStyle::update(const SpeakStyle& other) const {
  SpeakStyle merged = copy();
  for_each_optional_field([&](const char*, auto member) {
    // Tests whether the field is set, not its value: a 0 or false in other still overwrites.
    if (other.*member) merged.*member = other.*member;
  });
  merged.flags.insert(other.flags.begin(), other.flags.end());
  return merged;
}

SpeakStyle SpeakStyle::copy() const {
  SpeakStyle out = *this;
  out.nid.clear();
  return out;
}

Value SpeakStyle::fields_as_value(bool with_unset) const {
  Value out = Value::dict();
  if (with_unset) out.set_item(Value("nid"), Value(nid));
  for_each_optional_field([&](const char* name, auto member) {
    const auto& field = this->*member;
    // save keeps the key of an unset field with an empty Value, which restore skips; as_dict
    // leaves the key out, so the box's default applies.
    if (field || with_unset) out.set_item(Value(name), field ? to_value(*field) : Value());
  });
  Value saved_flags = Value::set();
  // The std::set yields flags sorted and without duplicates, so equal styles are written in the
  // same order.
  for (const std::string& flag : flags) saved_flags.items().push_back(Value(flag));
  out.set_item(Value("flags"), std::move(saved_flags));
  return out;
}

Value SpeakStyle::as_dict() const { return fields_as_value(false); }

Value SpeakStyle::save() const { return fields_as_value(true); }

SpeakStyle SpeakStyle::restore(const Value& saved) {
  SpeakStyle style;
  if (!saved.is_dict()) return style;
  if (const Value* nid = saved.find_text("nid"); nid && nid->is_string()) style.nid = nid->as_string();
  for_each_optional_field([&](const char* name, auto member) {
    const Value* stored = saved.find_text(name);
    // Leaves only this field unset; the walk goes on with the next one.
    if (!stored || is_empty(*stored)) return;
    // The field's own type selects the from_value overload. Reading into a temporary keeps the
    // field unset when the stored value does not fit.
    typename std::remove_reference_t<decltype(style.*member)>::value_type read{};
    if (from_value(*stored, read)) style.*member = std::move(read);
  });
  if (const Value* stored = saved.find_text("flags"); stored && stored->is_sequence())
    for (const Value& flag : stored->items())
      if (flag.is_string()) style.flags.insert(flag.as_string());
  return style;
}

// Speaker, position, width, font_color, message_tail and boop_sound stay unset, so these are left
// to the box or to a style merged over this one.
SpeakStyle default_help_style() {
  SpeakStyle style;
  style.nid = kDefaultHelpStyle;
  style.speed = 0.5;
  style.font_type = "convo";
  style.background = "None";
  style.draw_cursor = false;
  style.num_lines = 8;
  style.name_tag_bg = "name_tag";
  style.transparency = 0.05;
  return style;
}

}  // namespace qv
