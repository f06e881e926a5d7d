#pragma once
// Owning handles of SDL objects, each freed by its library's own call.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>

namespace qv::engine {

// Counts the platform's shutdowns: SDL frees every open joystick when it
// stops, so a handle from an earlier session must be dropped, not closed.
std::uint64_t sdl_session();
void end_sdl_session();

struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct SdlWindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlRendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlTextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SdlJoystickDeleter {
  void operator()(SDL_Joystick* j) const {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(j);
  }
};
struct TtfFontDeleter {
  void operator()(TTF_Font* f) const {
    // Fonts closed after TTF_Quit would touch freed library state.
    if (TTF_WasInit()) TTF_CloseFont(f);
  }
};

using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SdlJoystickPtr = std::unique_ptr<SDL_Joystick, SdlJoystickDeleter>;
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

}  // namespace qv::engine
