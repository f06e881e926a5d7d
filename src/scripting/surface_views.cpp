// The platform layer's pictures and this frame's raw events inside
// `engine`: the `Surface` view (size, pixels, alpha, colour key), every
// surface operation (making, copying, views, blits and fills with the blend
// flags, alpha and keys, lines, flips, scaling, rotation, pixel arrays,
// image files, raw bytes), the system message writer, the window's caption
// and icon, and `engine.events`, read at each access. Each call is the
// platform layer's own function; colours are (r, g, b) or (r, g, b, a),
// sizes (w, h), rectangles (x, y, w, h).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/events.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"
#include "engine/platform/window.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

using engine::Color;
using engine::Rect;
using engine::Size;

// Channels outside 0 to 255 are clamped, and a missing alpha means opaque: (300, -5, 128) becomes
// (255, 0, 128, 255). Any other number of channels raises ValueError. Floats fail the cast to int.
Color colour_of(const py::handle& object) {
  const auto channels = object.cast<std::vector<int>>();
  if (channels.size() != 3 && channels.size() != 4) throw py::value_error("a colour is (r, g, b) or (r, g, b, a)");
  const auto channel = [&](std::size_t i) { return static_cast<std::uint8_t>(std::clamp(channels[i], 0, 255)); };
  return {channel(0), channel(1), channel(2), channels.size() == 4 ? channel(3) : std::uint8_t{255}};
}
// The answer has four channels even for a colour given with three, so scripts should not compare
// it with an (r, g, b) tuple. It can be passed back through colour_of unchanged.
py::tuple colour_answer(Color c) { return py::make_tuple(c.r, c.g, c.b, c.a); }

// Needs exactly two integers. Anything else fails the cast, which pybind11 raises in Python as
// RuntimeError, so scripts must round computed sizes themselves.
Size size_of(const py::handle& object) {
  const auto [w, h] = object.cast<std::pair<int, int>>();
  return {w, h};
}
Point point_of(const py::handle& object) {
  const auto [x, y] = object.cast<std::pair<int, int>>();
  return {x, y};
}
// None stands for no rectangle and becomes an empty optional, leaving the platform function to
// decide what that covers.
std::optional<Rect> area_of(const py::handle& object) {
  if (object.is_none()) return std::nullopt;
  const auto [x, y, w, h] = object.cast<std::tuple<int, int, int, int>>();
  return Rect{x, y, w, h};
}

// These texts are what scripts compare `type` with, so renaming one breaks project code. The
// switch has no default label, which lets the compiler warn when a new kind is not handled.
const char* kind_name(engine::EventKind kind) {
  switch (kind) {
    case engine::EventKind::QUIT: return "QUIT";
    case engine::EventKind::KEYDOWN: return "KEYDOWN";
    case engine::EventKind::KEYUP: return "KEYUP";
    case engine::EventKind::MOUSEBUTTONDOWN: return "MOUSEBUTTONDOWN";
    case engine::EventKind::MOUSEBUTTONUP: return "MOUSEBUTTONUP";
    case engine::EventKind::MOUSEMOTION: return "MOUSEMOTION";
    case engine::EventKind::MUSIC_END: return "MUSIC_END";
  }
  return "";
}

// This frame's raw events as read-only records: `type`, then the fields
// its kind carries.
py::list events_answer() {
  // SimpleNamespace turns the fields into attributes, so scripts write event.key and not
  // event["key"]. The records hold copies, and changing one does not reach the engine's events.
  const py::object record = py::module_::import("types").attr("SimpleNamespace");
  py::list out;
  for (const engine::RawEvent& event : engine::events()) {
    py::dict fields;
    fields["type"] = kind_name(event.type);
    // The fallthroughs add up the fields: a key press has `unicode` and `key`, a release only
    // `key`; a mouse button has `button` and `pos`, a motion only `pos`. Reading a field the kind
    // lacks raises AttributeError, so scripts must test `type` first.
    switch (event.type) {
      case engine::EventKind::KEYDOWN:
        fields["unicode"] = event.unicode;
        [[fallthrough]];
      case engine::EventKind::KEYUP:
        fields["key"] = event.key;
        break;
      case engine::EventKind::MOUSEBUTTONDOWN:
      case engine::EventKind::MOUSEBUTTONUP:
        fields["button"] = event.button;
        [[fallthrough]];
      case engine::EventKind::MOUSEMOTION:
        fields["pos"] = py::make_tuple(event.pos.x, event.pos.y);
        break;
      case engine::EventKind::MUSIC_END:
        fields["channel_pair"] = event.channel_pair;
        break;
      case engine::EventKind::QUIT:
        break;
    }
    out.append(record(**fields));
  }
  return out;
}

void bind_surface_class(py::module_& m) {
  py::class_<Surface>(m, "Surface", "A picture of the platform layer.")
      .def("get_width", &Surface::get_width)
      .def("get_height", &Surface::get_height)
      .def("get_size", [](const Surface& s) { return py::make_tuple(s.get_width(), s.get_height()); })
      .def("get_at", [](const Surface& s, const py::handle& pos) {
        const Point p = point_of(pos);
        return colour_answer(s.get_at(p.x, p.y));
      })
      .def("set_at", [](Surface& s, const py::handle& pos, const py::handle& colour) {
        const Point p = point_of(pos);
        s.set_at(p.x, p.y, colour_of(colour));
      })
      .def("get_alpha", [](const Surface& s) -> std::optional<int> {
        // Tests whether an alpha is set, not its value, so an alpha of 0 is answered as 0 and only
        // a missing one as None.
        if (const auto alpha = s.get_alpha()) return int(*alpha);
        return std::nullopt;
      })
      .def("get_colorkey", [](const Surface& s) -> py::object {
        const auto key = s.get_colorkey();
        return key ? py::object(colour_answer(*key)) : py::object(py::none());
      })
      .def("has_per_pixel_alpha", &Surface::has_per_pixel_alpha);
  py::class_<engine::PixelArray>(m, "PixelArray", "Direct access to a surface's stored pixel words.")
      .def("get", &engine::PixelArray::get)
      .def("set", &engine::PixelArray::set)
      .def("replace", [](engine::PixelArray& array, const py::handle& old_colour, const py::handle& new_colour) {
        array.replace(colour_of(old_colour), colour_of(new_colour));
      })
      .def("close", &engine::PixelArray::close);
}

void bind_making(py::module_& m) {
  m.def(
      "create_surface",
      [](const py::handle& size, bool transparent) { return engine::create_surface(size_of(size), transparent); },
      py::arg("size"), py::arg("transparent") = false);
  m.def("create_simple_surface", [](const py::handle& size) { return engine::create_simple_surface(size_of(size)); });
  m.def("copy_surface", &engine::copy_surface);
  m.def("empty_surf", &engine::empty_surf);
  m.def("subsurface", [](const Surface& s, const py::handle& rect) { return engine::subsurface(s, *area_of(rect)); });
  m.def("flip_horiz", &engine::flip_horiz);
  m.def("flip_vert", &engine::flip_vert);
  m.def("transform_scale",
        [](const Surface& s, const py::handle& size) { return engine::transform_scale(s, size_of(size)); });
  m.def("transform_rotate", &engine::transform_rotate);
  m.def(
      "image_load",
      [](const std::string& file, bool convert, bool convert_alpha) {
        return engine::image_load(file, convert, convert_alpha);
      },
      py::arg("file"), py::arg("convert") = false, py::arg("convert_alpha") = false);
  m.def("save_surface", [](const Surface& s, const std::string& file) { engine::save_surface(s, file); });
  m.def("surf_to_raw", [](const Surface& s, const std::string& layout) {
    const std::vector<std::uint8_t> bytes = engine::surf_to_raw(s, layout);
    // The length is passed explicitly because pixel data may contain zero bytes, which would
    // otherwise end the text early.
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  });
  m.def("raw_to_surf", [](const py::bytes& raw, const py::handle& size, const std::string& layout) {
    // The std::string serves as a byte buffer that keeps its length, so zero bytes survive the
    // copy into the vector.
    const std::string text = raw;
    return engine::raw_to_surf(std::vector<std::uint8_t>(text.begin(), text.end()), size_of(size), layout);
  });
  m.def("make_pixel_array", &engine::make_pixel_array);
}

void bind_drawing(py::module_& m) {
  // `dest` is a reference to the surface inside the Python object, so the caller's own picture is
  // drawn on. The other drawing functions here that take a non-const Surface work the same way.
  m.def(
      "blit",
      [](Surface& dest, const Surface& source, const py::handle& pos, const py::handle& area, int blend) {
        engine::blit(dest, source, point_of(pos), area_of(area), blend);
      },
      py::arg("dest"), py::arg("source"), py::arg("pos") = py::make_tuple(0, 0), py::arg("area") = py::none(),
      py::arg("blend") = 0);
  m.def(
      "blit_center",
      [](Surface& dest, const Surface& source, const py::handle& pos, const py::handle& area, int blend) {
        engine::blit_center(dest, source, point_of(pos), area_of(area), blend);
      },
      py::arg("dest"), py::arg("source"), py::arg("pos") = py::make_tuple(120, 80), py::arg("area") = py::none(),
      py::arg("blend") = 0);
  m.def(
      "fill",
      [](Surface& s, const py::handle& colour, const py::handle& area, int blend) {
        engine::fill(s, colour_of(colour), area_of(area), blend);
      },
      py::arg("surface"), py::arg("colour"), py::arg("area") = py::none(), py::arg("blend") = 0);
  m.def(
      "set_alpha", [](Surface& s, std::optional<int> alpha, bool rle) { engine::set_alpha(s, alpha, rle); },
      py::arg("surface"), py::arg("alpha"), py::arg("rle") = false);
  // None must be caught before colour_of, which cannot convert it, and is passed on as an empty
  // key. set_alpha needs no such step, since pybind11 maps None to its optional<int>. Note that
  // `rle` defaults to true here and to false there.
  m.def(
      "set_colorkey",
      [](Surface& s, const py::handle& colour, bool rle) {
        engine::set_colorkey(s, colour.is_none() ? std::nullopt : std::optional<Color>(colour_of(colour)), rle);
      },
      py::arg("surface"), py::arg("colour"), py::arg("rle") = true);
  m.def(
      "draw_line",
      [](Surface& s, const py::handle& colour, const py::handle& start, const py::handle& end, int width) {
        engine::draw_line(s, colour_of(colour), point_of(start), point_of(end), width);
      },
      py::arg("surface"), py::arg("colour"), py::arg("start"), py::arg("end"), py::arg("width") = 1);
  // The lambda returns Surface by value, so Python receives an object of its own and not a
  // reference tied to the argument.
  m.def(
      "write_system_msg",
      [](Surface& s, const std::string& text) -> Surface { return engine::write_system_msg(s, text); });
  m.def("set_title", &engine::set_title);
  m.def("set_icon", &engine::set_icon);
}

}  // namespace

void bind_surface_operations(py::module_& engine_module) {
  // The classes are registered before the functions that use them, so the signatures pybind11
  // writes into the docstrings show their Python names and not the C++ ones.
  bind_surface_class(engine_module);
  bind_making(engine_module);
  bind_drawing(engine_module);
  // Python calls a module's `__getattr__` only after the normal look-up fails, so the names bound
  // above do not pass through here. `events` must therefore not be set as an attribute, or it
  // would stop being rebuilt at each access. A script that writes `from engine import events`
  // keeps the list of that moment. Other names must raise AttributeError, because hasattr and
  // getattr with a default depend on it.
  engine_module.def("__getattr__", [](const std::string& name) -> py::object {
    if (name == "events") return events_answer();
    throw py::attribute_error("module 'engine' has no attribute " + name);
  });
}

}  // namespace qv::python
