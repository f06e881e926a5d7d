/*
 * Saves the resource catalogs into a project's "resources" folder, mirrors that folder for
 * autosaves, and finds and deletes files no record uses. A save first writes the records as JSON,
 * then brings each catalog's asset files to names derived from their nids, and on a full save
 * copies the loose files last. Battle-animation sheets may exist only in memory, so they go
 * through save_sheet instead of the plain copying of save_resources. Cleaning takes two calls:
 * get_unused_files only lists, and clean_unused_files deletes what it is handed.
 */
#include "data/serialization/resources_writer.h"

#include <algorithm>
#include <chrono>

#include "data/resources/resources.h"
#include "data/serialization/catalog_keys.h"
#include "data/serialization/chunk_folder.h"
#include "data/serialization/database_writer.h"
#include "data/serialization/resource_files.h"
#include "utilities/logging.h"

namespace fs = std::filesystem;

namespace qv {

namespace {
using Clock = std::chrono::steady_clock;

long long elapsed_ms(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void report(const ProgressFn& progress, int percent) {
  if (progress) progress(percent);
}

bool is_chunk_kind(std::string_view kind) {
  return std::find(RESOURCE_CHUNK_KINDS.begin(), RESOURCE_CHUNK_KINDS.end(), kind) != RESOURCE_CHUNK_KINDS.end();
}

// Meant for chunk kinds alone: whatever is not "combat_palettes" gets the tilemap folder, so a
// further chunk kind needs its own case here.
std::string data_folder_name(std::string_view kind) {
  return kind == "combat_palettes" ? "palette_data" : "tilemap_data";
}

// A palette is stored as [nid, ...]; a tilemap as a map with "nid".
std::string data_record_nid(const Value& record) {
  if (record.is_sequence() && !record.items().empty() && record.items()[0].is_string())
    return record.items()[0].as_string();
  return nid_member(record);
}

// Maps "tilemaps.category" to "tilemaps", so that a category file lands in the same folder as its
// kind's manifest.
std::string without_category(const std::string& entry) {
  const std::string suffix(CATEGORY_SUFFIX);
  return entry.ends_with(suffix) ? entry.substr(0, entry.size() - suffix.size()) : entry;
}

// Writes the manifests, category files and data folders.
void write_entries(const Value& saved, const fs::path& resource_dir, bool chunks) {
  for (const auto& [name_value, stored] : saved.as_dict().entries) {
    const std::string entry = name_value.str();
    const std::string kind = without_category(entry);
    const fs::path folder = resource_dir / kind;
    fs::create_directories(folder);
    // The first test keeps the category entry of a chunk kind out of the data folder; it is
    // written as a single file in the kind's own folder.
    if (entry == kind && is_chunk_kind(kind)) {
      const fs::path data_folder = folder / data_folder_name(kind);
      if (chunks) {
        const std::vector<Value> none;
        // A stored value that is not a sequence is written as a folder without records.
        write_chunk_folder(data_folder, stored.is_sequence() ? stored.items() : none, data_record_nid);
      } else {
        // Without chunks the data folder still exists, but holds all records in one file, written
        // through the staging path the helper passes in.
        write_fresh_folder(data_folder, [&](const fs::path& staging) {
          save_value_json(staging / (entry + ".json"), stored);
        });
      }
      continue;
    }
    save_value_json(folder / (entry + ".json"), stored);
  }
}

// Writes a sheet held in memory through the installed picture writer.
bool write_sheet(const ImageSlot& sheet, const fs::path& target) {
  // The saver may be unset; that counts as a failed write, just like a saver that returns false.
  const ImageSaver& saver = resource_seams().image_saver;
  if (saver && saver(sheet.any(), target)) return true;
  QV_ERROR("Could not write the sheet {}", target.string());
  return false;
}

// One sheet by the battle-animation writing rule (see save_image); `what`
// names the record in the warning.
bool save_sheet(const fs::path& target, fs::path& full_path, const ImageSlot& sheet, bool temp,
                const std::string& what) {
  // A temporary save writes the picture but leaves full_path alone, so the record keeps pointing
  // at its real file. Without a picture in memory it falls through to the ordinary rules.
  if (temp && sheet) return write_sheet(sheet, target);
  if (full_path.empty()) {
    if (!sheet) {
      QV_WARNING("Could not find pixmap to save for {}", what);
      return false;
    }
    if (!write_sheet(sheet, target)) return false;
    full_path = target;
    return true;
  }
  // Both sides are made absolute and normalised so that "a/../x.png" and "x.png" count as the same
  // place. The file is then already where it belongs and only has to exist.
  if (fs::absolute(full_path).lexically_normal() == fs::absolute(target).lexically_normal()) {
    if (fs::exists(full_path)) return true;
    QV_WARNING("{} does not exist", full_path.string());
    return false;
  }
  if (!copy_or_rename(full_path, target)) return false;
  // Set only after the copy succeeded; after a missing source the record keeps its old path.
  full_path = target;
  return true;
}

// The files of one catalog: copied to their nid names, battle-animation
// sheets by their own rule.
template <typename Catalog>
bool save_catalog_files(Catalog& catalog, const fs::path& folder) {
  return save_resources(catalog, folder);
}

bool save_catalog_files(CombatCatalog& catalog, const fs::path& folder) {
  bool all_found = true;
  // save_image stands before the && so that it still runs for the remaining animations once one
  // has failed.
  for (CombatAnimation& combat_anim : catalog) all_found = save_image(folder, combat_anim) && all_found;
  return all_found;
}

bool save_catalog_files(CombatEffectCatalog& catalog, const fs::path& folder) {
  bool all_found = true;
  // An effect with neither a path nor a picture has nothing to save and is passed over, since
  // save_sheet would report it as missing.
  for (EffectAnimation& effect_anim : catalog)
    if (!effect_anim.full_path.empty() || effect_anim.image) all_found = save_image(folder, effect_anim) && all_found;
  return all_found;
}
}  // namespace

bool save_image(const fs::path& loc, CombatAnimation& combat_anim, bool temp) {
  bool all_found = true;
  for (WeaponAnimation& weapon_anim : combat_anim.weapon_anims) {
    // Both nids go into the name, as weapon nids may repeat between animations: "Knight" with
    // "Lance" gives "Knight-Lance.png".
    const fs::path target = loc / (combat_anim.nid + "-" + weapon_anim.nid + ".png");
    const std::string what = "weapon_anim " + weapon_anim.nid + " in combat_anim " + combat_anim.nid;
    all_found = save_sheet(target, weapon_anim.full_path, weapon_anim.image, temp, what) && all_found;
  }
  return all_found;
}

bool save_image(const fs::path& loc, EffectAnimation& effect_anim, bool temp) {
  return save_sheet(loc / (effect_anim.nid + ".png"), effect_anim.full_path, effect_anim.image, temp,
                    "effect_anim " + effect_anim.nid);
}

bool serialize_resources(Resources& resources, const fs::path& proj_dir,
                         const std::optional<std::vector<std::string>>& specific, const ProgressFn& progress,
                         const ChunkedSavePreference& preference) {
  const bool chunks = preference.save_chunks();
  QV_INFO("Starting Resource Serialization for {}...", proj_dir.string());
  const auto start = Clock::now();
  const fs::path resource_dir = proj_dir / "resources";
  std::vector<std::string> kinds;
  if (specific) {
    kinds = *specific;
  } else {
    for (std::string_view kind : RESOURCE_KINDS) kinds.emplace_back(kind);
  }
  bool all_found = true;
  try {
    fs::create_directories(resource_dir);
    // The records go out before any asset file is copied, so a missing asset does not keep them
    // from being saved.
    write_entries(resources.save_as_data(kinds), resource_dir, chunks);

    const std::size_t total = kinds.size();
    for (std::size_t position = 0; position < total; ++position) {
      const std::string& kind = kinds[position];
      const fs::path folder = resource_dir / kind;
      fs::create_directories(folder);
      QV_INFO("Saving {}...", kind);
      const auto kind_start = Clock::now();
      // The catalogs have different types, so they are visited through a generic callback that
      // acts only on the one whose name matches.
      resources.for_each_catalog([&](std::string_view name, auto& catalog) {
        if (name == kind && !save_catalog_files(catalog, folder)) all_found = false;
      });
      QV_INFO("Time Taken: {} ms", elapsed_ms(kind_start));
      // Scaled to stay below 75, leaving room for the loose files: with 12 kinds, position 3
      // reports 3 * 75 / 12 = 18 and the last one 68.
      report(progress, static_cast<int>(position * 75 / total));
    }

    // A save of chosen kinds leaves the loose files out, as does a Resources without a main
    // folder.
    if (!specific && resources.main_folder) {
      for (std::string_view loose : LOOSE_FILE_TYPES) {
        QV_INFO("Saving {}...", loose);
        const auto loose_start = Clock::now();
        const fs::path source = *resources.main_folder / loose;
        const fs::path target = resource_dir / loose;
        // An existing target is left as it is, which also covers saving into the folder the
        // resources came from.
        if (!fs::exists(target) && fs::exists(source))
          fs::copy(source, target, fs::copy_options::recursive);
        QV_INFO("Time Taken: {} ms", elapsed_ms(loose_start));
        report(progress, 80);
      }
    }
  } catch (const std::exception& error) {
    // Whatever was written before the exception stays on disk; the steps after it are not run.
    QV_ERROR("{}", SAVE_REFUSED_MESSAGE);
    QV_ERROR("{}", error.what());
    return false;
  }
  // Missing files do not stop the save, so false here can mean a folder that is complete apart
  // from them.
  if (!all_found) {
    QV_ERROR("Some resource files were missing and are not in {}; the records that name them are saved without them",
             resource_dir.string());
    return false;
  }
  QV_INFO("Total Time Taken for Resources: {} ms", elapsed_ms(start));
  QV_INFO("Done Resource Serializing!");
  return true;
}

// Copies from the project folder on disk, not from the catalogs in memory, so changes not yet
// saved there are not included. Files gone from the source stay in the autosave folder, and file
// system errors reach the caller.
void autosave_resources(const fs::path& proj_dir, const fs::path& autosave_dir, const ProgressFn& progress) {
  QV_INFO("Starting Autosave Resource Serialization for {}...", proj_dir.string());
  const auto start = Clock::now();
  const fs::path source_dir = proj_dir / "resources";
  const fs::path target_dir = autosave_dir / "resources";
  fs::create_directories(target_dir);
  // Collected before copying starts, because the progress figure needs the total.
  std::vector<fs::path> files;
  if (fs::is_directory(source_dir))
    for (const auto& entry : fs::recursive_directory_iterator(source_dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  const std::size_t total = files.size();
  for (std::size_t count = 1; count <= total; ++count) {
    const fs::path& file = files[count - 1];
    const fs::path target = target_dir / fs::relative(file, source_dir);
    if (!same_content(file, target)) {
      fs::create_directories(target.parent_path());
      fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    }
    // Reports at every hundredth file, so fewer than 100 files report nothing. With 250 files,
    // count 100 gives 100 * 74 / 250 + 1 = 30 and count 200 gives 60.
    if (count % 100 == 0) report(progress, static_cast<int>(count * 74 / total) + 1);
  }
  QV_INFO("Total Time Taken for Resources: {} ms", elapsed_ms(start));
  QV_INFO("Done Resource Serializing!");
}

UnusedFiles get_unused_files(const Resources& resources, const fs::path& proj_dir) {
  UnusedFiles out;
  const fs::path resource_dir = proj_dir / "resources";
  if (!fs::is_directory(proj_dir) || !fs::is_directory(resource_dir)) return out;
  resources.for_each_catalog([&](std::string_view kind, const auto& catalog) {
    const fs::path folder = resource_dir / kind;
    // A kind without a folder gets no entry at all, while one whose files are all in use gets an
    // empty list.
    if (!fs::is_directory(folder)) return;
    // The writer names each manifest after its kind; that file and its
    // category file are never superfluous, even where the catalog's own
    // manifest name differs ("tilemap.json" of the tilemaps).
    const std::string named(kind);
    out[named] = qv::get_unused_files(catalog, folder, {named + ".json", named + ".category.json"});
  });
  return out;
}

bool clean_unused_files(const UnusedFiles& bad_files) {
  QV_INFO("Starting Resource Cleaning...");
  const auto start = Clock::now();
  bool all_cleaned = true;
  // Walks the known kinds rather than the map, so entries under other names are ignored.
  for (std::string_view kind : RESOURCE_KINDS) {
    const auto it = bad_files.find(std::string(kind));
    if (it == bad_files.end()) continue;  // nothing listed for this kind
    try {
      // An exception skips the rest of this kind's files, but the following kinds are still
      // cleaned.
      remove_files(it->second);
    } catch (const std::exception& error) {
      QV_ERROR("{}", error.what());
      QV_ERROR("Could not successfully clean {}", kind);
      all_cleaned = false;
    }
  }
  QV_INFO("Total Time Taken for cleaning resource directory: {} ms", elapsed_ms(start));
  QV_INFO("Done Resource Cleaning!");
  return all_cleaned;
}

}  // namespace qv
