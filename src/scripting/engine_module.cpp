/*
 * Builds the script module as a plain Python module object and fills its dictionary in stages. The
 * display-name function and the enumeration tables go in first, then the embedded Python source
 * runs in that dictionary and turns them into enumerations and component bases. C++ classes are
 * bound onto the same object afterwards, some at once and the rest by name through the table of
 * lazy parts. Entry into sys.modules comes last, and the two lookup functions at the end go
 * through that entry, so they depend on the installation having run.
 */
#include "scripting/engine_module.h"

#include <pybind11/eval.h>

#include <string>

#include "data/database/component_tags.h"
#include "data/database/component_type.h"
#include "scripting/board_views.h"
#include "scripting/lazy_names.h"
#include "scripting/object_views.h"
#include "scripting/presentation_modules.h"
#include "scripting/rule_modules.h"
#include "scripting/value_proxy.h"
#include "utilities/text_utils.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// The component bases. A project's component classes derive from
// ItemComponent or SkillComponent and set the class attributes; the engine
// reads those attributes when it registers the classes.
constexpr const char* kModuleSource = R"PY(
import enum as _enum

ComponentType = _enum.IntEnum('ComponentType', _component_types, module=__name__)
ItemTags = _enum.Enum('ItemTags', _item_tags, module=__name__)
SkillTags = _enum.Enum('SkillTags', _skill_tags, module=__name__)
del _component_types, _item_tags, _skill_tags


class Component:
    """One behaviour object of an item or a skill, holding one value."""
    nid = None
    desc = None
    author = 'Tovrel'
    expose = None
    paired_with = []
    tag = None
    value = None

    def __init__(self, value=None):
        # An instance holds its own value only when given one that is not None.
        if value is not None:
            self.value = value

    @classmethod
    def class_name(cls):
        return _display_name(cls.__name__)

    def name(self):
        return type(self).class_name()

    def defines(self, function_name):
        return hasattr(self, function_name)

    @classmethod
    def copy(cls, other):
        return cls(other.value)

    def save(self):
        value = self.value
        if isinstance(value, list):
            import copy  # only a list value needs it; not imported at start-up
            value = copy.deepcopy(value)
        elif hasattr(value, 'save'):
            value = value.save()
        return (self.nid, value)

    def __repr__(self):
        return '%s: %r' % (self.nid, self.value)


class ItemComponent(Component):
    """Base of item component classes; `item` is the item holding it."""
    item = None


class SkillComponent(Component):
    """Base of skill component classes; `skill` is the skill holding it."""
    skill = None
    ignore_conditional = False


def _recursive_subclasses(cls):
    # For each direct subclass in definition order its own descendants
    # first, then the direct subclasses themselves.
    found = []
    direct = cls.__subclasses__()
    for sub in direct:
        found.extend(_recursive_subclasses(sub))
    found.extend(direct)
    return found
)PY";

// The parts of the module bound at their first use: its modules of
// functions and the catalog and record views. A part that registers a
// class here is one whose objects only its own functions make; C++ that
// casts such a class elsewhere binds the part first (bind_part).
constexpr bool kSubmodule = true;
// Several names may lead to one binder: "RECORDS" and "PersistentRecordManager" share
// bind_records_module, and five names share bind_catalog_views. A class or object bound this way
// is listed under its own name, so that a script may reach for whichever comes first.
constexpr LazyName kLazyParts[] = {
    {"item_system", &bind_item_system, kSubmodule},
    {"skill_system", &bind_skill_system, kSubmodule},
    {"item_funcs", &bind_item_funcs, kSubmodule},
    {"unit_funcs", &bind_unit_funcs, kSubmodule},
    {"movement_funcs", &bind_movement_funcs, kSubmodule},
    {"utils", &bind_utils_module, kSubmodule},
    {"str_utils", &bind_str_utils_module, kSubmodule},
    {"background", &bind_background_module, kSubmodule},
    {"image_mods", &bind_image_mods_module, kSubmodule},
    {"dialog", &bind_dialog_module, kSubmodule},
    {"engine", &bind_platform_module, kSubmodule},
    {"cf", &bind_settings_module, kSubmodule},
    {"static_random", &bind_static_random, kSubmodule},
    {"RECORDS", &bind_records_module},
    {"PersistentRecordManager", &bind_records_module},
    {"DB", &bind_catalog_views},
    {"RESOURCES", &bind_catalog_views},
    {"CatalogView", &bind_catalog_views},
    {"Database", &bind_catalog_views},
    {"Resources", &bind_catalog_views},
    {"combat_calcs", &bind_combat_calcs_modules, kSubmodule},
    {"combat_calcs_no_dynamic", &bind_combat_calcs_modules, kSubmodule},
    {"CombatBonus", &bind_combat_calcs_modules},
    {"SupportEffect", &bind_combat_calcs_modules},
};

// Makes the (name, value) pairs that Python's functional enum call takes. With by_number the value
// is the member's integer, as IntEnum needs; otherwise it is the entry's text. Python turns a
// second name with an equal value into an alias of the first, so values have to differ for members
// to stay separate.
template <typename E>
py::list enum_pairs(bool by_number) {
  py::list pairs;
  for (const auto& entry : enum_entries<E>()) {
    if (by_number)
      pairs.append(py::make_tuple(std::string(entry.name), static_cast<int>(entry.member)));
    else
      pairs.append(py::make_tuple(std::string(entry.name), std::string(entry.text)));
  }
  return pairs;
}

}  // namespace

void install_engine_module() {
  py::object module = py::module_::import("types").attr("ModuleType")(
      kEngineModuleName, "Component bases and enumerations of the Quorvane Engine.");
  py::dict globals = module.attr("__dict__");
  globals["__builtins__"] = py::module_::import("builtins");
  // Component.class_name looks this up each time it is called, so the name has to stay in the
  // module, unlike the three tables below, which the source deletes once read.
  globals["_display_name"] = py::cpp_function(
      [](const std::string& class_name) { return ignore_numbers(camel_case(class_name)); });
  globals["_component_types"] = enum_pairs<ComponentType>(true);
  globals["_item_tags"] = enum_pairs<ItemTags>(false);
  globals["_skill_tags"] = enum_pairs<SkillTags>(false);
  // The source reads the tables at its top level, so they must be in place by now. ModuleType has
  // already set __name__, which gives the enumerations and classes "quorvane" as their module.
  py::exec(kModuleSource, globals);
  auto views = py::reinterpret_borrow<py::module_>(module);
  bind_at_first_use(views, kLazyParts);
  // The classes of the run-time objects' views are bound now: C++ casts
  // their objects whether or not a script has reached a module.
  bind_value_proxy(views);
  bind_unit_view(views);
  bind_item_views(views);
  bind_uses_display_config(views);
  bind_game_view(views);
  bind_action_module(views);
  bind_playback_module(views);
  bind_board_views(views);
  register_value_error_translator();
  // Registered after all the binding, so an exception in a step above leaves no half-filled module
  // for a later import to find.
  py::module_::import("sys").attr("modules")[kEngineModuleName] = module;
}

py::module_ engine_module() { return py::module_::import(kEngineModuleName); }

// The lookups are made for their effect and the result is dropped: the inner one reaches the part,
// the outer one the name inside it. A name that does not exist throws error_already_set.
void bind_part(const char* part, const char* name) { py::getattr(py::getattr(engine_module(), part), name); }

}  // namespace qv::python
