/* The bare start-up floor the engine's start is judged by: the libraries the
   engine links (SDL with its image, mixer and TrueType parts, the embedded
   CPython) started, the window opened at the engine's default size and one
   black frame presented into it. None of the engine's own code runs here.
   bench/startup_time.sh times it beside the engine with the same probe. */
#include <Python.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <stdio.h>

enum { kWidth = 240, kHeight = 160, kDefaultScale = 2 };

int main(void) {
  /* Python's own signal handlers stay off, as in the engine. */
  Py_InitializeEx(0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kWidth * kDefaultScale, kHeight * kDefaultScale, 0);
  if (!window) {
    fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  SDL_DestroyWindow(window);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  Py_Finalize();
  return 0;
}
