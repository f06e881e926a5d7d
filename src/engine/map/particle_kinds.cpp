/*
 * Gives each particle kind its motion, fading, picture and end of life, with a table that maps the
 * kind to its name, image and maker. load_particle_art reads and cuts a kind's pictures, then
 * make_particle builds particles that point at them. A particle must be reset before use, which
 * places it and sets its speed, frame or fade where the kind has them. From then on update moves
 * it and flags it when it is done, while draw only reads its state.
 */
#include "engine/map/particle_kinds.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/graphics/sprites/decoration_random.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {
namespace {

// Particles draw from the decoration generator: weather never touches the
// game's seeded streams, so it cannot change a replay.
double random_fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(cosmetic_random()); }
// Both ends are included, so (3, 6) can give 3, 4, 5 or 6.
int random_whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(cosmetic_random()); }
// Picks among the first `count` values only, which lets a caller narrow the choice; `count` must
// lie between 1 and N.
template <class T, std::size_t N>
T random_choice(const std::array<T, N>& values, std::size_t count = N) {
  return values[random_decoration_index(count)];
}

// Without a current map nothing counts as past, so the particle lives on; one exactly on the edge
// also stays.
bool past_right_or_bottom(const ParticleContext& context, double x, double y) {
  return context.map && (x > context.map->width * TILEWIDTH || y > context.map->height * TILEHEIGHT);
}

class Raindrop final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext& context) override {
    // Three right for twelve down: crossing a map 160 pixels high takes a drop 40 pixels sideways,
    // the h / 4 by which the rain row starts it left of the map.
    x += 3;
    y += 12;
    if (past_right_or_bottom(context, x, y)) remove_me_flag = true;
  }
};

class Snow final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext& context) override {
    x += x_speed_;
    y += y_speed_;
    if (past_right_or_bottom(context, x, y)) remove_me_flag = true;
  }

 private:
  static constexpr std::array<double, 11> SPEEDS{1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0, 3.25, 3.5};
  void on_reset() override {
    frame_ = random_decoration_index(art().frames.size());
    const std::size_t y_index = random_decoration_index(SPEEDS.size());
    y_speed_ = SPEEDS[y_index];
    // Choosing from the speeds up to y_index keeps the sideways speed at or below the fall: with
    // y_index 4 the flake falls at 2.0 and drifts at 1.0 to 2.0. Its drift over the map's height h
    // is thus at most h, the margin the snow row leaves on the left.
    x_speed_ = random_choice(SPEEDS, y_index + 1);
  }
  // frame_ indexes the frames of the same art that on_reset counted; the whole image stands in
  // when there are none.
  const Surface& image() const override { return art().frames.empty() ? art().image : art().frames[frame_]; }
  std::size_t frame_ = 0;
  double x_speed_ = 0;
  double y_speed_ = 0;
};

class Sand final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext& context) override {
    x += 12;
    y -= 6;
    // Sand starts below the map and rises, so there is no test against the bottom edge; it goes
    // once past the right edge or more than 32 pixels above the top.
    if (context.map && (x > context.map->width * TILEWIDTH || y < -32)) remove_me_flag = true;
  }
};

class Smoke final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext&) override {
    // The two steps are drawn separately at each update, so the path wavers around a diagonal up
    // and to the right.
    x += random_whole(3, 6);
    y -= random_whole(3, 6);
    if (x > WINWIDTH || y < -32) remove_me_flag = true;
  }
  // Smoke adds the offsets: it drifts against the camera.
  void draw(Surface& surf, double offset_x, double offset_y) const override {
    // The picture follows the particle's own y, before the offsets: the small first frame above y
    // 80, the second from 80 down.
    draw_particle_image(surf, art().frames[y < 80 ? 0 : 1], x + offset_x, y + offset_y);
  }
};

// The frame of a flame by its height: lower on the screen is larger.
int fire_frame_by_height(double y, int frame) {
  // Must stay in falling order, since the first threshold below y wins: y = 100 fails 112 and 104,
  // passes 88 and gives frame 3. At 64 or less nothing matches and the frame passed in is kept.
  constexpr std::array<std::pair<double, int>, 6> steps{
      {{112, 5}, {104, 4}, {88, 3}, {80, 2}, {72, 1}, {64, 0}}};
  for (const auto& [above, f] : steps)
    if (y > above) return f;
  return frame;
}

class Fire final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext&) override {
    // Each step can be 0, so a flame may pause, but it never moves right or down.
    x -= random_whole(0, speed_);
    y -= random_whole(0, speed_);
    frame_ = fire_frame_by_height(y, frame_);
    if (y <= 64) remove_me_flag = true;
  }
  // Fire lives in screen space: the offsets do not move it.
  void draw(Surface& surf, double, double) const override { draw_particle_image(surf, image(), x, y); }

 private:
  void on_reset() override {
    speed_ = random_whole(1, 4);
    frame_ = 5;
  }
  const Surface& image() const override { return art().frames[static_cast<std::size_t>(frame_)]; }
  int speed_ = 1;
  int frame_ = 5;
};

class FirePillar final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext&) override {
    // Spreads the sideways step evenly over -speed_ to +speed_, so the flame jitters about its
    // column while it only ever rises.
    x += random_fraction() * 2 * speed_ - speed_;
    y -= random_fraction() * speed_;
    ++counter_;
    // Integer division gives each frame four counts: counter 4 to 7 shows frame 4, and 20 to 23
    // shows frame 0. The test on 24 keeps the index from becoming -1.
    frame_ = counter_ < 24 ? 5 - counter_ / 4 : 0;
    if (counter_ >= 24) remove_me_flag = true;
  }

 private:
  void on_reset() override {
    speed_ = random_whole(1, 4);
    frame_ = 5;
    counter_ = 0;
  }
  const Surface& image() const override { return art().frames[static_cast<std::size_t>(frame_)]; }
  int speed_ = 1;
  int frame_ = 5;
  int counter_ = 0;
};

// A mote fades in to nearly opaque, then out again, and leaves once faint.
class Mote : public Particle {
 public:
  // Transparency falls from faint_ until it is under 0.05, then climbs back to faint_. From 0.75
  // at step 0.03 that is about 24 updates each way, at 0.01 about 70. The steps in use are all
  // smaller than 0.05, so the value cannot drop below zero before it turns.
  void update(const ParticleContext&) override {
    move();
    if (fading_in_) {
      transparency_ -= step_;
      if (transparency_ < 0.05) fading_in_ = false;
    } else {
      transparency_ += step_;
      if (transparency_ >= faint_) {
        transparency_ = 1.0;
        remove_me_flag = true;
      }
    }
  }
  void draw(Surface& surf, double offset_x, double offset_y) const override {
    draw_particle_image(surf, image_mods::make_translucent(image(), transparency_), x - offset_x,
                        y - offset_y);
  }

 protected:
  Mote(const ParticleArt& art, double faint) : Particle(art), faint_(faint) {}
  virtual void move() = 0;
  // Each mote kind calls this from on_reset; otherwise a reused mote would carry on with the
  // finished fade of its last life.
  void start_fading(double step) {
    transparency_ = faint_;
    step_ = step;
    fading_in_ = true;
  }
  double transparency_ = 0.75;

 private:
  double faint_;
  double step_ = 0.01;
  bool fading_in_ = true;
};

// DIRECTION is 1 or -1 and applies to both axes: light motes drift down and to the right, dark
// ones up and to the left.
template <int DIRECTION>
class DriftingMote final : public Mote {
 public:
  explicit DriftingMote(const ParticleArt& art) : Mote(art, 0.75) {}

 private:
  void on_reset() override {
    static constexpr std::array<double, 3> STEPS{0.01, 0.02, 0.03};
    start_fading(random_choice(STEPS));
  }
  void move() override {
    x += DIRECTION * 0.16;
    y += DIRECTION * 0.16;
  }
};
using LightMote = DriftingMote<1>;
using DarkMote = DriftingMote<-1>;

class PurpleMote final : public Mote {
 public:
  explicit PurpleMote(const ParticleArt& art) : Mote(art, 0.95) {}
  // Drawn additively, so it fades by darkening.
  void draw(Surface& surf, double offset_x, double offset_y) const override {
    // The transparency is scaled to a range of 255, so the faintest value, 0.95, is passed as
    // 242.25. Added black changes nothing on the surface, which is why darkening looks like
    // fading.
    draw_particle_image(surf, image_mods::make_translucent_blend(image(), 255 * transparency_), x - offset_x,
                        y - offset_y, engine::BLEND_RGB_ADD);
  }

 private:
  void on_reset() override {
    static constexpr std::array<double, 3> STEPS{0.01, 0.015, 0.02};
    // Gives 0.1 to 0.25 pixels per update, in a direction taken from the full circle.
    speed_ = 0.1 + random_fraction() * 0.15;
    direction_ = random_fraction() * 2 * std::numbers::pi;
    start_fading(random_choice(STEPS));
  }
  void move() override {
    x += speed_ * std::cos(direction_);
    y += speed_ * std::sin(direction_);
  }
  double speed_ = 0.1;
  double direction_ = 0;
};

// A particle drawn made translucent by its own transparency.
class TranslucentParticle : public Particle {
 public:
  void draw(Surface& surf, double offset_x, double offset_y) const override {
    draw_particle_image(surf, image_mods::make_translucent(image(), transparency_), x - offset_x,
                        y - offset_y);
  }

 protected:
  // Derived kinds set transparency_ and origin_ in on_reset; origin_ is the starting place from
  // which they measure their rise.
  explicit TranslucentParticle(const ParticleArt& art) : Particle(art) {}
  double transparency_ = 0;
  Vec2 origin_;
};

class EventTileParticle final : public TranslucentParticle {
 public:
  explicit EventTileParticle(const ParticleArt& art) : TranslucentParticle(art) {}
  void update(const ParticleContext&) override {
    x += x_speed_;
    y += y_speed_;
    // y only decreases, so once 20 pixels up the fade stays at the quicker step. A particle that
    // starts opaque and rises 1 pixel per update lasts about 36 updates, one rising 0.33 about 68.
    if (y < origin_.y - 20) fading_ = true;
    transparency_ += fading_ ? 0.05 : 0.01;
    if (transparency_ >= 1) {
      transparency_ = 1.0;
      remove_me_flag = true;
    }
  }

 private:
  void on_reset() override {
    // reset has already stored the new position in x and y by the time this runs.
    origin_ = {x, y};
    x_speed_ = random_fraction() * 0.32 - 0.16;
    // Negative is up: the speed lies between -0.33 and -1, so the particle always rises.
    y_speed_ = -(random_fraction() * (1 - 0.33)) - 0.33;
    // Starts nearly opaque: 0.6 of a fraction of 0.3.
    transparency_ = 0.6 * (random_fraction() * 0.3);
    fading_ = false;
  }
  double x_speed_ = 0;
  double y_speed_ = 0;
  bool fading_ = false;
};

class SwitchTileParticle final : public TranslucentParticle {
 public:
  explicit SwitchTileParticle(const ParticleArt& art) : TranslucentParticle(art) {}
  void update(const ParticleContext&) override {
    y -= 0.5;
    transparency_ += STEP;
    // At half a pixel per update the 16 pixels take 32 updates, in which STEP, 0.0125, brings the
    // transparency from 0.6 to 1.0. The next update passes the height and flags the particle, so
    // HEIGHT sets both the distance and the pace of the fade.
    if (y < origin_.y - HEIGHT) remove_me_flag = true;
  }

 private:
  static constexpr double HEIGHT = 16;
  static constexpr double STEP = 0.4 / HEIGHT / 2;
  void on_reset() override {
    origin_ = {x, y};
    transparency_ = 0.6;
  }
};

constexpr double FLOWER_TURN = std::numbers::pi / 64;
// In updates; 40 turns of pi / 64 bend the path by 112.5 degrees in all.
constexpr int FLOWER_LIFE = 40;

// A flower curling out along its angle; the reverse kind starts at the far
// end of the same curl and comes back.
template <bool REVERSE>
class Flower final : public Particle {
 public:
  using Particle::Particle;
  // Sets the flower's fields here and not in on_reset, which receives no speed or angle. The plain
  // reset(pos) would leave those of an earlier life in place, so flowers have to be started
  // through this overload.
  Particle& reset(Vec2 pos, double speed, double angle) override {
    Particle::reset(pos);
    speed_ = speed;
    angle_ = angle;
    counter_ = 0;
    if constexpr (REVERSE) {
      // Runs the outward curl at once, before the flower is first drawn. It leaves angle_ 112.5
      // degrees back, and the 40 updates then turn it forward by the same amount.
      for (int i = 0; i < FLOWER_LIFE; ++i) curl_out();
    }
    return *this;
  }
  void update(const ParticleContext&) override {
    ++counter_;
    if constexpr (REVERSE) {
      angle_ += FLOWER_TURN;
      x -= speed_ * std::cos(angle_);
      y -= speed_ * std::sin(angle_);
    } else {
      curl_out();
    }
    if (counter_ >= FLOWER_LIFE) remove_me_flag = true;
  }

 private:
  void curl_out() {
    // The turn comes before the step, so the first step already leaves at angle - pi / 64.
    angle_ -= FLOWER_TURN;
    x += speed_ * std::cos(angle_);
    y += speed_ * std::sin(angle_);
  }
  double speed_ = 0;
  double angle_ = 0;
  int counter_ = 0;
};

// Night and sunset are only their tints: nothing moves and nothing shows.
class TintOnly final : public Particle {
 public:
  using Particle::Particle;
  void update(const ParticleContext&) override {}
  void draw(Surface&, double, double) const override {}
};

// Cuts `count` frames of `size` from the image, the k-th at k * step.
std::vector<Surface> cut_frames(const Surface& image, int count, engine::Size size, Point step) {
  std::vector<Surface> frames;
  // With size 8 x 8 and step (0, 8), frame 2 is cut at (0, 16).
  for (int k = 0; k < count; ++k)
    frames.push_back(engine::subsurface(image, {k * step.x, k * step.y, size.w, size.h}));
  return frames;
}

struct KindRow {
  ParticleKind kind;
  std::string_view name;
  std::string_view image;  // empty: no picture
  std::unique_ptr<Particle> (*make)(const ParticleArt&);
};

// Gives every kind a maker of the same signature, so that plain function pointers can sit in the
// table.
template <class P>
std::unique_ptr<Particle> make_kind(const ParticleArt& art) {
  return std::make_unique<P>(art);
}

// Rows must stand in the order of the ParticleKind values, because row_of uses the value as index
// and does not compare `kind`. A new kind needs its row at the matching place and a larger array
// size.
constexpr std::array<KindRow, 15> KINDS{{
    {ParticleKind::Raindrop, "Raindrop", "particle_raindrop", make_kind<Raindrop>},
    {ParticleKind::Snow, "Snow", "particle_snow", make_kind<Snow>},
    {ParticleKind::Sand, "Sand", "particle_sand", make_kind<Sand>},
    {ParticleKind::Smoke, "Smoke", "particle_smoke", make_kind<Smoke>},
    {ParticleKind::Fire, "Fire", "particle_fire", make_kind<Fire>},
    {ParticleKind::FirePillar, "FirePillar", "particle_fire", make_kind<FirePillar>},
    {ParticleKind::LightMote, "LightMote", "particle_light_mote", make_kind<LightMote>},
    {ParticleKind::DarkMote, "DarkMote", "particle_dark_mote", make_kind<DarkMote>},
    {ParticleKind::PurpleMote, "PurpleMote", "particle_purple_mote", make_kind<PurpleMote>},
    {ParticleKind::EventTileParticle, "EventTileParticle", "particle_light_mote", make_kind<EventTileParticle>},
    {ParticleKind::SwitchTileParticle, "SwitchTileParticle", "particle_switch_tile",
     make_kind<SwitchTileParticle>},
    {ParticleKind::WarpFlower, "WarpFlower", "particle_warp_flower", make_kind<Flower<false>>},
    {ParticleKind::ReverseWarpFlower, "ReverseWarpFlower", "particle_warp_flower", make_kind<Flower<true>>},
    {ParticleKind::Night, "Night", "", make_kind<TintOnly>},
    {ParticleKind::Sunset, "Sunset", "", make_kind<TintOnly>},
}};

const KindRow& row_of(ParticleKind kind) { return KINDS[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view particle_kind_name(ParticleKind kind) { return row_of(kind).name; }

ParticleArt load_particle_art(ParticleKind kind) {
  const KindRow& row = row_of(kind);
  ParticleArt art;
  // The tint kinds stop here with an empty image and no frames.
  if (row.image.empty()) return art;
  art.image = sprites().get(row.image);
  switch (kind) {
    case ParticleKind::Snow:
      art.frames = cut_frames(art.image, 3, {8, 8}, {0, 8});
      break;
    case ParticleKind::Smoke:
      // Two unequal pieces: the 3 x 4 corner, then everything to the right of the first 3 columns
      // at full height.
      art.frames = {engine::subsurface(art.image, {0, 0, 3, 4}),
                    engine::subsurface(art.image, {3, 0, art.image.get_width() - 3, art.image.get_height()})};
      break;
    case ParticleKind::Fire:
    case ParticleKind::FirePillar:
      // Six frames stacked 2 pixels apart, matching the indices 0 to 5 that Fire and FirePillar
      // compute; fewer would make their unchecked lookups run past the end.
      art.frames = cut_frames(art.image, 6, {3, 2}, {0, 2});
      break;
    default:
      break;
  }
  return art;
}

std::unique_ptr<Particle> make_particle(ParticleKind kind, const ParticleArt& art) { return row_of(kind).make(art); }

}  // namespace qv
