/*
 * Defines the prompt flags, all starting off, and both turns, starting at 0.
 */
#include "core/window_watcher_state.h"

bool G_Outer_Frame_Picking = false;
bool G_Single_Plot_Picking = false;
bool G_Sign_Placing = false;
bool G_Frame_Placing = false;
int G_Sign_Turn = 0;
int G_Frame_Turn = 0;
