// The host's "draworder" command: objects moved in front of or behind the others of their space.
#pragma once

namespace gcad_host {

// Registers "draworder" in the host's own command group.
void Register_Draw_Order_Command();

}  // namespace gcad_host
