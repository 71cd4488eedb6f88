/*
 * Leaves the menu untouched and returns an empty path.
 */
#include "core/menu.h"

void Build_Menu(bool) {}
CString Write_Menu_File() { return CString(); }
