#pragma once
// SPRITES: the engine's own images by name. The "sprites" folder beside the
// program (window frames, cursors, arrows, bars, banners, markers...) and a
// project's "custom_sprites" folder, which replaces engine images of the
// same name and adds new ones; plus "bg_black", a black screen made in code.
//
// Names are file names without ".png". Registering only records paths;
// load_images() (at window open) marks every file to be read, and each is
// decoded the first time it is looked up, so start-up decodes no image the
// first frame does not draw and a later lookup is a map access.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/icon_cut_cache.h"
#include "engine/platform/surface.h"

namespace qv {

// An image registered from a file; `image` stays empty until load_images
// marks it `pending` and a lookup then reads it.
struct BasicSprite {
  std::filesystem::path full_path;
  Surface image;
  bool pending = false;
};

// An image made in code. The first read of image() converts it to
// per-pixel alpha once; later reads give that same converted picture.
class SpecialSprite {
 public:
  explicit SpecialSprite(Surface image) : image_(std::move(image)) {}
  const Surface& image();
  bool converted() const { return converted_; }

 private:
  Surface image_;
  bool converted_ = false;
};

using SpriteRecord = std::variant<BasicSprite, SpecialSprite>;

class SpriteDict {
 public:
  static constexpr std::string_view DEFAULT_FALLBACK = "bg_black_tile";
  static constexpr std::string_view BG_BLACK = "bg_black";
  // The engine's own images, beside the program.
  static constexpr std::string_view ENGINE_FOLDER = "sprites/";

  // Registers every file below `root` (subfolders included) whose name
  // ends in ".png", exactly and in lower case, under its name without the
  // ending; a name already present is replaced, so of several files of one
  // name the last in path order wins. A missing folder registers nothing.
  void load_sprites(const std::filesystem::path& root);
  // The same for names already found (a project's custom sprites).
  void load_sprites(const SpritePaths& paths);
  // "bg_black": a 240x160 black picture without per-pixel alpha.
  void load_special_sprites();
  // Empties the registry, then registers ENGINE_FOLDER of the working
  // directory and "bg_black" again. Images come back with load_images.
  void reset();
  // Marks the file of every file-backed record to be read again at its
  // next lookup (replacing the image held before); a file that cannot be
  // read is logged then and leaves no image.
  void load_images();

  // The image of `name`; else the image of `fallback`; else nothing (an
  // empty handle). An empty fallback gives nothing for a missing name. A
  // record registered after the last load_images has no image yet.
  Surface get(std::string_view name, std::string_view fallback = DEFAULT_FALLBACK);
  // The record itself; throws std::out_of_range for a name not registered.
  SpriteRecord& operator[](std::string_view name);

  bool contains(std::string_view name) const { return records_.find(name) != records_.end(); }
  std::size_t size() const { return records_.size(); }

  // The icons cut from the project's sheets (emptied by reset).
  IconCutCache& icon_cuts() { return icon_cuts_; }

 private:
  Surface image_of(std::string_view name);

  std::map<std::string, SpriteRecord, std::less<>> records_;
  IconCutCache icon_cuts_;
};

// The program's single registry, filled from "sprites/" at first use.
SpriteDict& sprites();
// The registry emptied and filled again (SpriteDict::reset). When this is
// its first use, the folder is listed once, not once to make the registry
// and again to reset it.
SpriteDict& reset_sprites();
// Starts listing `root` on a worker thread; the next load_sprites(root)
// takes that listing instead of listing the folder itself.
void prefetch_sprite_folder(const std::filesystem::path& root);

}  // namespace qv
