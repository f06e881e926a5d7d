// The presentation modules code-flavoured event scripts name: `background`
// (the panorama and still-picture backgrounds), `image_mods` (the image
// effects) and `dialog` (the typewriter text box, its shorthand converter
// and its states). Each call is the engine's own class or function; pictures
// are the `engine.Surface` view, colours (r, g, b) or (r, g, b, a).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/speak_style.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_background.h"
#include "engine/platform/surface.h"
#include "events/dialog/dialog.h"
#include "scripting/engine_module.h"
#include "scripting/presentation_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Needs at least three channels and ignores the rest, so a colour with alpha is accepted: (300,
// -5, 128, 40) becomes (255, 0, 128).
Color3 mod_colour3_of(const py::handle& object) {
  const auto channels = object.cast<std::vector<int>>();
  if (channels.size() < 3) throw py::value_error("a colour is (r, g, b)");
  // Clamping comes before the narrowing cast; without it 300 would wrap round to 44 instead of
  // stopping at 255.
  const auto channel = [&](std::size_t i) { return static_cast<std::uint8_t>(std::clamp(channels[i], 0, 255)); };
  return {channel(0), channel(1), channel(2)};
}

// Stricter about length than mod_colour3_of: exactly three or four channels, since a fourth one
// counts here.
engine::Color mod_colour4_of(const py::handle& object) {
  const auto channels = object.cast<std::vector<int>>();
  if (channels.size() != 3 && channels.size() != 4) throw py::value_error("a colour is (r, g, b) or (r, g, b, a)");
  const auto channel = [&](std::size_t i) { return static_cast<std::uint8_t>(std::clamp(channels[i], 0, 255)); };
  // A colour without alpha is fully opaque: (10, 20, 30) becomes (10, 20, 30, 255).
  return {channel(0), channel(1), channel(2), channels.size() == 4 ? channel(3) : std::uint8_t{255}};
}

// Accepts a dict of old colour to new colour, or any iterable of (old, new) pairs, and keeps the
// order in which Python yields them. An empty table gives an empty mapping; one malformed colour
// raises and no mapping is returned.
ColorMapping mod_mapping_of(const py::handle& table) {
  ColorMapping mapping;
  // Dicts need their own branch because iterating one yields its keys alone: for the key (255, 0,
  // 0) the pair loop below would take 255 as the old colour and fail to convert it.
  if (py::isinstance<py::dict>(table)) {
    for (const auto& [old_colour, new_colour] : table.cast<py::dict>())
      mapping.emplace_back(mod_colour4_of(old_colour), mod_colour4_of(new_colour));
    return mapping;
  }
  // Entries are read by index, so lists and tuples both serve as pairs.
  for (const py::handle pair : table) mapping.emplace_back(mod_colour4_of(pair[py::int_(0)]), mod_colour4_of(pair[py::int_(1)]));
  return mapping;
}

// Each entry is (colour, period, width, add) with exactly four elements, for example ((255, 0, 0),
// 500, 100, True). The list order is kept.
std::vector<FlickerTint> mod_tints_of(const py::handle& list) {
  std::vector<FlickerTint> tints;
  for (const py::handle entry : list) {
    // The colour stays a Python object in this cast so that mod_colour3_of can apply its own
    // length check and clamping to it.
    const auto [colour, period, width, add] = entry.cast<std::tuple<py::object, int, int, bool>>();
    const Color3 c = mod_colour3_of(colour);
    tints.push_back({{c.r, c.g, c.b}, period, width, add});
  }
  return tints;
}

// An in-place effect: changes the picture Python holds and gives it back.
template <typename Effect>
auto mod_in_place(Effect effect) {
  // Takes a py::object and not a Surface&, so the result is the same Python object the script
  // passed, and `f(image) is image` holds. The effect is captured by copy because the bound
  // function outlives this call.
  return [effect](py::object image) {
    effect(image.cast<Surface&>());
    return image;
  };
}

// PanoramaBackground has to be registered before ScrollingBackground, which names it as its base;
// pybind11 refuses a class whose base it does not know yet.
void bind_background(py::module_& m) {
  using FadeState = PanoramaBackground::FadeState;
  py::class_<PanoramaBackground>(m, "PanoramaBackground", "A panorama's frames as a full-screen backdrop.")
      .def(py::init([](const std::string& panorama, int speed, bool loop, bool autoscale) {
             // The background takes a share of the record, so the panorama stays alive while a
             // script holds the background, whatever the resource tables do. The null test must
             // precede the constructor: an unknown name raises ValueError and no background is
             // built without a record.
             std::shared_ptr<Panorama> record = resources().panoramas.get_shared(panorama);
             if (!record) throw py::value_error("no panorama " + panorama);
             return std::make_unique<PanoramaBackground>(std::move(record), speed, loop, autoscale);
           }),
           py::arg("panorama"), py::arg("speed") = 125, py::arg("loop") = true, py::arg("autoscale") = true)
      .def("update", &PanoramaBackground::update)
      .def("draw", &PanoramaBackground::draw, py::arg("surf"))
      .def("set_shake",
           [](PanoramaBackground& bg, const std::vector<std::pair<int, int>>& offsets, int duration) {
             // Python passes plain (x, y) pairs, which are rebuilt as engine points in the same
             // order. An empty list is passed on as an empty vector.
             std::vector<engine::Point> points;
             for (const auto& [x, y] : offsets) points.push_back({x, y});
             bg.set_shake(std::move(points), duration);
           },
           py::arg("offsets"), py::arg("duration") = 0)
      .def("reset_shake", &PanoramaBackground::reset_shake)
      .def("pause", &PanoramaBackground::pause, py::arg("at") = py::none())
      .def("unpause", &PanoramaBackground::unpause)
      .def("fade_in", &PanoramaBackground::fade_in, py::arg("time"))
      .def("fade_out", &PanoramaBackground::fade_out, py::arg("time"))
      .def("set_off", &PanoramaBackground::set_off)
      .def("set_normal", &PanoramaBackground::set_normal)
      .def("transition", &PanoramaBackground::transition)
      .def_readwrite("speed", &PanoramaBackground::speed)
      .def_readwrite("loop", &PanoramaBackground::loop)
      .def_readonly("counter", &PanoramaBackground::counter)
      .def_property_readonly("nid", [](const PanoramaBackground& bg) { return bg.panorama ? bg.panorama->nid : ""; })
      .def_property_readonly("fade_state", [](const PanoramaBackground& bg) {
        // The state goes out as text, so scripts compare it with strings such as "to_black". A new
        // enumerator needs a case here, or it reads as the empty string.
        switch (bg.fade_state) {
          case FadeState::normal: return "normal";
          case FadeState::off: return "off";
          case FadeState::to_black: return "to_black";
          case FadeState::to_image: return "to_image";
          case FadeState::from_image: return "from_image";
          case FadeState::from_black: return "from_black";
        }
        return "";
      });
  // Naming the base gives Python the inherited methods and properties, such as update, pause and
  // `speed`, and lets an instance pass wherever a PanoramaBackground is expected.
  py::class_<ScrollingBackground, PanoramaBackground>(m, "ScrollingBackground",
                                                      "A panorama's picture tiled across the screen, scrolling left.")
      .def(py::init([](const std::string& panorama, int speed, bool loop) {
             // The same lookup and ValueError as in the base class's constructor, which this one
             // does not reuse. It takes no autoscale argument.
             std::shared_ptr<Panorama> record = resources().panoramas.get_shared(panorama);
             if (!record) throw py::value_error("no panorama " + panorama);
             return std::make_unique<ScrollingBackground>(std::move(record), speed, loop);
           }),
           py::arg("panorama"), py::arg("speed") = 125, py::arg("loop") = true)
      .def_readwrite("scroll_speed", &ScrollingBackground::scroll_speed);
  py::class_<SpriteBackground>(m, "SpriteBackground", "A still picture centred on the screen, fading in and out.")
      .def(py::init<Surface, bool>(), py::arg("image"), py::arg("fade") = true)
      .def("draw", &SpriteBackground::draw, py::arg("surf"))
      .def("fade_in", &SpriteBackground::fade_in)
      .def("fade_out", &SpriteBackground::fade_out);
  m.def("create_background", &create_background, py::arg("bg_name"), py::arg("scroll") = true,
        "The background of that panorama, else of \"default_background\"; None when neither exists.");
}

// Two conventions live side by side. Entries built with mod_in_place, or taking a py::object,
// change the caller's picture and return that same object; entries taking a const Surface& return
// the engine's result. A script that still needs the original must copy it before calling one of
// the first kind.
void bind_image_mods(py::module_& m) {
  namespace mods = image_mods;
  m.def("color_convert", [](const Surface& image, const py::handle& table) {
    return mods::color_convert(image, mod_mapping_of(table));
  });
  m.def("color_convert_alpha", [](py::object image, const py::handle& table) {
    // The picture and the table are both converted before the effect starts, so a malformed colour
    // raises while the picture is still unchanged.
    mods::color_convert_alpha(image.cast<Surface&>(), mod_mapping_of(table));
    return image;
  });
  // The lambdas drop whatever the engine function returns, since mod_in_place hands back the
  // Python object itself.
  m.def("color_convert_gray", mod_in_place([](Surface& s) { mods::color_convert_gray(s); }));
  m.def("make_gray", mod_in_place([](Surface& s) { mods::make_gray(s); }));
  m.def("make_gray_colorkey", mod_in_place([](Surface& s) { mods::make_gray_colorkey(s); }));
  m.def("make_anim_gray", mod_in_place([](Surface& s) { mods::make_anim_gray(s); }));
  m.def("invert_surface", mod_in_place([](Surface& s) { mods::invert_surface(s); }));
  // Bound with argument names, so scripts may pass these by keyword. Entries in this function
  // without py::arg can be called by position only.
  m.def("make_translucent", &mods::make_translucent, py::arg("image"), py::arg("t"));
  m.def("make_translucent_blend", &mods::make_translucent_blend, py::arg("image"), py::arg("alpha"));
  m.def("make_black_colorkey", &mods::make_black_colorkey, py::arg("image"), py::arg("black"));
  m.def("make_white", &mods::make_white, py::arg("image"), py::arg("white"));
  m.def("change_color", &mods::change_color, py::arg("image"), py::arg("color"));
  // Unlike true_tint, this takes exactly four integers and passes them on unclamped, so values
  // below 0 or above 255 reach the engine as they are.
  m.def("change_color_alpha", [](py::object image, const std::array<int, 4>& colour) {
    mods::change_color_alpha(image.cast<Surface&>(), colour);
    return image;
  });
  // Goes through mod_colour4_of, so three channels are enough and each is clamped to 0 to 255.
  m.def("true_tint", [](py::object image, const py::handle& colour) {
    mods::true_tint(image.cast<Surface&>(), mod_colour4_of(colour));
    return image;
  });
  // An alpha channel has no effect here: (10, 20, 30, 40) tints exactly as (10, 20, 30) does.
  m.def("add_tint", [](const Surface& image, const py::handle& colour) { return mods::add_tint(image, mod_colour3_of(colour)); });
  m.def("sub_tint", [](const Surface& image, const py::handle& colour) { return mods::sub_tint(image, mod_colour3_of(colour)); });
  // Both offsets bypass mod_colour3_of and its clamp. The answer is rebuilt as a tuple, the form
  // colours have elsewhere in these modules.
  m.def("blend_colors", [](const ColorOffset& c1, const ColorOffset& c2, double t) {
    const ColorOffset c = mods::blend_colors(c1, c2, t);
    return py::make_tuple(c[0], c[1], c[2]);
  });
  m.def("screen_dodge",
        [](const Surface& image, const py::handle& colour) { return mods::screen_dodge(image, mod_colour3_of(colour)); });
  m.def("resize", [](const Surface& image, const std::pair<double, double>& scale) {
    return mods::resize(image, scale.first, scale.second);
  });
  // The caller supplies the time, so the same picture, time and tints can be asked for again
  // without reading a clock here. The tint list is converted afresh on every call.
  m.def("draw_flicker_tint", [](const Surface& image, std::int64_t time, const py::handle& tints) {
    return mods::draw_flicker_tint(image, time, mod_tints_of(tints));
  });
}

// Builds the Python DialogState enum before the Dialog class, because the `state` property
// captures that enum and converts through it.
void bind_dialog(py::module_& m) {
  py::list states;
  // This list must name every state a Dialog can report. The `state` property looks its text up in
  // the enum, and a text without a member raises ValueError there.
  for (DialogState s : {DialogState::PROCESS, DialogState::TRANSITION_IN, DialogState::PAUSE,
                        DialogState::PAUSE_BEFORE_WAIT, DialogState::WAIT, DialogState::DONE, DialogState::NEW_LINE,
                        DialogState::COMMAND_PAUSE}) {
    const std::string text(dialog_state_name(s));
    std::string name = text;
    // toupper is undefined for negative values, hence the cast to unsigned char first. Underscores
    // pass through unchanged, so a text "new_line" would give the member NEW_LINE with the value
    // "new_line".
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    states.append(py::make_tuple(name, text));
  }
  // The functional form of enum.Enum takes the (name, value) pairs gathered above, so the members
  // are real Python enum members and calling the class with a text returns the matching one.
  const py::object state_enum = py::module_::import("enum").attr("Enum")("DialogState", states);
  // Enum works out its module from the calling Python frame, which is not this module when the
  // call comes from C++. Setting it by hand lets pickle and the printed class name point to where
  // the class can be found.
  state_enum.attr("__module__") = m.attr("__name__");
  m.attr("DialogState") = state_enum;
  m.def("process_dialog_shorthand", [](const std::string& text) { return process_dialog_shorthand(text); });
  py::class_<Dialog>(m, "Dialog", "The typewriter text box.")
      .def(py::init([](std::string text, std::string speaker, std::optional<std::string> background,
                       std::optional<int> width, int num_lines, std::string font_type, std::string font_color,
                       bool autosize, double speed, std::set<std::string> flags) {
             // Gathers the flat keyword arguments into the options struct the engine takes. None
             // for `background` or `width` stays an empty optional, which keeps "not given" apart
             // from an empty text or a width of 0.
             DialogOptions options;
             options.speaker = std::move(speaker);
             options.background = std::move(background);
             options.width = width;
             options.num_lines = num_lines;
             options.font_type = std::move(font_type);
             options.font_color = std::move(font_color);
             options.autosize = autosize;
             options.speed = speed;
             options.flags = std::move(flags);
             // The services come from the running game and are not a script argument, so a dialog
             // can only be made where game() is usable. The text and options are moved because
             // pybind11 already passed them by value.
             return std::make_unique<Dialog>(game().services(), std::move(text), std::move(options));
           }),
           py::arg("text"), py::arg("speaker") = "", py::arg("background") = py::none(),
           py::arg("width") = py::none(), py::arg("num_lines") = 2, py::arg("font_type") = "convo",
           py::arg("font_color") = "black", py::arg("autosize") = false, py::arg("speed") = 1.0,
           py::arg("flags") = std::set<std::string>{})
      .def_static(
          "from_style",
          [](const SpeakStyle& style, std::string text, std::optional<int> width, bool autosize) {
            // The null argument is fixed here and scripts cannot set it; the other settings come
            // from the style, apart from the width and autosize given in the call.
            return Dialog::from_style(game().services(), style, std::move(text), nullptr, width, autosize);
          },
          py::arg("style"), py::arg("text"), py::arg("width") = py::none(), py::arg("autosize") = false)
      .def("update", &Dialog::update)
      .def("draw", &Dialog::draw, py::arg("surf"))
      .def("reformat", &Dialog::reformat)
      .def("hurry_up", &Dialog::hurry_up)
      .def("warp_speed", &Dialog::warp_speed)
      .def("pause", &Dialog::pause)
      .def("command_pause", &Dialog::command_pause)
      .def("command_unpause", &Dialog::command_unpause)
      .def("is_complete", &Dialog::is_complete)
      .def("is_done", &Dialog::is_done)
      .def("is_done_or_wait", &Dialog::is_done_or_wait)
      .def("is_paused", &Dialog::is_paused)
      .def_property_readonly("state",
                             [state_enum](const Dialog& d) { return state_enum(std::string(dialog_state_name(d.state()))); })
      .def_property_readonly("plain_text", &Dialog::plain_text)
      .def_property_readonly("speaker", &Dialog::speaker)
      .def_property_readonly("width", &Dialog::width)
      .def_property_readonly("height", &Dialog::height)
      .def_property_readonly("num_lines", &Dialog::num_lines)
      .def_property_readonly("text_indices",
                             [](const Dialog& d) {
                               // A fresh list of (start, stop) tuples at each read, so changing it
                               // in Python does not affect the dialog.
                               py::list out;
                               for (const TextIndex& i : d.text_indices()) out.append(py::make_tuple(i.start, i.stop));
                               return out;
                             })
      .def_property(
          "position", [](const Dialog& d) { return py::make_tuple(d.position().x, d.position().y); },
          [](Dialog& d, const std::pair<int, int>& p) { d.set_position({p.first, p.second}); })
      .def_readwrite("font_type", &Dialog::font_type)
      .def_readwrite("font_color", &Dialog::font_color)
      .def_readwrite("hold", &Dialog::hold);
}

// The engine's Surface view comes with `engine`; these modules take and
// give surfaces, so it is bound first.
void need_surfaces() { bind_part("engine", "Surface"); }

}  // namespace

// Must run once per interpreter: pybind11 throws when a class such as PanoramaBackground is
// registered a second time.
void bind_background_module(py::module_& parent) {
  need_surfaces();
  // def_submodule returns the module already registered under this name, if there is one, so the
  // names are added to the object scripts may already hold.
  py::module_ m = parent.def_submodule("background", "Panorama and still-picture backgrounds.");
  bind_background(m);
}

void bind_image_mods_module(py::module_& parent) {
  // Without the Surface class registered, nearly every call in this module would fail to convert
  // its picture argument.
  need_surfaces();
  py::module_ m = parent.def_submodule("image_mods", "Image effects: colour swaps, greying, tints, translucency.");
  bind_image_mods(m);
}

void bind_dialog_module(py::module_& parent) {
  // Comes before bind_dialog because Dialog.draw takes a surface.
  need_surfaces();
  py::module_ m = parent.def_submodule("dialog", "The typewriter text box, its shorthand and its states.");
  // The submodule must exist by now, since bind_dialog reads its `__name__` for the enum.
  bind_dialog(m);
}

}  // namespace qv::python
