// The stand-alone progress window as the core's unload reaches it.
#include "core/neighbour_services.h"
#include "foundations/progress_window.h"

void Destroy_Progress_Window() { Close_Progress(); }
