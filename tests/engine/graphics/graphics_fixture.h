#pragma once
// The set-up of the drawing tests: the hand-stepped clock of the platform
// fixture (at 0 to begin with), a scratch working directory, and an empty sprite registry,
// resources and database, all put back afterwards. The decoration
// generator is seeded, so frames built at random are the same every run.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "harness/platform_fixture.h"
#include "harness/test_support.h"

namespace qv::test {

class GraphicsTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    cwd = std::make_unique<WorkingDir>(scratch.path());
    reset_resources();
    reset_db();
    sprites().reset();
    seed_cosmetic_random(16);
    at(0);
  }
  void TearDown() override {
    reset_db();
    reset_resources();
    cwd.reset();
    sprites().reset();
    PlatformFixture::TearDown();
  }

  // Sets the clock and starts a frame at that time.
  void at(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }

  // The engine's own images of the repository, loaded.
  static void use_engine_sprites() {
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
  }

  // A picture of one colour.
  static Surface solid(int w, int h, engine::Color colour, bool alpha = true) {
    Surface s = engine::create_surface({w, h}, alpha);
    engine::fill(s, colour);
    return s;
  }

  // Writes the picture as a PNG below the scratch folder; gives its path.
  std::filesystem::path write_png(const std::string& name, const Surface& picture) const {
    const std::filesystem::path file = scratch.path() / name;
    std::filesystem::create_directories(file.parent_path());
    engine::save_surface(picture, file);
    return file;
  }

  ScratchDir scratch;
  std::unique_ptr<WorkingDir> cwd;
};

}  // namespace qv::test
