// `quorvane.playback`: the playback records components append during a
// strike, an upkeep or an end step. One maker per kind, named after it and
// taking its fields in order (positionally or by name); a record reads its
// fields as attributes and compares equal to a record of the same kind
// with equal fields. A list of records (`PlaybackList`) is what the strike
// and upkeep methods receive: it can be read and appended to.

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/combat/playback.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

namespace {

py::object field_to_python(const PlaybackField& field) {
  return std::visit(
      [](const auto& held) -> py::object {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, Value>)
          return to_python(held);
        else
          return view_of(held.get());
      },
      field);
}

PlaybackField field_from_python(const py::handle& object) {
  // A view of an object the game does not hold owns nothing: take the
  // game's own pointer, else one that owns nothing either.
  if (py::isinstance<UnitObject>(object)) return shared_of(*object.cast<UnitObject*>());
  if (py::isinstance<ItemObject>(object)) return shared_of(*object.cast<ItemObject*>());
  if (py::isinstance<SkillObject>(object)) return shared_of(*object.cast<SkillObject*>());
  return to_value(object);
}

PlaybackBrush make_record(PlaybackKind kind, const py::args& args, const py::kwargs& kwargs) {
  const PlaybackKindInfo& info = playback_kind_info(kind);
  if (args.size() > info.fields.size())
    throw py::type_error(std::string(info.kind_name) + " takes " + std::to_string(info.fields.size()) + " fields");
  std::vector<std::optional<PlaybackField>> given(info.fields.size());
  for (std::size_t i = 0; i < args.size(); ++i) given[i] = field_from_python(args[i]);
  for (const auto& [key, value] : kwargs) {
    const std::string name = key.cast<std::string>();
    const auto found = std::find(info.fields.begin(), info.fields.end(), name);
    if (found == info.fields.end())
      throw py::type_error(std::string(info.kind_name) + " has no field " + name);
    given[static_cast<std::size_t>(found - info.fields.begin())] = field_from_python(value);
  }
  std::vector<PlaybackField> fields;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i]) {
      fields.push_back(*given[i]);
    } else if (i >= info.required) {
      fields.emplace_back(Value(false));
    } else {
      throw py::type_error(std::string(info.kind_name) + " is missing its field " + info.fields[i]);
    }
  }
  return PlaybackBrush(kind, std::move(fields));
}

}  // namespace

void bind_playback_module(py::module_& module) {
  py::module_ m = module.def_submodule("playback", "The playback records of strikes and upkeep steps.");
  py::class_<PlaybackBrush>(m, "PlaybackBrush", "One playback record.")
      .def_property_readonly("nid", [](const PlaybackBrush& record) { return std::string(record.nid()); })
      .def("__getattr__",
           [](const PlaybackBrush& record, const std::string& name) -> py::object {
             try {
               return field_to_python(record.field(name));
             } catch (const std::out_of_range&) {
               throw py::attribute_error(std::string(playback_kind_info(record.kind()).kind_name) +
                                         " has no attribute " + name);
             }
           })
      .def("__eq__", [](const PlaybackBrush& a, const py::object& b) {
        return py::isinstance<PlaybackBrush>(b) && a == b.cast<const PlaybackBrush&>();
      })
      .def("__repr__", [](const PlaybackBrush& record) {
        return std::string(playback_kind_info(record.kind()).kind_name) + "(" + std::string(record.nid()) + ")";
      });
  py::class_<PlaybackList>(m, "PlaybackList", "The records of a step, in the order they were written.")
      .def(py::init<>())
      .def("append", [](PlaybackList& list, const PlaybackBrush& record) { list.append(record); })
      .def("__len__", &PlaybackList::size)
      .def("__getitem__",
           [](const PlaybackList& list, std::ptrdiff_t index) {
             const auto size = static_cast<std::ptrdiff_t>(list.size());
             if (index < 0) index += size;
             if (index < 0 || index >= size) throw py::index_error();
             return list[static_cast<std::size_t>(index)];
           })
      .def(
          "__iter__", [](const PlaybackList& list) { return py::make_iterator(list.begin(), list.end()); },
          py::keep_alive<0, 1>());
  for (std::size_t i = 0; i < kPlaybackKindCount; ++i) {
    const auto kind = static_cast<PlaybackKind>(i);
    const std::string name(playback_kind_info(kind).kind_name);
    m.def(name.c_str(), [kind](const py::args& args, const py::kwargs& kwargs) { return make_record(kind, args, kwargs); });
  }
}

}  // namespace qv::python
