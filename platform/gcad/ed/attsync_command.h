// The host's "ATTSYNC" command: the references of a block brought in line with its attribute definitions.
#pragma once

namespace gcad_host {

// Registers "ATTSYNC" in the host's own command group.
void Register_Attsync_Command();

}  // namespace gcad_host
