// The host's and the plug-in's folders, found at start-up.
#pragma once

// Fills the folder globals; the first step of start-up.
void Init_Paths();
