// The host's "REGEN" command: the drawing regenerated from its database.
#pragma once

namespace gcad_host {

// Registers "REGEN" in the host's own command group.
void Register_Regen_Command();

}  // namespace gcad_host
