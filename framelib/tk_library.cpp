#include "framelib/tk_library.h"

#include "core/neighbour_services.h"

namespace {
TK_Library g_library;
}  // namespace

TK_Library& G_TK_Library = g_library;

// The frame-library file comes with the frame library; until then the library stays empty.
bool Load_TK_File(TK_Library&, bool) { return false; }
void TK_Library_Save_On_Unload(TK_Library&) {}
