// The host's "OPEN" command: another drawing opened in the session as a new, current document.
#pragma once

namespace gcad_host {

// Registers "OPEN" in the host's own command group.
void Register_Open_Command();

}  // namespace gcad_host
