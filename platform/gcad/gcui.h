// The host's user-interface kit as modules start it.
#pragma once

// Readies the host's dialog classes for a module; called from the module's process attach.
void InitGcUiDLL();
