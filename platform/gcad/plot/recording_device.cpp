/*
 * Turns each drawing call into one line of text appended to a shared list, in the order the calls
 * arrive. Numbers go through one encoder with a fixed count of decimals, so equal drawings give
 * equal lines that can be compared as strings. Paths share one formatter, whether stroked or
 * filled.
 */
#include "gcad/plot/recording_device.h"

#include <cstdio>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/number_encoder.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

std::string Mm(double v) { return Encode_Number(v, 2); }
std::string Xy(Paper_Point p) { return Mm(p.x) + "," + Mm(p.y); }

// Steps are parted by single spaces, and an empty path gives an empty string. An arc is recorded
// by its centre, radius, start angle and sweep, not by its end points, so "A5,0r5s0w3.1416" is a
// half turn about 5,0.
std::string Steps(const Path& path) {
  std::string out;
  for (const Path_Step& s : path.Steps()) {
    if (!out.empty()) out += ' ';
    switch (s.kind) {
      case Path_Step::Kind::Move:
        out += "M" + Xy(s.to);
        break;
      case Path_Step::Kind::Line:
        out += "L" + Xy(s.to);
        break;
      case Path_Step::Kind::Close:
        out += "Z";
        break;
      case Path_Step::Kind::Arc:
        out += "A" + Xy(s.centre) + "r" + Mm(s.radius) + "s" + Encode_Number(s.start_angle, 4) + "w" +
               Encode_Number(s.sweep, 4);
        break;
    }
  }
  return out;
}

}  // namespace

void Recording_Device::Do_Begin_Page(const Page& page) {
  lines_.push_back("page " + Mm(page.Width_Mm()) + "x" + Mm(page.Height_Mm()) +
                   (page.Turned() ? " landscape" : " portrait"));
}

void Recording_Device::Do_End_Page() { lines_.push_back("end page"); }

void Recording_Device::Do_Set_Pen(const Pen& pen) {
  // Six hex digits and the terminator fit; a value above 24 bits would be cut at seven characters
  // by snprintf rather than overrun the buffer.
  char colour[8];
  std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(pen.colour));
  lines_.push_back(std::string("pen ") + colour + " " + Mm(pen.lineweight_mm));
}

void Recording_Device::Do_Stroke(const Path& path) { lines_.push_back("stroke " + Steps(path)); }

void Recording_Device::Do_Fill(const Path& path, Fill_Rule rule) {
  lines_.push_back(std::string("fill ") + (rule == Fill_Rule::Even_Odd ? "evenodd " : "nonzero ") + Steps(path));
}

void Recording_Device::Do_Text(const Text_Item& text) {
  lines_.push_back("text " + Xy(text.position) + " h" + Mm(text.height_mm) + " r" + Encode_Number(text.rotation, 4) +
                   " w" + Mm(text.width_factor) + " " + win::Wide_To_Utf8(text.face) + "|" +
                   win::Wide_To_Utf8(text.text));
}

// Only the pixel size and the origin are kept, so images that differ just in their pixels or their
// placed size give the same line.
void Recording_Device::Do_Image(const Image_Item& image) {
  lines_.push_back("image " + std::to_string(image.width) + "x" + std::to_string(image.height) + " at " +
                   Xy(image.origin));
}

Status Recording_Device::Do_Finish() {
  lines_.push_back("finish");
  return Status::Ok();
}

// Of the options only the resolution is used, as the limit for pictures; an output path has no
// effect here.
std::unique_ptr<Device> Make_Recording_Device(const Device_Options& options) {
  return std::make_unique<Recording_Device>(options.dpi);
}

}  // namespace gcad_plot
