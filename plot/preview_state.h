// Which batch dialog's frames the host's plot preview shows, and the row to show next. The page setup's
// preview sets both, the key watcher steps the row, the batch dialogs read them and reset them to 0 and -1.
#pragma once

// 1 the batch dialog to files, 2 by frame type, 3 to paper; 0 when no preview runs.
extern int G_Preview_Dialog_Kind;
// Row of the frame to preview; -1 when no preview runs.
extern int G_Preview_Next_Row;
