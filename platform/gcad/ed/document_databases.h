// Ties each document's drawing database to the editor: its header variables, its lock and its layouts.
#pragma once

namespace gcad_host {

// TILEMODE and CVPORT read and set the current drawing; a write to a document's drawing needs its lock or
// a running command; the layout manager works on the current drawing.
void Connect_Databases();

}  // namespace gcad_host
