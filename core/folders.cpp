#include "core/folders.h"

void Init_Paths() {}
