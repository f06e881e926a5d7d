// `utils`: the engine's maths, geometry, colour and text helpers as
// condition texts and project code call them. Every function is the
// engine's own (src/utilities); this file only converts arguments and
// answers.
//
// Positions and vectors are pairs: a pair of whole numbers stays whole
// (tile arithmetic), a pair holding a fraction is computed in fractions.
// A helper that refuses its text raises ValueError with the engine's
// message.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"
#include "utilities/build_info.h"
#include "utilities/color_utils.h"
#include "utilities/errors.h"
#include "utilities/geometry.h"
#include "utilities/math_utils.h"
#include "utilities/strhash.h"
#include "utilities/text_utils.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// --- Pairs ---

bool is_pair(const py::handle& object) {
  // Text is a sequence to Python too, so without the string test "ab" would count as a pair. Two
  // is a minimum here, not an exact length.
  return py::isinstance<py::sequence>(object) && !py::isinstance<py::str>(object) && py::len(object) >= 2;
}

// A pair of whole numbers (bool excluded).
bool is_whole_pair(const py::handle& object) {
  // In Python bool is a subclass of int, so True would pass the integer test; the second test
  // sends (True, 2) to the fraction form instead. The is_pair check must come first, because the
  // loop reads elements 0 and 1.
  if (!is_pair(object)) return false;
  const py::sequence seq = py::reinterpret_borrow<py::sequence>(object);
  for (int i = 0; i < 2; ++i)
    if (!py::isinstance<py::int_>(seq[i]) || py::isinstance<py::bool_>(seq[i])) return false;
  return true;
}

// Whole numbers are accepted and widened to double; elements after the second are ignored.
Vec2 vec_of(const py::handle& object) {
  if (!is_pair(object)) throw py::value_error("a position or vector is a pair (x, y)");
  const py::sequence seq = py::reinterpret_borrow<py::sequence>(object);
  return {seq[0].cast<double>(), seq[1].cast<double>()};
}

// Refuses fractions instead of rounding them, so tile functions never work on a silently shifted
// tile.
Pos pos_of(const py::handle& object) {
  if (!is_whole_pair(object)) throw py::value_error("a tile position is a pair of whole numbers (x, y)");
  // The optional holds a value here, because None has already failed is_whole_pair. The conversion
  // also insists on exactly two elements, which is_pair does not.
  return *position_from_python(object);
}

// The C++ type selects the overload, so whichever branch computed a result also decides whether
// Python sees ints or floats.
py::object pair(Pos p) { return py::make_tuple(p.x, p.y); }
py::object pair(Vec2 v) { return py::make_tuple(v.x, v.y); }
py::object pair(Color3 c) { return py::make_tuple(c.r, c.g, c.b); }

// Applies the whole-number form when every argument is a whole pair, else
// the fraction form.
template <typename WholeFn, typename FractionFn>
py::object elementwise(const std::vector<py::handle>& args, WholeFn&& whole, FractionFn&& fraction) {
  // One argument that is not whole moves the entire call to doubles: with (1, 2) and (0.5, 0),
  // both become Vec2 before the fraction form runs. The handles only borrow their objects, so the
  // caller must keep the arguments alive during the call.
  bool all_whole = true;
  for (const py::handle& arg : args) all_whole = all_whole && is_whole_pair(arg);
  if (all_whole) {
    std::vector<Pos> points;
    for (const py::handle& arg : args) points.push_back(pos_of(arg));
    // The two callables may return different types; casting each in its own branch lets whole
    // results stay ints in Python.
    return py::cast(whole(points));
  }
  std::vector<Vec2> vectors;
  for (const py::handle& arg : args) vectors.push_back(vec_of(arg));
  return py::cast(fraction(vectors));
}

// Takes any iterable, not just sequences; an element that cannot become a double raises from the
// cast.
std::vector<double> numbers_of(const py::handle& object) {
  std::vector<double> out;
  for (const py::handle item : object) out.push_back(item.cast<double>());
  return out;
}

// Elements are always floats, even when the inputs were whole numbers.
py::tuple tuple_of(const std::vector<double>& values) {
  py::tuple out(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = py::float_(values[i]);
  return out;
}

// One bad entry raises ValueError for the whole list; nothing is skipped.
std::vector<Pos> positions_of(const py::handle& list) {
  std::vector<Pos> out;
  for (const py::handle item : list) out.push_back(pos_of(item));
  return out;
}

py::list positions_answer(const std::vector<Pos>& tiles) {
  py::list out;
  for (const Pos tile : tiles) out.append(pair(tile));
  return out;
}

// The size is counted in UTF-8 bytes, so a character outside ASCII, which takes two or more, is
// refused as well.
char bracket_of(const std::string& text) {
  if (text.size() != 1) throw py::value_error("a bracket is a single character");
  return text.front();
}

// A Python int from the 128-bit hash.
py::object big_int(uint128 n) {
  // The value is passed as hexadecimal text because 128 bits exceed the widest standard C integer
  // that Python's API takes.
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex(32, '0');
  // Fills from the right, four bits per digit, and 32 digits cover all 128 bits. For 0x1f, index
  // 31 gets 'f', index 30 gets '1', and the rest become '0'.
  for (int i = 31; i >= 0; --i, n >>= 4) hex[static_cast<std::size_t>(i)] = digits[static_cast<int>(n & 0xF)];
  // PyLong_FromString returns a new reference, so it is stolen; borrowing would add a count that
  // nobody releases.
  return py::reinterpret_steal<py::object>(PyLong_FromString(hex.c_str(), nullptr, 16));
}

// is_int / is_float on any Python value: values the engine cannot read fail.
template <typename Test>
bool number_test(const py::handle& object, Test&& test) {
  // The conversion sits inside the try along with the test, so a Python object with no engine
  // counterpart answers False. Only invalid_argument is absorbed; other exceptions still reach the
  // script.
  try {
    return test(to_value(object));
  } catch (const std::invalid_argument&) {
    return false;
  }
}

void bind_curves(py::module_& m) {
  m.def("clamp", [](const py::object& i, const py::object& a, const py::object& b) -> py::object {
    // The integer form needs all three arguments to be ints. A single float, as in clamp(5, 0,
    // 3.0), makes the answer a float. Bools count as ints here, unlike in is_whole_pair, and an
    // int too large for 64 bits fails the cast.
    if (py::isinstance<py::int_>(i) && py::isinstance<py::int_>(a) && py::isinstance<py::int_>(b))
      return py::int_(clamp<std::int64_t>(i.cast<std::int64_t>(), a.cast<std::int64_t>(), b.cast<std::int64_t>()));
    return py::float_(clamp<double>(i.cast<double>(), a.cast<double>(), b.cast<double>()));
  });
  m.def("sign", [](double n) { return sign(n); });
  m.def("frames_to_ms", &frames_to_ms);
  m.def("frames2ms", &frames2ms);
  m.def("lerp", &lerp);
  // The default is spelled out because a C++ default argument is not part of the function pointer;
  // without it Python callers would have to pass skew.
  m.def("log_interp", &log_interp, py::arg("a"), py::arg("b"), py::arg("t"), py::arg("skew") = 10.0);
  m.def("cubic_easing", &cubic_easing);
  // The tuple variants share one route: numbers_of reads any iterable, the engine computes on
  // doubles, and tuple_of hands back a tuple of floats.
  m.def("tlerp", [](const py::handle& a, const py::handle& b, double t) {
    return tuple_of(tlerp(numbers_of(a), numbers_of(b), t));
  });
  m.def(
      "tlog_interp",
      [](const py::handle& a, const py::handle& b, double t, double skew) {
        return tuple_of(tlog_interp(numbers_of(a), numbers_of(b), t, skew));
      },
      py::arg("a"), py::arg("b"), py::arg("t"), py::arg("skew") = 10.0);
  m.def("tcubic_easing", [](const py::handle& a, const py::handle& b, double t) {
    return tuple_of(tcubic_easing(numbers_of(a), numbers_of(b), t));
  });
  m.def("model_wave", &model_wave);
  m.def("process_terms", &process_terms);
  m.def("linspace", &linspace, py::arg("start"), py::arg("stop"), py::arg("num"), py::arg("endpoint") = true);
  m.def("float_eq", &float_eq);
}

void bind_vectors(py::module_& m) {
  // This one always computes in doubles, while calculate_distance below keeps whole pairs whole.
  m.def("distance", [](const py::handle& a, const py::handle& b) { return distance(vec_of(a), vec_of(b)); });
  m.def("calculate_distance", [](const py::handle& a, const py::handle& b) {
    // The generic lambdas are instantiated for the vector type each branch supplies, so overload
    // resolution picks the matching engine function.
    return elementwise(
        {a, b}, [](const auto& p) { return calculate_distance(p[0], p[1]); },
        [](const auto& v) { return calculate_distance(v[0], v[1]); });
  });
  m.def("dot_product", [](const py::handle& a, const py::handle& b) { return dot_product(vec_of(a), vec_of(b)); });
  m.def("tuple_add", [](const py::handle& a, const py::handle& b, const py::args& more) {
    // Two pairs are required and further ones are optional. All go into one list so that
    // elementwise judges them together: a fraction in the last pair affects the whole sum.
    std::vector<py::handle> args{a, b};
    for (const py::handle extra : more) args.push_back(extra);
    return elementwise(
        args,
        [](const std::vector<Pos>& p) {
          // Folds from the left: three pairs give tuple_add(tuple_add(p[0], p[1]), p[2]). Starting
          // at p[0] is possible because a and b are always present.
          Pos sum = p[0];
          for (std::size_t i = 1; i < p.size(); ++i) sum = tuple_add(sum, p[i]);
          // A std::pair is returned because elementwise casts the result, and pybind11 turns a
          // std::pair into a Python tuple.
          return std::pair(sum.x, sum.y);
        },
        [](const std::vector<Vec2>& v) {
          Vec2 sum = v[0];
          for (std::size_t i = 1; i < v.size(); ++i) sum = tuple_add(sum, v[i]);
          return std::pair(sum.x, sum.y);
        });
  });
  // Defines a two-argument function with a whole and a fraction form. Both callables are captured
  // by value since the bound function outlives this helper; the module reference is used only
  // while binding. The inner lambdas may capture by reference, as elementwise runs them at once.
  const auto binary = [&m](const char* name, auto whole, auto fraction) {
    m.def(name, [whole, fraction](const py::handle& a, const py::handle& b) {
      return elementwise(
          {a, b},
          [&](const std::vector<Pos>& p) {
            const Pos r = whole(p[0], p[1]);
            return std::pair(r.x, r.y);
          },
          [&](const std::vector<Vec2>& v) {
            const Vec2 r = fraction(v[0], v[1]);
            return std::pair(r.x, r.y);
          });
    });
  };
  // The wrapping lambdas name the argument types and thereby choose between the engine's
  // overloads, which a bare function name could not do.
  binary("tuple_sub", [](Pos a, Pos b) { return tuple_sub(a, b); }, [](Vec2 a, Vec2 b) { return tuple_sub(a, b); });
  binary("tmax", [](Pos a, Pos b) { return tmax(a, b); }, [](Vec2 a, Vec2 b) { return tmax(a, b); });
  // The second argument is a single number, so elementwise does not fit. Multiplying (2, 3) by the
  // int 2 takes the whole form, by 2.0 the fraction form.
  m.def("tmult", [](const py::handle& a, const py::object& b) {
    if (is_whole_pair(a) && py::isinstance<py::int_>(b)) return pair(tmult(pos_of(a), b.cast<int>()));
    return pair(tmult(vec_of(a), b.cast<double>()));
  });
  m.def("tclamp", [](const py::handle& a, const py::handle& lower, const py::handle& upper) {
    // All three pairs must be whole; one fractional bound makes the result fractional even if the
    // position itself is whole.
    if (is_whole_pair(a) && is_whole_pair(lower) && is_whole_pair(upper))
      return pair(tclamp(pos_of(a), pos_of(lower), pos_of(upper)));
    return pair(tclamp(vec_of(a), vec_of(lower), vec_of(upper)));
  });
  m.def("magnitude", [](const py::handle& a) { return magnitude(vec_of(a)); });
  m.def("normalize", [](const py::handle& a) { return pair(normalize(vec_of(a))); });
  m.def("round_pos", [](const py::handle& a) { return pair(round_pos(vec_of(a))); });
  m.def("diff_to_floor", &diff_to_floor);
  m.def("diff_to_ceil", &diff_to_ceil);
  m.def(
      "average_pos",
      [](const py::handle& pos_list, bool as_int) {
        std::vector<Vec2> points;
        for (const py::handle item : pos_list) points.push_back(vec_of(item));
        // Checked before the engine is called, so an empty list gives a ValueError and average_pos
        // never has to form a mean of no points.
        if (points.empty()) throw py::value_error("average_pos needs at least one position");
        const Vec2 mean = average_pos(points);
        // The mean is taken in doubles first and rounded only at the end. Both arms go through
        // pair and so share the type py::object, which the conditional needs.
        return as_int ? pair(round_pos(mean)) : pair(mean);
      },
      py::arg("pos_list"), py::arg("as_int") = false);
  // The whole list is built before returning, so its cost grows with width times height even if
  // the script stops early.
  m.def("itergrid", [](int width, int height) { return positions_answer(itergrid(width, height)); });
  m.def("raytrace", [](const py::handle& a, const py::handle& b) { return positions_answer(raytrace(pos_of(a), pos_of(b))); });
  m.def(
      "distance_from_line",
      [](const py::handle& p1, const py::handle& p2, const py::handle& q, bool strict) {
        // The default, strict=True, measures to the segment between p1 and p2; False treats them
        // as two points on an endless line.
        return distance_from_line(vec_of(p1), vec_of(p2), vec_of(q),
                                  strict ? LineExtent::Segment : LineExtent::Infinite);
      },
      py::arg("p1"), py::arg("p2"), py::arg("q"), py::arg("strict") = true);
  m.def("farthest_away_pos", [](const py::handle& pos, const py::handle& valid_moves, const py::handle& enemy_pos) {
    // The engine's answer is optional, so a script must be ready for None.
    return position_to_python(farthest_away_pos(pos_of(pos), positions_of(valid_moves), positions_of(enemy_pos)));
  });
  m.def("smart_farthest_away_pos",
        [](const py::handle& position, const py::handle& valid_moves, const py::handle& enemy_pos) {
          // Here each enemy entry is itself a pair of a tile and a number, such as ((3, 4), 5),
          // not a bare position as in farthest_away_pos. The tile must be whole; the number may be
          // a fraction.
          std::vector<std::pair<Pos, double>> enemies;
          for (const py::handle entry : enemy_pos) {
            const py::sequence item = py::reinterpret_borrow<py::sequence>(entry);
            enemies.emplace_back(pos_of(item[0]), item[1].cast<double>());
          }
          return position_to_python(smart_farthest_away_pos(pos_of(position), positions_of(valid_moves), enemies));
        });
  // The list makes a round trip through Value, so it may contain only what to_value can convert,
  // and the result is a new object.
  m.def("flatten_list", [](const py::handle& list) { return to_python(flatten_list(to_value(list))); });
}

void bind_colours(py::module_& m) {
  m.def("strhash", [](const std::string& s) { return big_int(strhash(s)); });
  m.def("hash_to_color", [](std::int64_t h) { return pair(hash_to_color(h)); });
  m.def("color_to_hex", [](const py::handle& c) {
    // Three channels are the minimum and further ones, such as an alpha, are ignored. Each cast
    // refuses a number outside 0 to 255 instead of wrapping it.
    const py::sequence seq = py::reinterpret_borrow<py::sequence>(c);
    if (py::len(seq) < 3) throw py::value_error("a colour has three channels");
    return color_to_hex(Color3{seq[0].cast<std::uint8_t>(), seq[1].cast<std::uint8_t>(), seq[2].cast<std::uint8_t>()});
  });
  m.def("hex_to_color", [](const std::string& s) { return pair(hex_to_color(s)); });
  m.def("hsv2rgb", [](double h, double s, double v) { return pair(hsv2rgb(h, s, v)); });
  m.def("rgb2hsv", [](double r, double g, double b) {
    const HsvColor hsv = rgb2hsv(r, g, b);
    return py::make_tuple(hsv.h, hsv.s, hsv.v);
  });
}

// Called once for utils and once for str_utils, so a function added here appears in both modules.
void bind_texts(py::module_& m) {
  m.attr("RAW_NEWLINE") = std::string(RAW_NEWLINE);
  m.attr("SHIFT_NEWLINE") = std::string(SHIFT_NEWLINE);
  m.def("is_int", [](const py::handle& s) { return number_test(s, [](const Value& v) { return is_int(v); }); });
  m.def("is_float", [](const py::handle& s) { return number_test(s, [](const Value& v) { return is_float(v); }); });
  m.def("intify", [](const std::string& s) { return intify(s); });
  // The optional parameter lets scripts pass None. The string_view given to the engine points into
  // s, which lives until the lambda returns, so the list is complete before the text goes away.
  m.def("skill_parser", [](std::optional<std::string> s) {
    py::list out;
    for (const auto& [number, text] : skill_parser(s ? std::optional<std::string_view>(*s) : std::nullopt))
      out.append(py::make_tuple(number, text));
    return out;
  });
  m.def("find_last_number", [](const std::string& s) { return find_last_number(s); });
  m.def("get_prefix", [](const std::string& s) { return get_prefix(s); });
  m.def(
      "get_next_name",
      [](const std::string& name, const std::vector<std::string>& names, const std::string& infix) {
        return get_next_name(name, names, infix);
      },
      py::arg("name"), py::arg("names"), py::arg("infix") = "_");
  m.def("get_next_int",
        [](const std::string& name, const std::vector<std::string>& names) { return get_next_int(name, names); });
  m.def("get_next_generic_nid", [](const std::string& name, const std::vector<std::string>& names) {
    return get_next_generic_nid(name, names);
  });
  m.def("camel_case", [](const std::string& s) { return camel_case(s); });
  m.def("ignore_numbers", [](const std::string& s) { return ignore_numbers(s); });
  m.def("camel_to_snake", [](const std::string& s) { return camel_to_snake(s); });
  m.def("snake_to_readable", [](const std::string& s) { return snake_to_readable(s); });
  m.def("remove_prefix", [](const std::string& text, const std::string& prefix) { return remove_prefix(text, prefix); });
  m.def("convert_raw_text_newlines", [](const std::string& s) { return convert_raw_text_newlines(s); });
  m.def("mirror_bracket", [](const std::string& c) {
    // Text that is not exactly one byte long comes back unchanged; the matching functions below
    // raise ValueError for it through bracket_of.
    return c.size() == 1 ? std::string(1, mirror_bracket(c.front())) : c;
  });
  m.def("matched_expr", [](const std::string& s, const std::string& opener, const std::string& closer) {
    return matched_expr(s, bracket_of(opener), bracket_of(closer));
  });
  m.def("matched_block_expr", [](const std::string& s, const std::string& opener, const std::string& closer) {
    return matched_block_expr(s, bracket_of(opener), bracket_of(closer));
  });
  m.def("nested_expr", [](const std::string& s, const std::string& opener, const std::string& closer) {
    return to_python(nested_expr(s, bracket_of(opener), bracket_of(closer)));
  });
  m.def("remove_all_matched", [](const std::string& s, const std::string& opener, const std::string& closer) {
    return remove_all_matched(s, bracket_of(opener), bracket_of(closer));
  });
  m.def("split_expr_on_comma", [](const std::string& s) {
    const auto [before, after] = split_expr_on_comma(s);
    // None as the second element says that there was no second part, which a script can tell apart
    // from an empty one. Both arms are wrapped in py::object to give the conditional one type.
    return py::make_tuple(before, after ? py::object(py::str(*after)) : py::object(py::none()));
  });
  m.def("is_editor_engine_built_version", &is_editor_engine_built_version);
}

}  // namespace

void register_value_error_translator() {
  // An exception of another type leaves the lambda, and pybind11 then offers it to the next
  // translator. The null test is needed because rethrowing an empty exception_ptr is undefined.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const ValueError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
}

void bind_utils_module(py::module_& parent) {
  py::module_ m = parent.def_submodule("utils", "Maths, geometry, colour and text helpers.");
  bind_curves(m);
  bind_vectors(m);
  bind_colours(m);
  bind_texts(m);
}

void bind_str_utils_module(py::module_& parent) {
  py::module_ m = parent.def_submodule("str_utils", "Text helpers: number tests, new names, cases, brackets.");
  bind_texts(m);
}

}  // namespace qv::python
