/*
 * Keeps the engine's pictures by name and puts off reading their files. load_sprites records the
 * paths, load_images marks them pending, and image_of reads a pending picture when it is first
 * asked for. One shared dictionary serves all callers of sprites(), which fills it on first use;
 * reset_sprites fills it afresh.
 */
#include "engine/graphics/sprites/sprite_dict.h"

#include <optional>
#include <stdexcept>

#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/file_prefetch.h"
#include "utilities/logging.h"

namespace qv {

namespace fs = std::filesystem;

const Surface& SpecialSprite::image() {
  if (!converted_) {
    image_ = image_.convert_alpha();
    converted_ = true;
  }
  return image_;
}

namespace {

SpritePaths list_folder(const fs::path& root) { return Resources::get_sprites(root, {}); }

PrefetchSlot<SpritePaths>& folder_listings() {
  static PrefetchSlot<SpritePaths> listings;
  return listings;
}

}  // namespace

void prefetch_sprite_folder(const fs::path& root) { folder_listings().start({root}, &list_folder); }

void SpriteDict::load_sprites(const fs::path& root) {
  // Uses the listing started by prefetch_sprite_folder for this root if there is one, and
  // otherwise lists the folder now.
  const std::optional<SpritePaths> listed = folder_listings().take(root);
  load_sprites(listed ? *listed : list_folder(root));
}

void SpriteDict::load_sprites(const SpritePaths& paths) {
  // A name loaded again replaces the earlier record, so the folder loaded last wins.
  for (const auto& [name, path] : paths) records_.insert_or_assign(name, BasicSprite{path, Surface()});
}

void SpriteDict::load_special_sprites() {
  records_.insert_or_assign(std::string(BG_BLACK),
                            SpecialSprite(engine::create_simple_surface({WINWIDTH, WINHEIGHT})));
}

void SpriteDict::reset() {
  records_.clear();
  icon_cuts_.clear();
  load_sprites(ENGINE_FOLDER);
  // Comes after the files, so the generated black picture replaces a file of the same name.
  load_special_sprites();
}

void SpriteDict::load_images() {
  for (auto& [name, record] : records_) {
    BasicSprite* sprite = std::get_if<BasicSprite>(&record);
    if (!sprite || sprite->full_path.empty()) continue;
    // Dropping the old picture makes the next request read the file again.
    sprite->image = Surface();
    sprite->pending = true;
  }
}

namespace {

void read_pending(std::string_view name, BasicSprite& sprite) {
  // Cleared before the read, so a failing file is logged once and stays empty until load_images
  // marks it again.
  sprite.pending = false;
  try {
    sprite.image = engine::image_load(sprite.full_path);
  } catch (const std::exception& error) {
    QV_ERROR("Engine image \"{}\" could not be read: {}", name, error.what());
  }
}

}  // namespace

Surface SpriteDict::image_of(std::string_view name) {
  const auto it = records_.find(name);
  if (it == records_.end()) return Surface();
  if (BasicSprite* sprite = std::get_if<BasicSprite>(&it->second)) {
    if (sprite->pending) read_pending(it->first, *sprite);
    return sprite->image;
  }
  return std::get<SpecialSprite>(it->second).image();
}

Surface SpriteDict::get(std::string_view name, std::string_view fallback) {
  // A known name whose picture is empty gives that empty picture; the fallback is only for names
  // without a record.
  if (Surface image = image_of(name); image || contains(name)) return image;
  if (fallback.empty()) return Surface();
  return image_of(fallback);
}

// Unlike a standard map's operator, this adds no record for an unknown name but throws.
SpriteRecord& SpriteDict::operator[](std::string_view name) {
  const auto it = records_.find(name);
  if (it == records_.end()) throw std::out_of_range("no engine image named " + std::string(name));
  return it->second;
}

namespace {

std::optional<SpriteDict>& registry_slot() {
  static std::optional<SpriteDict> registry;
  return registry;
}

}  // namespace

SpriteDict& sprites() {
  std::optional<SpriteDict>& registry = registry_slot();
  if (!registry) registry.emplace().reset();
  return *registry;
}

SpriteDict& reset_sprites() {
  std::optional<SpriteDict>& registry = registry_slot();
  if (!registry) registry.emplace();
  // The arrow reaches SpriteDict's reset, which refills the same object, so references from
  // sprites() stay valid; a dot would empty the optional instead.
  registry->reset();
  return *registry;
}

}  // namespace qv
