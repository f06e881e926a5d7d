#pragma once
// The particle kinds: how each moves, fades and leaves, and the engine
// image it draws. One table row per kind (Night and Sunset share one: they
// are never made, their systems show only a tint).

#include <memory>
#include <string_view>

#include "engine/map/particle.h"

namespace qv {

enum class ParticleKind {
  Raindrop,
  Snow,
  Sand,
  Smoke,
  Fire,
  FirePillar,
  LightMote,
  DarkMote,
  PurpleMote,
  EventTileParticle,
  SwitchTileParticle,
  WarpFlower,
  ReverseWarpFlower,
  Night,
  Sunset,
};

std::string_view particle_kind_name(ParticleKind kind);

// The kind's pictures from the engine images (the registry's fallback for
// a missing one), cut into its frames.
ParticleArt load_particle_art(ParticleKind kind);

// A particle of the kind, not yet alive; `art` must outlive it.
std::unique_ptr<Particle> make_particle(ParticleKind kind, const ParticleArt& art);

}  // namespace qv
