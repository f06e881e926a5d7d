// `engine`: the platform layer as condition texts and project code reach
// it: the frame clock, key names and the held keys, the mouse and the
// first joystick, the window's size, the clamped sub-rectangle rule, the named
// raw keys and the blend flags, and the frame loop's own steps (starting and
// stopping the platform, the window, the frame's events); surfaces and raw
// events in surface_views.cpp. Each call goes through the platform layer's
// own functions (src/engine/platform), which read its state now.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "engine/game/game_state.h"
#include "engine/platform/blend.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/joystick.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"
#include "engine/platform/window.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

py::tuple size_answer(engine::Size size) { return py::make_tuple(size.w, size.h); }

void bind_clock(py::module_& m) {
  m.def("update_time", &engine::update_time);
  m.def("get_time", [] { return game().get_time(); });
  m.def("get_last_time", &engine::get_last_time);
  m.def("get_true_time", &engine::get_true_time);
  m.def("get_delta", &engine::get_delta);
  py::class_<engine::Clock>(m, "Clock", "Frame pacing: tick() waits out the rest of a frame.")
      .def(py::init<>())
      .def("tick", &engine::Clock::tick);
}

// Starting and stopping the platform, the window and the frame's events:
// the frame loop's own steps, offered as the platform layer defines them.
void bind_life(py::module_& m) {
  m.def("init", &engine::init);
  m.def("simple_init", &engine::simple_init);
  m.def("terminate", &engine::terminate, py::arg("crash") = false);
  m.def("build_display", [](const py::handle& size) {
    const auto [w, h] = size.cast<std::pair<int, int>>();
    engine::build_display({w, h});
  });
  m.def("push_display", [](const Surface& surface, const py::handle& size) {
    const auto [w, h] = size.cast<std::pair<int, int>>();
    engine::push_display(surface, {w, h});
  });
  m.def("update_display", &engine::update_display);
  m.def("remove_display", &engine::remove_display);
  m.def("get_events", &engine::get_events);
}

void bind_input(py::module_& m) {
  m.def("get_key_name", &engine::get_key_name);
  m.def("get_pressed", &engine::get_pressed);
  m.def("joystick_avail", &engine::joystick_avail);
  py::class_<engine::Joystick>(m, "Joystick", "The first joystick: buttons, hats and axes.")
      .def("get_name", &engine::Joystick::get_name)
      .def("get_init", &engine::Joystick::get_init)
      .def("init", &engine::Joystick::init)
      .def("get_numbuttons", &engine::Joystick::get_numbuttons)
      .def("get_numhats", &engine::Joystick::get_numhats)
      .def("get_numaxes", &engine::Joystick::get_numaxes)
      .def("get_button", &engine::Joystick::get_button)
      .def("get_hat",
           [](const engine::Joystick& joystick, int index) {
             const Point hat = joystick.get_hat(index);
             return py::make_tuple(hat.x, hat.y);
           })
      .def("get_axis", &engine::Joystick::get_axis);
  m.def("get_joystick", &engine::get_joystick);
  m.def("get_mouse_pos", [] {
    const Point pos = engine::get_mouse_pos();
    return py::make_tuple(pos.x, pos.y);
  });
  m.def("get_mouse_focus", &engine::get_mouse_focus);
  py::dict keys;
  for (const auto& [name, code] : engine::key_map()) keys[py::str(name)] = code;
  m.attr("key_map") = keys;
}

void bind_window(py::module_& m) {
  m.def(
      "get_screensize", [](bool init) { return size_answer(engine::get_screensize(init)); }, py::arg("init") = false);
  m.def("get_screen_size", [] { return size_answer(engine::get_screen_size()); });
  m.def("bound_subsurface", [](const py::handle& size, const py::handle& rect) {
    const auto s = size.cast<std::pair<int, int>>();
    const auto r = rect.cast<std::tuple<int, int, int, int>>();
    const engine::Rect out = engine::bound_subsurface(
        {s.first, s.second}, {std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r)});
    return py::make_tuple(out.x, out.y, out.w, out.h);
  });
  m.attr("SYSTEM_FONT_SIZE") = engine::SYSTEM_FONT_SIZE;
}

void bind_blend_flags(py::module_& m) {
  m.attr("BLEND_RGB_ADD") = static_cast<int>(engine::BLEND_RGB_ADD);
  m.attr("BLEND_RGB_SUB") = static_cast<int>(engine::BLEND_RGB_SUB);
  m.attr("BLEND_RGB_MULT") = static_cast<int>(engine::BLEND_RGB_MULT);
  m.attr("BLEND_RGBA_ADD") = static_cast<int>(engine::BLEND_RGBA_ADD);
  m.attr("BLEND_RGBA_SUB") = static_cast<int>(engine::BLEND_RGBA_SUB);
  m.attr("BLEND_RGBA_MULT") = static_cast<int>(engine::BLEND_RGBA_MULT);
}

}  // namespace

void bind_platform_module(py::module_& parent) {
  py::module_ m = parent.def_submodule("engine", "The platform layer.");
  bind_clock(m);
  bind_life(m);
  bind_input(m);
  bind_window(m);
  bind_blend_flags(m);
  bind_surface_operations(m);
}

}  // namespace qv::python
