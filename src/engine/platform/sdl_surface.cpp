/*
 * Moves pictures between the engine and SDL in two different ways: inwards by converting to one
 * SDL format and copying each word, outwards by wrapping the existing words in an SDL header. A
 * colour key does not survive the way in, because keyed pixels are stored with alpha 0 instead.
 */
#include "engine/platform/sdl_surface.h"

#include <cstring>

#include "engine/platform/surface_ops.h"

namespace qv::engine {

Surface from_sdl(SDL_Surface* surface) {
  if (!surface) throw PlatformError("no SDL surface to convert");
  Uint32 key = 0;
  const bool keyed = SDL_GetColorKey(surface, &key) == 0;
  const bool alpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || keyed;
  SdlSurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) throw PlatformError(std::string("cannot convert picture: ") + SDL_GetError());
  std::optional<Uint32> argb_key;
  // Read again after the conversion, since SDL gives a key as a pixel value in the surface's own
  // format, and the first one need not match ARGB words.
  if (Uint32 k = 0; SDL_GetColorKey(argb.get(), &k) == 0) argb_key = k & Surface::RGB_MASK;

  Surface out(argb->w, argb->h, alpha);
  if (SDL_MUSTLOCK(argb.get())) SDL_LockSurface(argb.get());
  for (int y = 0; y < argb->h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * argb->pitch);
    std::uint32_t* dst = out.row(y);
    for (int x = 0; x < argb->w; ++x) {
      std::uint32_t p = src[x];
      if (!alpha)
        p |= Surface::ALPHA_MASK;
      else if (argb_key && (p & Surface::RGB_MASK) == *argb_key)
        p &= Surface::RGB_MASK;
      dst[x] = p;
    }
  }
  if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
  return out;
}

SdlSurfacePtr sdl_view(const Surface& surface) {
  const Uint32 format =
      surface.has_per_pixel_alpha() ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  void* pixels = surface.empty() ? nullptr : const_cast<std::uint32_t*>(surface.row(0));
  // SDL counts the pitch in bytes, hence four per word.
  SdlSurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, surface.get_width(), surface.get_height(), 32, surface.pitch() * 4, format));
  if (!view) throw PlatformError(std::string("cannot describe picture to SDL: ") + SDL_GetError());
  return view;
}

}  // namespace qv::engine
