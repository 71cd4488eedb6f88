// Paper descriptions (PMP), the host's text form: the custom papers a plotter configuration offers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gcad/plot/ini_text.h"
#include "gcad/plot/plot_status.h"

namespace gcad_plot {

enum class Paper_Units : int {
  Tenth_Mm = 1,  // vector devices: sizes and edges in tenths of a millimetre
  Pixels = 2,    // raster devices: sizes in pixels at the device's resolution
};

struct Media {
  int index = 0;             // paperIndex
  std::wstring name;         // paperName: the canonical name
  std::wstring locale_name;  // paperLocaleName, else the canonical name
  long long width = 0;       // across the paper as fed, in its units
  long long length = 0;
  long long up_edge = 0, down_edge = 0, left_edge = 0, right_edge = 0;  // unprintable edges
  Paper_Units units = Paper_Units::Tenth_Mm;

  // Millimetres; pixels convert at dpi.
  double Width_Mm(double dpi) const { return To_Mm(width, dpi); }
  double Length_Mm(double dpi) const { return To_Mm(length, dpi); }
  double To_Mm(long long amount, double dpi) const;
};

struct Paper_Description {
  std::wstring driver;       // pmpDriver
  std::vector<Media> media;  // in file order

  // Names compare without case, the first in file order answering; null when absent.
  const Media* Find(std::wstring_view canonical_name) const;
  const Media* Find_Locale(std::wstring_view locale_name) const;
};

// Bytes in the system's ANSI code page. "iCustomPaperCount" papers are read from [CustomPapersize1] on; a count
// the file does not hold, a size that is not positive or edges that leave no printable area are errors.
Status Parse_Pmp(std::string_view bytes, Paper_Description& out);
Status Read_Pmp_File(const std::string& linux_path, Paper_Description& out);

// The text form the host reads, for the host's own paper descriptions.
Ini_Text Pmp_Sections(const Paper_Description& description);
Status Write_Pmp_File(const std::string& linux_path, const Paper_Description& description);

}  // namespace gcad_plot
