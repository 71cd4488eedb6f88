// Whether a host program is running, from the process snapshot.
#pragma once

// True when a running process's executable name, in lower case, contains "gcad.exe".
[[nodiscard]] bool Is_Host_Running();
