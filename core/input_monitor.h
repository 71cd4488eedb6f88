// The input-point monitor: small decorations drawn at the cursor while the drawing tools run (the badge of
// text copying, the scale text of a dragged frame, the outline of a frame being fitted), and the switches
// and data through which the tools ask for them.
#pragma once

#include <vector>

#include "gcad/ed/input_points.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class MyInputPointMonitor : public GcEdInputPointMonitor {
 public:
  Gcad::ErrorStatus monitorInputPoint(const GcEdInputPoint& input, GcEdInputPointMonitorResult& output) override;
};

// Overrides every notification with nothing; never registered with the host.
class MyInputContextReactor : public GcEdInputContextReactor {
 public:
  void beginGetPoint(const GcGePoint3d*, const GCHAR*, int, const GCHAR*) override {}
  void endGetPoint(int, const GcGePoint3d&, const GCHAR*&) override {}
  void beginGetString(const GCHAR*, int) override {}
  void endGetString(int, const GCHAR*) override {}
  void beginGetKeyword(const GCHAR*, int, const GCHAR*) override {}
  void endGetKeyword(int, const GCHAR*&) override {}
  void beginSSGet(const GCHAR*, int, const GCHAR*) override {}
  void endSSGet(int) override {}
};

extern MyInputPointMonitor G_Input_Point_Monitor;
extern MyInputContextReactor G_Input_Context_Reactor;
// The document that received the monitor last; none at first.
extern GcApDocument* G_Monitor_Document;

// Set by the drawing tools while they want a decoration.
extern bool G_Badge_On;                           // text contents are being copied
extern CString G_Badge_Text;                      // shown beside the badge
extern bool G_Badge_Blink;                        // which colour the two blinking strokes take next
extern bool G_Cursor_Text_On;                     // a frame's scale is being dragged
extern CString G_Cursor_Text;                     // the scale in percent
extern bool G_Outline_Preview_On;                 // a frame is being fitted around objects
extern std::vector<GcGePoint2d> G_Frame_Outline;  // segments: points 2i and 2i + 1, view-aligned system

// The point turned about the origin by +90 degrees (turn 1) or -90 degrees (turn 2); any other turn keeps it.
GcGePoint2d Turn_Point(const GcGePoint2d& point, int turn);

// Puts the monitor on the current document, once, unless it went there last.
void Attach_Point_Monitor();
// Takes the monitor off every open document that carries it.
void Detach_Point_Monitor();
// A document going away no longer counts as the one that has the monitor.
void Forget_Monitor_Document(const GcApDocument* document);

// One drawing unit per screen pixel of the current view; 0 when the view or the screen has no height.
double Get_Pixel_Size();
void Draw_Cursor_Badge(GcGiViewportDraw* context, const GcGePoint3d& cursor);
void Draw_Cursor_Text(GcGiViewportDraw* context, const GcGePoint3d& cursor);
void Draw_Outline_Preview(GcGiViewportDraw* context, const GcGePoint3d& cursor);
// One thick stroke of the badge: an open two-vertex polyline of the given width, in world x and y.
void Draw_Badge_Icon(GcGiViewportDraw* context, const GcGePoint3d& from, const GcGePoint3d& to, double width);
