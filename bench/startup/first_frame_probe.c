/* Preloaded into the engine by the start-up timing scripts: a call to
   present a frame ends the process at once, so the process's run time is
   the time from its start to that frame. The frame is the first one, or
   the one QV_PROBE_FRAME numbers (from 1). */
#include <stdlib.h>
#include <unistd.h>

struct SDL_Renderer;

void SDL_RenderPresent(struct SDL_Renderer* renderer) {
  static int presented = 0;
  const char* wanted = getenv("QV_PROBE_FRAME");
  const int last = wanted ? atoi(wanted) : 1;
  (void)renderer;
  if (++presented >= last) _exit(42); /* tells the script the frame was reached */
}
