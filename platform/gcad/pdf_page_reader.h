// The reader of PDF pages behind pdf_pages.h: a module of its own (poppler rendering into cairo), loaded at the
// first PDF underlay, since poppler brings a score of libraries that a drawing without one never needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gcad_host {

struct Pdf_Page_Reader {
  // As Pdf_Page_Size and Render_Pdf_Page, each reading the file afresh.
  bool (*page_size)(const std::string& path, int page, double& width_pt, double& height_pt, std::string& error);
  bool (*render)(const std::string& path, int page, double s0, double t0, double s1, double t1, int width, int height,
                 std::vector<std::uint32_t>& argb, std::string& error);
};

// The module's file, beside the library that loads it.
inline constexpr const char* kPdf_Page_Reader_File = "libgcpdfpages.so";

}  // namespace gcad_host

// The module's one entry point.
extern "C" const gcad_host::Pdf_Page_Reader* gcad_pdf_page_reader();
