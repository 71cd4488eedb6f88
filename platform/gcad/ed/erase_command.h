// The host's "ERASE" command: the selected objects erased.
#pragma once

namespace gcad_host {

// Registers "ERASE" in the host's own command group.
void Register_Erase_Command();

}  // namespace gcad_host
