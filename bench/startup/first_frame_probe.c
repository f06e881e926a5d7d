/* Preloaded into the engine by the start-up timing scripts: a call to
   present a frame ends the process at once, so the process's run time is
   the time from its start to that frame. The frame is the first one, or
   the one QV_PROBE_FRAME numbers (from 1). A frame is presented through the
   renderer, or, where the display has no accelerated renderer (the dummy
   video driver of the headless runs), by updating the window's own surface. */
#include <stdlib.h>
#include <unistd.h>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;

static void presented(void) {
  static int count = 0;
  const char* wanted = getenv("QV_PROBE_FRAME");
  const int last = wanted ? atoi(wanted) : 1;
  if (++count >= last) _exit(42); /* tells the script the frame was reached */
}

void SDL_RenderPresent(struct SDL_Renderer* renderer) {
  (void)renderer;
  presented();
}

int SDL_UpdateWindowSurface(struct SDL_Window* window) {
  (void)window;
  presented();
  return 0;
}

int SDL_UpdateWindowSurfaceRects(struct SDL_Window* window, const struct SDL_Rect* rects, int numrects) {
  (void)window;
  (void)rects;
  (void)numrects;
  presented();
  return 0;
}
