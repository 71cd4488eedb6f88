// The input point of a document: its monitors, told of every cursor move with a context to draw into; and
// the base of input-context reactors (the stand-in's prompts tell none).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gcad/ads/gcads.h"
#include "gcad/gcadstd.h"
#include "gcad/ge/gcge.h"
#include "gcad/gi/gcgi.h"

class GcApDocument;

// Where the cursor is, handed to every monitor.
class GcEdInputPoint {
 public:
  GcEdInputPoint(GcApDocument* document, GcGiViewportDraw* context, const GcGePoint3d& raw)
      : document_(document), context_(context), raw_(raw) {}
  GcApDocument* document() const { return document_; }
  // The context of the viewport under the cursor; what is drawn lives until the cursor moves on.
  GcGiViewportDraw* drawContext() const { return context_; }
  // The cursor in world coordinates, before object snaps.
  const GcGePoint3d& rawPoint() const { return raw_; }
  // No object snaps in the stand-in: the computed point is the raw one.
  const GcGePoint3d& computedPoint() const { return raw_; }
  bool pointComputed() const { return true; }

 private:
  GcApDocument* document_;
  GcGiViewportDraw* context_;
  GcGePoint3d raw_;
};

class GcEdInputPointMonitorResult {
 public:
  void setAdditionalTooltipString(const GCHAR* text) { tooltip_ = text ? text : L""; }
  const std::wstring& additionalTooltipString() const { return tooltip_; }

 private:
  std::wstring tooltip_;
};

class GcEdInputPointMonitor {
 public:
  virtual ~GcEdInputPointMonitor() = default;
  virtual Gcad::ErrorStatus monitorInputPoint(const GcEdInputPoint& input, GcEdInputPointMonitorResult& output) = 0;
};

// Told when a prompt of the document starts and ends (status: RTNORM, RTCAN, ...).
class GcEdInputContextReactor {
 public:
  virtual ~GcEdInputContextReactor() = default;
  virtual void beginGetPoint(const GcGePoint3d* base, const GCHAR* prompt, int initGetFlags, const GCHAR* keywords) {}
  virtual void endGetPoint(int status, const GcGePoint3d& point, const GCHAR*& keyword) {}
  virtual void beginGetString(const GCHAR* prompt, int initGetFlags) {}
  virtual void endGetString(int status, const GCHAR* text) {}
  virtual void beginGetKeyword(const GCHAR* prompt, int initGetFlags, const GCHAR* keywords) {}
  virtual void endGetKeyword(int status, const GCHAR*& keyword) {}
  virtual void beginSSGet(const GCHAR* prompt, int initGetFlags, const GCHAR* keywords) {}
  virtual void endSSGet(int status) {}
};

namespace gcad_host {

// One piece a monitor drew, as the stand-in keeps it for tests to read.
struct Monitor_Piece {
  enum class Kind { Polyline, Pline, Polygon, Circle, Text };
  Kind kind = Kind::Polyline;
  std::uint32_t colour = 0;                      // 0xRRGGBB of the traits when it was drawn
  std::vector<GcGePoint3d> points;               // world points; a circle's centre
  std::vector<double> start_widths, end_widths;  // per vertex, for a Pline
  double size = 0;                               // text height, circle radius
  GcGeVector3d direction;                        // text direction
  std::wstring text;
  std::wstring font, big_font;
};

}  // namespace gcad_host

class GcEdInputPointManager {
 public:
  explicit GcEdInputPointManager(GcApDocument* document) : document_(document) {}
  // A monitor added twice is told twice; removing takes it off however often it was added.
  Gcad::ErrorStatus addPointMonitor(GcEdInputPointMonitor* monitor);
  Gcad::ErrorStatus removePointMonitor(GcEdInputPointMonitor* monitor);

  // The host's side: the cursor moved to a world point; every monitor is told, in the order added, and what
  // they drew replaces what they drew before.
  void Move_Cursor(const GcGePoint3d& raw);
  const std::vector<gcad_host::Monitor_Piece>& Drawn() const { return drawn_; }
  // Where the cursor was moved last (world); the origin before any move.
  const GcGePoint3d& Cursor() const { return cursor_; }
  int Monitor_Count(const GcEdInputPointMonitor* monitor) const;

 private:
  GcApDocument* document_;
  std::vector<GcEdInputPointMonitor*> monitors_;
  std::vector<gcad_host::Monitor_Piece> drawn_;
  GcGePoint3d cursor_;
};

// Tracked input of the pointer (track set): a "@move X Y [Z]" next in the script moves the pointer there
// and is taken; otherwise the pointer is where the last pick or move left it. Type 5 (pointer drag) with
// the point in the current UCS as RT3DPOINT; RTERROR without a current document or result.
int gcedGrRead(int track, int* type, resbuf* result);

namespace gcad_host {

// A context that keeps what is drawn into it as pieces (the jigs' drawings are kept so, too).
std::unique_ptr<GcGiViewportDraw> Make_Recording_Draw(std::vector<Monitor_Piece>& pieces);

// A point the scripted user clicks at a prompt (current UCS): the cursor of the current document gets there
// first, so its monitors are told.
void Move_Cursor_To_Ucs_Point(const double point[3]);

}  // namespace gcad_host
