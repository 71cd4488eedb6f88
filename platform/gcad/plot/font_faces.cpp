#include "gcad/plot/font_faces.h"

#include "win/unicode.h"

namespace gcad_plot {

namespace {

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

}  // namespace gcad_plot
