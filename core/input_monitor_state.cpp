/*
 * Starts with every decoration off and turns points by swapping coordinates: turn 1 takes (3, 1)
 * to (-1, 3).
 */
#include "core/input_monitor_state.h"

bool G_Badge_On = false;
CString G_Badge_Text;
bool G_Cursor_Text_On = false;
CString G_Cursor_Text;
bool G_Outline_Preview_On = false;
std::vector<GcGePoint2d> G_Frame_Outline;

GcGePoint2d Turn_Point(const GcGePoint2d& p, int turn) {
  if (turn == 1) return GcGePoint2d(-p.y, p.x);
  if (turn == 2) return GcGePoint2d(p.y, -p.x);
  return p;
}
