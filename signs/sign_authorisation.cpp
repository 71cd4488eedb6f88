// Whether the drawing holds signatures that may not be plotted.
#include "core/neighbour_services.h"

// No signature entity class exists yet, so no drawing can hold an unauthorised one.
bool Has_Unauthorised_Signatures() { return false; }
