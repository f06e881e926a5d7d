/* Preloaded into the engine by startup_time.sh: the first call to present a
   frame ends the process at once, so the process's run time is the time
   from its start to its first presented frame. */
#include <unistd.h>

struct SDL_Renderer;

void SDL_RenderPresent(struct SDL_Renderer* renderer) {
  (void)renderer;
  _exit(42);  /* tells the script the frame was reached */
}
