#include "gcad/plot/font_faces.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "win/unicode.h"

namespace gcad_plot {

namespace {

// Font caches are let go at exit, so leak checks see only the program's own memory.
void Release_Font_Caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

std::mutex& Font_Lock() {
  static std::mutex lock;
  static const bool hooked = std::atexit(Release_Font_Caches) == 0;
  (void)hooked;
  return lock;
}

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

struct Face_Family {
  std::wstring_view face;
  const char* family;
};

constexpr Face_Family kLatinFaces[] = {
    {L"arial", "DejaVu Sans"},
    {L"helvetica", "DejaVu Sans"},
    {L"dejavu sans", "DejaVu Sans"},
    {L"verdana", "DejaVu Sans"},
    {L"times new roman", "DejaVu Serif"},
    {L"dejavu serif", "DejaVu Serif"},
    {L"courier new", "DejaVu Sans Mono"},
    {L"dejavu sans mono", "DejaVu Sans Mono"},
    {L"monotxt", "DejaVu Sans Mono"},
};

bool Beyond_Latin(std::wstring_view text) {
  for (wchar_t c : text)
    if (static_cast<unsigned>(c) > 0x24F) return true;
  return false;
}

}  // namespace

std::string Family_For_Face(std::wstring_view face, std::wstring_view text) {
  if (Beyond_Latin(text)) return kCjkFamily;
  std::wstring name = win::To_Lower(face);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  for (const Face_Family& f : kLatinFaces)
    if (name == f.face) return f.family;
  return kCjkFamily;
}

double Cap_Height_Per_Em(const std::string& family) {
  std::lock_guard<std::mutex> guard(Font_Lock());
  static std::map<std::string, double> measured;
  auto found = measured.find(family);
  if (found != measured.end()) return found->second;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  const double ratio = e.height > 1 ? e.height / 100 : 0.73;
  measured.emplace(family, ratio);
  return ratio;
}

Font_File Font_File_For_Family(const std::string& family) {
  std::lock_guard<std::mutex> guard(Font_Lock());
  static std::map<std::string, Font_File> matched;
  auto found = matched.find(family);
  if (found != matched.end()) return found->second;
  Font_File file;
  // The pattern cairo's own font selection builds: family, upright, regular weight.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_MEDIUM);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* path = nullptr;
  int index = 0;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file.path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.face_index = index & 0xFFFF;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  matched.emplace(family, file);
  return file;
}

}  // namespace gcad_plot
