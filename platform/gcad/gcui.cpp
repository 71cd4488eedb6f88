/*
 * Supplies the dialog start-up call as a function without effect.
 */
#include "gcad/gcui.h"

void InitGcUiDLL() {}
