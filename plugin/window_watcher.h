// The window-message watcher: keys pressed while the plug-in's own prompts and previews run. S opens
// settings, Tab switches the single-sheet pick mode or turns what is being placed, and the page and arrow
// keys step through the frames of a batch dialog's preview.
#pragma once

#include "win/win_types.h"

// Registered with the host; sees every window message and never consumes one.
void Watch_Window_Message(const MSG* message);
// The message's key is S, or S is held down now.
bool Is_S_Key_Message(const MSG* message);
