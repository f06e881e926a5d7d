/* Preloaded into the engine by the start-up timing scripts: a call to
   present a frame ends the process at once, so the process's run time is
   the time from its start to that frame. The frame is the first one, or
   the one QV_PROBE_FRAME numbers (from 1). A frame is presented through the
   renderer, or, where the display has no accelerated renderer (the dummy
   video driver of the headless runs), by updating the window's own surface.
   With QV_PROBE_PRESS set to a key's name, that key is pressed and let go
   every 20 frames, as a player reading on through events would. */
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

static void press_key(SDL_Keycode key, int down) {
  SDL_Event event;
  SDL_zero(event);
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&event);
}

static void presented(void) {
  static int count = 0;
  const char* wanted = getenv("QV_PROBE_FRAME");
  const int last = wanted ? atoi(wanted) : 1;
  if (++count >= last) _exit(42); /* tells the script the frame was reached */
  const char* press = getenv("QV_PROBE_PRESS");
  if (press && *press) {
    const SDL_Keycode key = SDL_GetKeyFromName(press);
    if (count % 20 == 0) press_key(key, 1);
    if (count % 20 == 1) press_key(key, 0);
  }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  (void)renderer;
  presented();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  (void)window;
  presented();
  return 0;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
  (void)window;
  (void)rects;
  (void)numrects;
  presented();
  return 0;
}
