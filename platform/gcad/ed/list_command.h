// The host's "LIST" command: the listing of each picked entity on the command line.
#pragma once

namespace gcad_host {

// Registers "LIST" in the host's own command group.
void Register_List_Command();

}  // namespace gcad_host
