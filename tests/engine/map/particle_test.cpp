/*
 * Exercises map particles at three levels: single particles that move, expire and draw themselves,
 * emitters that add and drain them by rate, and the ready-made systems that create_system and
 * create_warp_flowers return. Time is counted in calls to update(), sixty to the second, so a rate
 * per second is divided by 60 before it accumulates. A system that has run empty raises
 * remove_me_flag, which its owner can read to drop it. The pool of reusable particles is tested by
 * itself, and seeded pictures of two weathers close the set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/graphics_fixture.h"
#include "engine/map/current_tilemap.h"
#include "engine/map/named_particle_systems.h"
#include "engine/map/particle_system.h"
#include "engine/map/reusable_pool.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

class ParticleTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    use_engine_sprites();
    install_current_tilemap_size([] { return std::optional<TileSize>(TileSize{15, 10}); });
  }
  void TearDown() override {
    GraphicsTest::TearDown();
  }
};

// The updates (counted from 1) on which the emitter made a particle.
std::vector<int> creating_updates(SimpleParticleSystem& system, int updates) {
  std::vector<int> made;
  for (int u = 1; u <= updates; ++u) {
    // Creation is seen only as growth in the count, so an update that also lost a particle would
    // be missed. The emitters passed in must keep theirs alive for the whole run.
    const std::size_t before = system.particles().size();
    system.update();
    if (system.particles().size() > before) made.push_back(u);
  }
  return made;
}

// A rate of 12 adds 0.2 an update and reaches 1 on the fifth. A rate of 6 adds 0.1, and in doubles
// ten of those fall just short, so the particle comes on update 11; single precision would sum to
// just above 1 and make it on update 10.
TEST_F(ParticleTest, EmittersAccumulateTheirRateInDoublePrecision) {
  struct Case {
    ParticleKind kind;
    double per_second;
    int updates;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {ParticleKind::FirePillar, 12, 15, {5, 10, 15}},
      // Ten additions of 0.1 stay just below 1.
      {ParticleKind::EventTileParticle, 6, 31, {11, 21, 31}},
  };
  for (const Case& c : cases) {
    SimpleParticleSystem system("test", c.kind, Point{2, 2}, c.per_second, {32, 48, 43, 48});
    EXPECT_EQ(creating_updates(system, c.updates), c.expected) << c.per_second;
    EXPECT_FALSE(system.remove_me_flag);
  }
}

TEST_F(ParticleTest, RandomRatesMakeTheWholePartEveryFrame) {
  SimpleParticleSystem system("test", ParticleKind::EventTileParticle, Point{0, 0}, 120, {0, 16, 0, 16},
                              RateMethod::RANDOM);
  // 120 a second is exactly 2 an update, which leaves no fraction for chance to decide.
  system.update();
  EXPECT_EQ(system.particles().size(), 2u);
}

// A rate of -30 adds -0.5 an update, so one particle goes on every second update, from the front
// of the list where the oldest stands. Four updates are far fewer than the 33 a switch-tile
// particle lives, so age cannot be what removes them. The saved pointer is only compared, never
// followed, since its particle may be gone.
TEST_F(ParticleTest, NegativeRatesDrainTheOldestWhateverTheMethod) {
  for (RateMethod method : {RateMethod::CONSTANT, RateMethod::RANDOM}) {
    SimpleParticleSystem system("test", ParticleKind::SwitchTileParticle, Point{0, 0}, -30, {0, 0, 0, 0},
                                method);
    Particle* oldest = &system.generate_new_particle();
    system.generate_new_particle();
    system.update();  // half a particle accumulated
    EXPECT_EQ(system.particles().size(), 2u);
    system.update();
    ASSERT_EQ(system.particles().size(), 1u);
    EXPECT_NE(system.particles().front().get(), oldest);
    system.update();
    system.update();
    EXPECT_TRUE(system.particles().empty());
    EXPECT_TRUE(system.remove_me_flag);
  }
}

TEST_F(ParticleTest, RainKeepsItsAbundanceEveryFrameAndSavesItsName) {
  std::unique_ptr<SimpleParticleSystem> rain = create_system("rain", 15, 10);
  ASSERT_TRUE(rain);
  for (int frame = 0; frame < 120; ++frame) {
    rain->update();
    // The size holds at 15 only if a drop that leaves the map is replaced within the same update.
    ASSERT_EQ(rain->particles().size(), 15u) << frame;
  }
  EXPECT_EQ(rain->save(), (SavedParticleSystem{"rain", std::nullopt}));
  // Drops leave the 15 x 10 map at its right or bottom edge.
  for (const auto& drop : rain->particles()) {
    EXPECT_LE(drop->x, 240);
    EXPECT_LE(drop->y, 160);
  }
}

TEST_F(ParticleTest, NamedSystemsAndTheirFailures) {
  LogCapture log;
  // Both calls return null but together log a single warning. The log names event_tile, which is
  // asked for here without a position such as switch_tile gets below.
  EXPECT_EQ(create_system("hail", 15, 10), nullptr);
  EXPECT_EQ(create_system("event_tile", 15, 10), nullptr);
  EXPECT_TRUE(log.contains("event_tile"));
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);

  const std::unique_ptr<SimpleParticleSystem> tile = create_system("switch_tile", 15, 10, Point{3, 4});
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->save(), (SavedParticleSystem{"switch_tile", Point{3, 4}}));
  // Bounds are in pixels: tile (3, 4) times 16 is (48, 64).
  EXPECT_EQ(tile->bounds.lx, 48);
  EXPECT_EQ(tile->bounds.ly, 64);
  for (const auto& p : tile->particles()) EXPECT_EQ(p->x, 48);

  struct Case {
    const char* nid;
    std::size_t alive;
  };
  // Abundance per tile times 150 tiles, cut to whole particles.
  const Case cases[] = {{"snow", 30}, {"sand", 11}, {"smoke", 11}, {"light", 3},
                        {"purple", 9}, {"dark", 3},  {"fire", 9}};
  // The count is taken before any update, so create_system has to fill the system itself and not
  // leave it to build up.
  for (const Case& c : cases) {
    const std::unique_ptr<SimpleParticleSystem> system = create_system(c.nid, 15, 10);
    ASSERT_TRUE(system) << c.nid;
    EXPECT_EQ(system->particles().size(), c.alive) << c.nid;
  }
}

TEST_F(ParticleTest, NightAndSunsetDrawOnlyTheirTint) {
  for (const char* nid : {"night", "sunset"}) {
    std::unique_ptr<SimpleParticleSystem> system = create_system(nid, 15, 10);
    ASSERT_TRUE(system);
    system->update();
    EXPECT_TRUE(system->particles().empty());
    EXPECT_TRUE(system->remove_me_flag);

    Surface frame = solid(240, 160, {200, 200, 200, 255}, false);
    // The offsets are deliberately not zero, while the expected tint is laid at (0, 0): the tint
    // stays fixed to the screen and is drawn even though the system is already flagged for
    // removal.
    system->draw(frame, 37, 21);
    Surface expected = solid(240, 160, {200, 200, 200, 255}, false);
    engine::blit(expected, sprites().get(std::string("particle_bg_") + nid), {0, 0}, std::nullopt,
                 engine::BLEND_RGB_MULT);
    for (Point p : {Point{0, 0}, Point{120, 80}, Point{239, 159}})
      EXPECT_EQ(frame.get_at(p.x, p.y), expected.get_at(p.x, p.y)) << nid;
    // Without this check a tint that changed nothing would pass the comparison above.
    EXPECT_NE(frame.get_at(5, 5), engine::Color(200, 200, 200, 255)) << nid;
  }
}

TEST_F(ParticleTest, ParticleLifetimes) {
  // A switch-tile particle rises half a pixel a frame and goes once more
  // than 16 above its origin: on its 33rd update.
  SimpleParticleSystem tile("test", ParticleKind::SwitchTileParticle, Point{0, 0}, 0, {0, 0, 100, 100});
  Particle& rising = tile.generate_new_particle();
  int updates = 0;
  // The particle is updated directly and not through its system, so nothing removes it and the
  // reference stays valid once the flag is set. The cap of 100 ends the loop if the flag never
  // comes.
  while (!rising.remove_me_flag && updates < 100) {
    rising.update({});
    ++updates;
  }
  EXPECT_EQ(updates, 33);

  // A warp flower starts where it was set off; the reverse kind ends near it.
  SimpleParticleSystem flowers("warp_flower", ParticleKind::WarpFlower, std::nullopt, 0, {});
  Particle& forward = flowers.add_particle({100, 100}, 4.5, 0.3);
  EXPECT_EQ(Vec2(forward.x, forward.y), Vec2(100, 100));
  SimpleParticleSystem back("warp_flower", ParticleKind::ReverseWarpFlower, std::nullopt, 0, {});
  Particle& reverse = back.add_particle({100, 100}, 4.5, 0.3);
  EXPECT_GT(std::hypot(reverse.x - 100, reverse.y - 100), 40);
  // The flag is checked before each update, so it must stay clear through 39 updates and be set by
  // the fortieth.
  for (int i = 0; i < 40; ++i) {
    ASSERT_FALSE(reverse.remove_me_flag) << i;
    reverse.update({});
  }
  EXPECT_TRUE(reverse.remove_me_flag);
  EXPECT_LT(std::hypot(reverse.x - 100, reverse.y - 100), 2 * 4.5);
}

TEST_F(ParticleTest, WarpFlowerBurstsEmptyAndFinish) {
  std::unique_ptr<SimpleParticleSystem> burst = create_warp_flowers({40, 40}, false);
  EXPECT_EQ(burst->nid, "warp_flower");
  EXPECT_EQ(burst->particles().size(), 16u);
  for (int frame = 0; frame < 40; ++frame) burst->update();
  EXPECT_TRUE(burst->particles().empty());
  EXPECT_TRUE(burst->remove_me_flag);
}

TEST_F(ParticleTest, DrawOffsetsFollowTheKind) {
  // Rain is drawn against the camera; smoke with it; fire not at all.
  struct Case {
    ParticleKind kind;
    Vec2 at;
    Point drawn;  // top-left of the picture with offsets (10, 20)
  };
  const Case cases[] = {{ParticleKind::Raindrop, {50, 50}, {40, 30}},
                        {ParticleKind::Smoke, {50, 50}, {60, 70}},
                        {ParticleKind::Fire, {50, 150}, {50, 150}}};
  for (const Case& c : cases) {
    SimpleParticleSystem system("test", c.kind, std::nullopt, 0, {});
    Particle& p = system.add_particle(c.at, 0, 0);
    Surface frame = engine::create_surface({240, 160}, true);
    p.draw(frame, 10, 20);
    // The first drawn pixel in reading order lies inside the expected box.
    std::optional<Point> first;
    // The first hit is the leftmost pixel of the topmost drawn row. The picture's own corner may
    // be transparent, hence the slack of four pixels in the checks.
    for (int y = 0; y < 160 && !first; ++y)
      for (int x = 0; x < 240 && !first; ++x)
        if (frame.get_at(x, y).a != 0) first = Point{x, y};
    ASSERT_TRUE(first) << particle_kind_name(c.kind);
    EXPECT_GE(first->x, c.drawn.x - 0) << particle_kind_name(c.kind);
    EXPECT_LT(first->x, c.drawn.x + 4) << particle_kind_name(c.kind);
    EXPECT_GE(first->y, c.drawn.y) << particle_kind_name(c.kind);
    EXPECT_LT(first->y, c.drawn.y + 4) << particle_kind_name(c.kind);
  }
}

// size() counts the objects built, not those still idle: it is 100 before the first is taken. With
// all 100 out, one is released and the next acquire returns that same object. The acquire after
// that finds the pool empty, so it builds another hundred, bringing the total to 200.
TEST(ReusablePool, ReusesReleasedObjectsAndGrowsByAHundred) {
  ParticleArt art;
  int made = 0;
  ReusablePool pool([&] {
    ++made;
    return make_particle(ParticleKind::Raindrop, art);
  });
  EXPECT_EQ(pool.size(), 100u);
  std::vector<std::unique_ptr<Particle>> taken;
  for (int i = 0; i < 100; ++i) taken.push_back(pool.acquire());
  EXPECT_EQ(made, 100);
  Particle* last = taken.back().get();
  pool.release(std::move(taken.back()));
  taken.pop_back();
  EXPECT_EQ(pool.acquire().get(), last);
  taken.push_back(pool.acquire());
  EXPECT_EQ(pool.size(), 200u);
  EXPECT_EQ(made, 200);
}

TEST_F(ParticleTest, GoldenSeededRainAndSnow) {
  for (const char* nid : {"rain", "snow"}) {
    // Seeding comes before create_system because the first particles are placed there, and it is
    // repeated for each weather so that the snow picture does not depend on how many random
    // numbers the rain used.
    seed_cosmetic_random(38);
    std::unique_ptr<SimpleParticleSystem> system = create_system(nid, 15, 10);
    system->update();
    Surface frame = solid(240, 160, {32, 48, 40, 255}, false);
    system->draw(frame, 0, 0);
    EXPECT_GOLDEN(frame, std::string("weather_") + nid);
  }
}

}  // namespace
}  // namespace qv::test
