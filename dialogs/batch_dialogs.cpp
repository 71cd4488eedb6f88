// The modeless batch dialogs as the core reaches them.
#include "core/neighbour_services.h"

void Destroy_Batch_Dialogs() {}
