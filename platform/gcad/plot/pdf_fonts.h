// The fonts of one PDF file: faces chosen per text, glyphs gathered over all pages, subsets embedded at the end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gcad_plot {

class Pdf_Objects;

struct Pdf_Face;

// A run of glyphs of one embedded font.
struct Pdf_Run {
  int font = -1;      // index into the file's fonts
  std::string codes;  // the glyph ids as a hex string body, four digits each (Identity-H)
};

class Pdf_Fonts {
 public:
  Pdf_Fonts();
  ~Pdf_Fonts();
  Pdf_Fonts(const Pdf_Fonts&) = delete;
  Pdf_Fonts& operator=(const Pdf_Fonts&) = delete;

  // Glyphs of an installed face (gcdb_text::Face_Numbered), each showing the character of `text` at its place;
  // false with a reason when the face cannot be read.
  bool Map_Glyphs(Pdf_Objects& doc, int face, const std::vector<std::uint32_t>& glyphs, std::wstring_view text,
                  Pdf_Run& run, std::wstring& reason);
  // The resource name ("/F1") and the font dictionary's object of a font, filled in by Embed.
  const std::string& Name(int font) const { return fonts_[static_cast<std::size_t>(font)].name; }
  int Object(int font) const { return fonts_[static_cast<std::size_t>(font)].object; }
  // Subsets every face to the glyphs used and fills in the font dictionaries; throws on a failure.
  void Embed(Pdf_Objects& doc);

 private:
  struct Used_Glyph {
    std::uint32_t unicode = 0;  // the first character shown by the glyph
    unsigned advance = 0;       // font units
  };
  struct File_Font {
    std::shared_ptr<Pdf_Face> face;
    std::string name;
    int object = -1;
    std::map<std::uint32_t, Used_Glyph> glyphs;  // by glyph id
  };
  std::vector<File_Font> fonts_;
  std::map<int, int> by_face_;
};

}  // namespace gcad_plot
