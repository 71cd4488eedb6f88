// True colours to index colours: on the selected entities, the blocks they use, their layers and inside
// multiline texts; locked layers are opened for the length of the command.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

class GcDbMText;

// Removes every true-colour code "\c...;" (lower-case c only); a code without its ";" ends the stripping.
// True when something was removed.
bool Strip_Colour_Codes(CString& text);
// The same on an open multiline text; its contents are written only when a code was removed.
void Strip_Mtext_Colour_Codes(GcDbMText* mtext);

// The layers locked now, each unlocked; Relock_Layers locks them again and empties the list.
std::vector<GcDbObjectId> Unlock_Locked_Layers();
void Relock_Layers(std::vector<GcDbObjectId>& layers);

// One pass: 1 entities were picked, 2 the first pass took the whole drawing, 0 nothing was selected.
int Convert_Colours_Round(int pass);
// Converts the entities of a block definition, nested definitions each time they are met; layers of ByLayer
// entities are added to layers. A definition already being walked further up is not entered again.
void Convert_Block_Colours(GcDbObjectId block, std::vector<GcDbObjectId>& layers);
