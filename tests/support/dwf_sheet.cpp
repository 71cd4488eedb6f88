/*
 * Runs a Python reader over a DWF file, turns its tab-separated output into a Dwf_Sheet and
 * compares that sheet with a PDF. For a comparison, Read_Dwf has to run first with a resolution
 * above 0 and both picture paths, since Dwf_Matches_Pdf loads those pictures and needs the same
 * dpi. The comparison stops at the first mismatch, going from paper size through ink in both
 * directions to the words.
 */
#include "support/dwf_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "support/page_picture.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace test_support {

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Empty fields are kept and the result has at least one entry, so f[0] exists even for an empty
// line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

std::vector<std::string> Words_Of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Inside(const Paper_Box& box, double grow, double x, double y) {
  return x >= box.left - grow && x <= box.right + grow && y >= box.bottom - grow && y <= box.top + grow;
}

}  // namespace

Dwf_Sheet Read_Dwf(const std::string& dwf, int dpi, const std::string& lines_png, const std::string& fills_png) {
  // The reader's errors go to a file of their own, so that its standard output holds only lines to
  // parse.
  const std::string errors = dwf + ".reader-errors";
  std::string command =
      "/usr/bin/python3 " + Quoted(std::string(TESTS_SUPPORT_DIR) + "/dwf_reader.py") + " " + Quoted(dwf);
  if (dpi > 0) {
    command += " --dpi " + std::to_string(dpi);
    if (!lines_png.empty()) command += " --lines " + Quoted(lines_png);
    if (!fills_png.empty()) command += " --fills " + Quoted(fills_png);
  }
  std::istringstream out(Command_Output(command + " 2>" + Quoted(errors)));
  Dwf_Sheet sheet;
  sheet.said = Read_File(errors);
  for (std::string line; std::getline(out, line);) {
    const std::vector<std::string> f = Fields(line);
    // Each kind of line counts only with its exact number of fields, which keeps the indexes in
    // range; other lines are skipped.
    if (f[0] == "version" && f.size() == 2) {
      sheet.version = f[1];
    } else if (f[0] == "paper" && f.size() == 3) {
      sheet.paper_width_mm = std::stod(f[1]);
      sheet.paper_height_mm = std::stod(f[2]);
    } else if (f[0] == "count" && f.size() == 5) {
      sheet.lines = std::stoi(f[1]);
      sheet.polylines = std::stoi(f[2]);
      sheet.contour_sets = std::stoi(f[3]);
      // Set by the count line alone, so a reader that stops before it leaves the sheet unread, and
      // the comparison then fails with the reader's errors.
      sheet.read = true;
    } else if (f[0] == "text" && f.size() == 9) {
      Dwf_Text t;
      t.x_mm = std::stod(f[1]);
      t.y_mm = std::stod(f[2]);
      t.font = f[3];
      t.height_mm = std::stod(f[4]);
      t.rotation_degrees = std::stod(f[5]);
      t.width_scale = std::stod(f[6]);
      unsigned r = 0, g = 0, b = 0;
      std::sscanf(f[7].c_str(), "%u,%u,%u", &r, &g, &b);
      // The fields "255,128,0" become 0xFF8000.
      t.colour = r << 16 | g << 8 | b;
      t.text = f[8];
      sheet.texts.push_back(t);
    }
  }
  return sheet;
}

::testing::AssertionResult Dwf_Matches_Pdf(const Dwf_Sheet& sheet, const std::string& lines_png,
                                           const std::string& fills_png, const std::string& pdf,
                                           const std::string& folder, int dpi) {
  if (!sheet.read) return ::testing::AssertionFailure() << "the reader read no sheet: " << sheet.said;
  const Page_Picture printed = Draw_Pdf_With_Poppler(pdf, folder + "/printed", dpi);
  Page_Picture lines = Read_Page_Picture(lines_png, dpi, sheet.paper_height_mm),
               fills = Read_Page_Picture(fills_png, dpi, sheet.paper_height_mm);
  if (!printed.Loaded() || !lines.Loaded() || !fills.Loaded())
    return ::testing::AssertionFailure() << "a picture is missing: " << printed.said;
  if (std::fabs(sheet.paper_width_mm - printed.paper_width_mm) > 0.1 ||
      std::fabs(sheet.paper_height_mm - printed.paper_height_mm) > 0.1)
    return ::testing::AssertionFailure() << "paper " << sheet.paper_width_mm << " x " << sheet.paper_height_mm
                                         << " mm, the PDF's " << printed.paper_width_mm << " x "
                                         << printed.paper_height_mm;
  const double on_lines = Ink_Found(lines, printed, 1), on_fills = Ink_Found(fills, printed, 1);
  // The share of fills matters only when the sheet has contour sets; without them there is no fill
  // ink to look for.
  if (on_lines < 0.99 || (on_fills < 0.99 && sheet.contour_sets > 0))
    return ::testing::AssertionFailure() << "of the DWF's ink, lines " << on_lines << " and fills " << on_fills
                                         << " lie on the PDF's";

  // The PDF's ink beside its words is the DWF's line work and fills.
  const std::vector<Pdf_Word> words = Pdf_Words(pdf);
  Page_Picture drawn = lines;
  // Lines and fills are merged, since ink in the PDF may come from either.
  for (std::size_t i = 0; i < drawn.ink.size() && i < fills.ink.size(); ++i) drawn.ink[i] |= fills.ink[i];
  long ink = 0, found = 0;
  for (int y = 0; y < printed.height; ++y)
    for (int x = 0; x < printed.width; ++x) {
      if (!printed.Dark(x, y)) continue;
      // The way to the other picture goes through millimetres, so the two need not have the same
      // size in pixels.
      const double xm = printed.X_Mm(x), ym = printed.Y_Mm(y);
      if (std::any_of(words.begin(), words.end(), [&](const Pdf_Word& w) { return Inside(w.box, 0.5, xm, ym); }))
        continue;
      ++ink;
      found += drawn.Dark_Near(drawn.Column(xm), drawn.Row(ym), 2) ? 1 : 0;
    }
  // A page whose ink all lies in words passes here. Of 1000 other pixels, at least 990 must be
  // found.
  if (ink > 0 && found < 0.99 * static_cast<double>(ink))
    return ::testing::AssertionFailure() << "of the PDF's ink beside its words, " << found << " of " << ink
                                         << " pixels are the DWF's lines and fills";

  // The same words, and each text where its first word is.
  std::map<std::string, int> counted;
  // PDF words count up and DWF words down, so equal sets end at 0 throughout. A word twice in the
  // PDF and once in the DWF leaves 1; one found only in the DWF starts at 0 and ends at -1.
  for (const Pdf_Word& w : words) ++counted[w.text];
  for (const Dwf_Text& t : sheet.texts) {
    const std::vector<std::string> own = Words_Of(t.text);
    for (const std::string& w : own) --counted[w];
    // A text of blanks alone has no first word to place.
    if (own.empty()) continue;
    const bool placed = std::any_of(words.begin(), words.end(), [&](const Pdf_Word& w) {
      return w.text == own.front() && Inside(w.box, 1, t.x_mm, t.y_mm);
    });
    if (!placed)
      return ::testing::AssertionFailure() << "the text \"" << t.text << "\" at " << t.x_mm << "," << t.y_mm
                                           << " mm starts where the PDF has no word \"" << own.front() << "\"";
  }
  for (const auto& [word, left] : counted)
    if (left != 0)
      return ::testing::AssertionFailure() << "the word \"" << word << "\" is " << (left > 0 ? left : -left)
                                           << " times more in the " << (left > 0 ? "PDF" : "DWF");
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
