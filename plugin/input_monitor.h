// The input-point monitor: small decorations drawn at the cursor while the drawing tools run (the badge of
// text copying, the scale text of a dragged frame, the outline of a frame being fitted), as the tools ask for
// them through core/input_monitor_state.h.
#pragma once

#include "gcad/ed/input_points.h"
#include "gcad/ge/gcge.h"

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

// Which colour the badge's two blinking strokes take next.
extern bool G_Badge_Blink;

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
