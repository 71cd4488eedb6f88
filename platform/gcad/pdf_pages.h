// Pages of PDF files as PDF underlays show them: a page's size, and a part of it rendered to pixels (by
// poppler into a cairo image), for drawings that lay a PDF page under their own lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gcad_host {

// The size in points (1/72 inch) of the page numbered `page` (from 1) of the PDF file at a host path; false
// with why when the file cannot be read as a PDF or has no such page.
[[nodiscard]] bool Pdf_Page_Size(const std::string& path, int page, double& width_pt, double& height_pt,
                                 std::string& error);

// The part of the page from (s0, t0) to (s1, t1), fractions of its width and height from its lower-left
// corner, as width x height pixels (0xAARRGGBB, alpha not premultiplied, rows top first), transparent where
// the page draws nothing.
[[nodiscard]] bool Render_Pdf_Page(const std::string& path, int page, double s0, double t0, double s1, double t1,
                                   int width, int height, std::vector<std::uint32_t>& argb, std::string& error);

}  // namespace gcad_host
