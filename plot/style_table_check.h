// The check before a run whose "-plot" answers take the layout's own plot-style table: a table the host does
// not have would make the host ask for another one over and over.
#pragma once

#include "win/win_types.h"

// Reports a table the current layout names that the host does not have, naming the layout and the table; Yes
// goes on with the host's default table (given to the layout), No stops. True when the run may go on.
[[nodiscard]] bool Check_Layout_Style_Table(HWND owner);
