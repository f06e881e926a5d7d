// `DB` and `RESOURCES` as condition texts and project code read them:
// `DB.<catalog>` and `RESOURCES.<catalog>` name one catalog by its key, and
// the catalog answers `get(nid, fallback)`, `keys()`, `values()` and
// `items()` with read-only records of their saved fields (a resource record
// also shows `full_path`, the file it reads). Beside the catalogs, each
// offers its own operations (loading, saving, the resources' platforms and
// custom component module).
//
// A catalog view holds only its key: each call finds the catalog again and
// saves only the records it answers with, so a text evaluated every frame
// never serialises a whole database.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

enum class Holder { Database, Resources };

const char* holder_name(Holder holder) { return holder == Holder::Database ? "DB" : "RESOURCES"; }

// Calls fn(catalog) on the holder's catalog of that key; false when there is none.
template <typename Fn>
bool with_catalog(Holder holder, std::string_view key, Fn&& fn) {
  bool found = false;
  const auto visit = [&](std::string_view catalog_key, const auto& catalog) {
    if (found || catalog_key != key) return;
    found = true;
    fn(catalog);
  };
  if (holder == Holder::Database)
    visit_catalogs(Database::catalog_table(), static_cast<const Database&>(db()), visit);
  else
    visit_catalogs(Resources::catalog_table(), static_cast<const Resources&>(resources()), visit);
  return found;
}

py::object fields_view(const Value& saved) {
  if (!saved.is_dict()) return to_python(saved);
  py::dict fields;
  for (const auto& [name, field] : saved.as_dict().entries) fields[to_python(name)] = to_python(field);
  return py::module_::import("types").attr("SimpleNamespace")(**fields);
}

template <typename Record>
py::object record_view(const Record& record) {
  py::object view = fields_view(Value(record.save()));
  if constexpr (requires { record.full_path.string(); })
    if (py::isinstance(view, py::module_::import("types").attr("SimpleNamespace")))
      view.attr("full_path") = record.full_path.string();
  return view;
}

// A keyed catalog: records by nid, each with a saved form.
template <typename Catalog>
concept KeyedCatalog = requires(const Catalog& catalog) {
  catalog.get(std::string_view())->save();
  catalog.values().front()->save();
};

std::string nid_of_saved(const Value& saved) {
  const Value nid = saved.is_dict() ? saved.get(Value("nid")) : Value();
  return nid.is_string() ? nid.as_string() : std::string();
}

// Calls fn(nid, view) for each record of the catalog, in order, while fn
// answers true.
template <typename Catalog, typename Fn>
void for_each_record(const Catalog& catalog, Fn&& fn) {
  if constexpr (KeyedCatalog<Catalog>) {
    for (const auto& record : catalog.values())
      if (!fn(std::string(NidAccess<std::remove_cvref_t<decltype(*record)>>::get(*record)),
              [&] { return record_view(*record); }))
        return;
  } else {
    // A catalog without an index (a table of its own shape): its saved list.
    const Value saved(catalog.save());
    if (!saved.is_list()) return;
    for (const Value& row : saved.items())
      if (!fn(nid_of_saved(row), [&] { return fields_view(row); })) return;
  }
}

struct CatalogView {
  Holder holder;
  std::string key;

  template <typename Fn>
  void visit(Fn&& fn) const {
    if (!with_catalog(holder, key, fn))
      throw py::attribute_error(std::string(holder_name(holder)) + " has no catalog " + key);
  }
};

py::object catalog_get(const CatalogView& view, const std::string& nid, const py::object& fallback) {
  py::object out = fallback;
  view.visit([&](const auto& catalog) {
    if constexpr (KeyedCatalog<std::remove_cvref_t<decltype(catalog)>>) {
      if (const auto* record = catalog.get(nid)) out = record_view(*record);
    } else {
      for_each_record(catalog, [&](const std::string& record_nid, const auto& make_view) {
        if (record_nid != nid) return true;
        out = make_view();
        return false;
      });
    }
  });
  return out;
}

template <typename Make>
py::list catalog_list(const CatalogView& view, Make&& make) {
  py::list out;
  view.visit([&](const auto& catalog) {
    for_each_record(catalog, [&](const std::string& nid, const auto& make_view) {
      out.append(make(nid, make_view));
      return true;
    });
  });
  return out;
}

CatalogView find_catalog(Holder holder, const std::string& key) {
  CatalogView view{holder, key};
  if (!with_catalog(holder, key, [](const auto&) {}))
    throw py::attribute_error(std::string(holder_name(holder)) + " has no catalog " + key);
  return view;
}

struct DatabaseView {};
struct ResourcesView {};

py::object path_answer(const std::optional<std::filesystem::path>& path) {
  return path ? py::object(py::str(path->string())) : py::object(py::none());
}

py::dict paths_answer(const SpritePaths& paths) {
  py::dict out;
  for (const auto& [name, path] : paths) out[py::str(name)] = path.string();
  return out;
}

// The resources object's own operations beside its catalogs.
void bind_resources_operations(py::class_<ResourcesView>& view) {
  using Self = const ResourcesView&;
  view.def_property_readonly("main_folder", [](Self) { return path_answer(resources().main_folder); })
      .def_property_readonly("platforms", [](Self) { return paths_answer(resources().platforms); })
      .def_property_readonly("loaded_custom_components_path",
                             [](Self) { return path_answer(resources().loaded_custom_components_path); })
      .def(
          "load",
          [](Self, const std::string& proj_dir, int version, std::optional<std::vector<std::string>> specific) {
            resources().load(proj_dir, version, specific);
          },
          py::arg("proj_dir"), py::arg("version"), py::arg("specific") = py::none())
      .def("load_components", [](Self) { resources().load_components(); })
      .def("has_loaded_custom_components", [](Self) { return path_answer(resources().has_loaded_custom_components()); })
      .def("get_custom_components_path", [](Self) { return path_answer(resources().get_custom_components_path()); })
      .def("get_platform_types", [](Self) { return resources().get_platform_types(); })
      .def("get_sprites",
           [](Self, const std::string& home, const std::string& sub) {
             return paths_answer(Resources::get_sprites(home, sub));
           })
      .def("load_standard_resources", [](Self) { resources().load_standard_resources(); })
      .def("clear", [](Self) { resources().clear(); })
      .def("save_as_data",
           [](Self, const std::vector<std::string>& kinds) { return to_python(resources().save_as_data(kinds)); });
}

// The database's own operations beside its catalogs.
void bind_database_operations(py::class_<DatabaseView>& view) {
  using Self = const DatabaseView&;
  view.def("get_constant", [](Self, const std::string& nid) { return to_python(db().constants.value(nid)); })
      .def("load", [](Self, const std::string& proj_dir, int version) { db().load(proj_dir, version); })
      .def("restore", [](Self, const py::handle& save_obj) { db().restore(to_value(save_obj)); })
      .def("save", [](Self) { return to_python(db().save()); })
      .def("music_keys", [](Self) { return db().music_keys(); });
}

}  // namespace

void bind_catalog_views(py::module_& parent) {
  py::class_<CatalogView>(parent, "CatalogView", "One catalog: its records by nid.")
      .def("get", &catalog_get, py::arg("nid"), py::arg("fallback") = py::none())
      .def("keys",
           [](const CatalogView& view) {
             return catalog_list(view, [](const std::string& nid, const auto&) { return py::str(nid); });
           })
      .def("values",
           [](const CatalogView& view) {
             return catalog_list(view, [](const std::string&, const auto& make_view) { return make_view(); });
           })
      .def("items", [](const CatalogView& view) {
        return catalog_list(
            view, [](const std::string& nid, const auto& make_view) { return py::make_tuple(nid, make_view()); });
      });
  py::class_<DatabaseView> database(parent, "Database", "The project's database, by catalog key.");
  database.def("__getattr__",
               [](const DatabaseView&, const std::string& key) { return find_catalog(Holder::Database, key); });
  bind_database_operations(database);
  py::class_<ResourcesView> resources_view(parent, "Resources", "The project's resources, by catalog key.");
  resources_view.def("__getattr__",
                     [](const ResourcesView&, const std::string& key) { return find_catalog(Holder::Resources, key); });
  bind_resources_operations(resources_view);
  parent.attr("DB") = py::cast(DatabaseView{});
  parent.attr("RESOURCES") = py::cast(ResourcesView{});
}

}  // namespace qv::python
