// The window-message watcher: keys pressed while the plug-in's own prompts and previews run. S opens
// settings, Tab switches the single-sheet pick mode or turns what is being placed, and the page and arrow
// keys step through the frames of a batch dialog's preview.
#pragma once

#include "win/win_types.h"

// Set by the tools and commands while they prompt; the watcher reads them.
extern bool G_Outer_Frame_Picking;   // the outer-frame tool selects objects: S opens its settings
extern bool G_Single_Plot_Picking;   // a single-sheet command prompts: S opens its settings, Tab switches mode
extern bool G_Sign_Placing;          // a signature's second point is dragged: Tab turns it
extern bool G_Frame_Placing;         // a frame is placed or fitted: Tab turns it
// Turns cycled by Tab: 0 none, 1 +90 degrees, 2 -90 degrees.
extern int G_Sign_Turn;
extern int G_Frame_Turn;

// Registered with the host; sees every window message and never consumes one.
void Watch_Window_Message(const MSG* message);
// The message's key is S, or S is held down now.
bool Is_S_Key_Message(const MSG* message);
