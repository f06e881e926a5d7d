#pragma once
// ImageSlot: the place on a resource record where its picture is kept once
// some code has loaded it. Project loading never fills a slot: the first
// code that draws a record loads its file and stores the picture here.
//
// The database layer does not know the engine's picture type (Surface lives
// in the engine, above this library), so a slot holds any copyable handle.
// The engine installs one loader at start-up (resource_seams().image_loader)
// that turns a file path into its picture; `get_or_load<Surface>(path)` then
// loads on first use and keeps the result:
//
//   const Surface* sheet = record.image.get_or_load<Surface>(record.full_path);
//
// Filling a slot is a cache, not a change of the record, so it works on a
// record reached through a const reference. Slots are main-thread data.
// Copying a record copies the handle (pictures are shared handles).

#include <any>
#include <filesystem>
#include <functional>
#include <utility>

namespace qv {

// Reads the picture at a path; gives an empty std::any when it cannot.
using ImageLoader = std::function<std::any(const std::filesystem::path&)>;
// Writes a picture as PNG; false when it cannot (not a picture it knows, or
// a file that cannot be written).
using ImageSaver = std::function<bool(const std::any& image, const std::filesystem::path& path)>;

class ImageSlot {
 public:
  bool has_value() const { return image_.has_value(); }
  explicit operator bool() const { return has_value(); }

  // The stored picture when it is of type T; null when empty or of another type.
  template <typename T>
  T* get() const {
    return std::any_cast<T>(&image_);
  }

  template <typename T>
  T& set(T image) const {
    return image_.emplace<T>(std::move(image));
  }

  void reset() const { image_.reset(); }
  // The picture as stored, whatever its type (empty when there is none).
  const std::any& any() const { return image_; }

  // The stored picture; when the slot is empty, the installed loader reads
  // `path` and the result is kept. Null when no loader is installed or the
  // file could not be read (the slot then stays empty and a later call
  // tries again).
  template <typename T>
  T* get_or_load(const std::filesystem::path& path) const {
    if (!image_.has_value()) load(path);
    return get<T>();
  }

 private:
  void load(const std::filesystem::path& path) const;

  mutable std::any image_;
};

}  // namespace qv
