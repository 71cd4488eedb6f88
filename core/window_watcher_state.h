// What the tools and commands tell the window-message watcher while they prompt: which prompt runs, and the
// turns that Tab cycles.
#pragma once

// Set by the tools and commands while they prompt; the watcher reads them.
extern bool G_Outer_Frame_Picking;  // the outer-frame tool selects objects: S opens its settings
extern bool G_Single_Plot_Picking;  // a single-sheet command prompts: S opens its settings, Tab switches mode
extern bool G_Sign_Placing;         // a signature's second point is dragged: Tab turns it
extern bool G_Frame_Placing;        // a frame is placed or fitted: Tab turns it
// Turns cycled by Tab: 0 none, 1 +90 degrees, 2 -90 degrees.
extern int G_Sign_Turn;
extern int G_Frame_Turn;
