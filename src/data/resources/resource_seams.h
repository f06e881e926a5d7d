#pragma once
// What the layers above lend the resources, installed by start-up:
//   - custom_sprite_loader: the engine image registry forgets its images and
//     takes the project's custom sprites (name to path) in their place;
//   - component_module_runner: the script bridge runs the project's custom
//     component module (its entry file) under the module name
//     "custom_components", throwing on failure;
//   - image_loader: turns a file path into a picture for ImageSlot;
//   - image_saver: writes a picture held in an ImageSlot to a PNG file, for
//     the editor's sheets held in memory;
//   - project_prefetch: the project's JSON files parsed ahead while the
//     program starts, which the folder readers of the resources and the
//     database take in place of reading a file (empty: every file is read
//     when its turn comes).
//
// They live beside the RESOURCES object, not in it: reset_resources() puts
// the resources back to their starting contents and keeps what is
// installed here.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/resources/image_slot.h"

namespace qv {

class ProjectPrefetch;

// Image name (a PNG's file name without ".png") to its path.
using SpritePaths = std::map<std::string, std::filesystem::path>;

struct ResourceSeams {
  std::function<void(const SpritePaths& custom_sprites)> custom_sprite_loader;
  std::function<void(const std::filesystem::path& entry_file)> component_module_runner;
  ImageLoader image_loader;
  ImageSaver image_saver;
  std::shared_ptr<ProjectPrefetch> project_prefetch;
};

// The program's seams, empty until start-up installs them.
ResourceSeams& resource_seams();

}  // namespace qv
