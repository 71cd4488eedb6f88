// Services of the drawing tools and of single-sheet plotting that the key watcher and the input-point monitor
// call, standing until those subsystems define them (each definition here goes when its own arrives).
#include "core/neighbour_services.h"

// No settings dialog yet: S does nothing while the outer-frame tool picks.
void Show_Outer_Frame_Setting() {}
