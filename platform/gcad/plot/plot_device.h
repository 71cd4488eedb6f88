// The one interface every plot output format implements: pages, pens, paths, fills, text and images on paper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gcad/plot/plot_status.h"

namespace gcad_plot {

// Paper coordinates are millimetres from the lower-left corner of the page, y upwards.
struct Paper_Point {
  double x = 0;
  double y = 0;
};

enum class Orientation {
  Portrait,   // the media as its description gives it: width across, length up
  Landscape,  // the media turned a quarter: its length across
};

struct Page {
  double media_width_mm = 0;  // width and length as the paper description gives them
  double media_length_mm = 0;
  Orientation orientation = Orientation::Portrait;
  // Raster media are described in pixels; when set, these win over the size computed from the resolution.
  int media_width_px = 0;
  int media_length_px = 0;

  bool Turned() const { return orientation == Orientation::Landscape; }
  double Width_Mm() const { return Turned() ? media_length_mm : media_width_mm; }
  double Height_Mm() const { return Turned() ? media_width_mm : media_length_mm; }
  int Width_Px() const { return Turned() ? media_length_px : media_width_px; }
  int Height_Px() const { return Turned() ? media_width_px : media_length_px; }
};

// Colours are 0xRRGGBB.
struct Pen {
  std::uint32_t colour = 0x000000;
  double lineweight_mm = 0;  // 0: the thinnest line the device draws
};

// A path is a list of figures; a figure starts at a point and runs through lines and arcs.
struct Path_Step {
  enum class Kind { Move, Line, Arc, Close };
  Kind kind = Kind::Move;
  Paper_Point to;      // Move, Line: the end point
  Paper_Point centre;  // Arc: centre, radius, start angle and signed sweep (radians, counter-clockwise > 0)
  double radius = 0;
  double start_angle = 0;
  double sweep = 0;
};

class Path {
 public:
  // Inline: a sheet's lines are built a step at a time, and a call cost as much as the step.
  Path& Move_To(Paper_Point p) {
    steps_.push_back({Path_Step::Kind::Move, p, {}, 0, 0, 0});
    current_ = p;
    return *this;
  }
  Path& Line_To(Paper_Point p) {
    steps_.push_back({Path_Step::Kind::Line, p, {}, 0, 0, 0});
    current_ = p;
    return *this;
  }
  // From the current point (joined by a line when it is not the arc's start) around the arc.
  Path& Arc(Paper_Point centre, double radius, double start_angle, double sweep);
  // A polyline segment from the current point to p; bulge is the tangent of a quarter of the included angle.
  Path& Bulge_To(Paper_Point p, double bulge);
  Path& Close();
  // Room for `steps` more steps, so a path of known length is built without growing.
  void Reserve(std::size_t steps) { steps_.reserve(steps_.size() + steps); }
  // The figures of another path after this one's, never joined to them: its first step starts a new figure.
  Path& Append(const Path& other);
  void Clear();

  const std::vector<Path_Step>& Steps() const { return steps_; }
  bool Empty() const { return steps_.empty(); }
  // The path with every arc replaced by lines no further than tolerance_mm from it.
  Path Flattened(double tolerance_mm) const;

 private:
  std::vector<Path_Step> steps_;
  Paper_Point current_;
};

struct Text_Item {
  Paper_Point position;     // left end of the baseline
  double height_mm = 2.5;   // height of capital letters
  double rotation = 0;      // radians, counter-clockwise
  double width_factor = 1;  // 1 keeps the font's proportions
  std::wstring face;        // TrueType family or SHX file name of the text style
  std::wstring text;
  double advance_mm = 0;  // width along the baseline as the drawing lays the text out; 0: the font's own
  bool truetype = false;  // face names a TrueType file or typeface; else an SHX font, drawn by the SHX model
  bool bold = false;      // a TrueType face's bold and italic forms (made up where the face has none)
  bool italic = false;
  double oblique = 0;  // radians the glyphs lean to the right
};

struct Image_Item {
  int width = 0;  // pixels
  int height = 0;
  std::vector<std::uint32_t> argb;  // width × height, rows top first, 0xAARRGGBB, alpha not premultiplied
  Paper_Point origin;               // lower-left corner on paper
  Paper_Point across;               // vector of the image's bottom edge (mm)
  Paper_Point up;                   // vector of its left edge (mm)
};

enum class Fill_Rule { Even_Odd, Non_Zero };

// Vector formats keep at most this many pixels of a picture an inch of paper, a fine printer's raster: a picture
// of more is reduced as it is decoded.
inline constexpr double kVector_Picture_Dpi = 300;

// Call order: Begin_Page, then any drawing, End_Page, (more pages), Finish. The first error is kept: later
// calls do nothing, and Finish reports it; a file is written only by a Finish that reports success.
//
// Strokes in a row are gathered and reach the driver as one path of many figures when the next call that is not
// a stroke comes (a pen, fill, text, image or the end of the page), so a run of lines in one pen is one drawing
// operation and the order between pens, fills, texts and images stays as called.
class Device {
 public:
  virtual ~Device() = default;
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  void Begin_Page(const Page& page);
  void End_Page();
  void Set_Pen(const Pen& pen);
  void Stroke(const Path& path);
  // The same; the first stroke of a run is taken rather than copied, and `path` may be left empty.
  void Stroke(Path&& path);
  // The same for a path of one move and one line: a sheet's lines reach the device without a path of their own.
  void Stroke_Segment(Paper_Point from, Paper_Point to);
  void Fill(const Path& path, Fill_Rule rule = Fill_Rule::Even_Odd);
  void Text(const Text_Item& text);
  void Image(const Image_Item& image);
  Status Finish();

  const Status& First_Error() const { return error_; }
  const Pen& Current_Pen() const { return pen_; }
  // Pixels an inch of paper the device shows a picture at, so that it is decoded no finer; 0: at its own size. A
  // format without pictures draws their outline, and reads them at one pixel an inch only to know they can be read.
  virtual double Picture_Dpi() const { return 1; }

 protected:
  virtual void Do_Begin_Page(const Page& page) = 0;
  virtual void Do_End_Page() = 0;
  virtual void Do_Set_Pen(const Pen& pen) = 0;
  virtual void Do_Stroke(const Path& path) = 0;
  virtual void Do_Fill(const Path& path, Fill_Rule rule) = 0;
  virtual void Do_Text(const Text_Item& text) = 0;
  // Formats without pictures draw the image's outline in the current pen.
  virtual void Do_Image(const Image_Item& image);
  // Writes the output; called once, only when nothing failed before.
  virtual Status Do_Finish() = 0;
  // False for a driver that wants each stroke as it is called rather than gathered with those next to it.
  virtual bool Gathers_Strokes() const { return true; }

  // Keeps the first failure; later ones are dropped as consequences of it.
  void Fail(Plot_Error code, std::wstring message);
  bool Failed() const { return !error_.ok(); }

 private:
  bool Drawable(const wchar_t* what);
  // False for a stroke refused or one that draws nothing.
  bool Strokable(const Path& path);
  // The failure of a call outside a page, kept out of the check every call makes.
  [[gnu::noinline]] void Refuse_Outside_Page(const wchar_t* what);
  // Draws the strokes gathered so far.
  void Flush_Strokes();

  Status error_;
  Pen pen_;
  Path gathered_;
  bool in_page_ = false;
  bool finished_ = false;
  int pages_ = 0;
};

}  // namespace gcad_plot
