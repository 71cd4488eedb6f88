/*
 * Turns the contents of attributes and text entities into title-field text, and holds the box and
 * visibility tests that go with it. Multiline contents pass through Strip_Mtext_Codes, which works
 * on a list of units so that a paragraph break is one item through all its removal steps; only
 * afterwards do breaks become line markers. Is_Entity_Plottable depends on the layer lists in
 * G_Drawing_Helper, so its answer is as current as they are.
 */
#include "frames/title_text_helpers.h"

#include <algorithm>
#include <vector>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_entities.h"

namespace {

// A paragraph break is held as one unit that no character equals, so no text can be mistaken for it.
constexpr long kBreak = -1;

using Units = std::vector<long>;

// Removes every two-character code backslash + letter, left to right without overlap.
void Remove_Code(Units& units, wchar_t letter) {
  Units kept;
  kept.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == L'\\' && i + 1 < units.size() && units[i + 1] == letter) {
      ++i;
      continue;
    }
    kept.push_back(units[i]);
  }
  units.swap(kept);
}

// Each "{" in turn loses itself and the first "}" at or after it that is left; the first "{" without one ends it.
void Remove_Braces(Units& units) {
  // Since close only moves forward, no "}" is used twice, and one standing before its "{" stays in
  // the text. In "{a{b}c}" the outer "{" takes the "}" after b and the inner one takes the last;
  // the pairs are crossed, but the result is still "abc".
  std::vector<bool> gone(units.size(), false);
  std::size_t close = 0;
  for (std::size_t open = 0; open < units.size(); ++open) {
    if (units[open] != L'{') continue;
    close = std::max(close, open);
    while (close < units.size() && units[close] != L'}') ++close;
    if (close == units.size()) break;
    gone[open] = gone[close] = true;
    ++close;
  }
  Units kept;
  for (std::size_t i = 0; i < units.size(); ++i)
    if (!gone[i]) kept.push_back(units[i]);
  units.swap(kept);
}

// Deletes from each "\" through the first ";" after it; a "\" without one ends it.
void Remove_Semicolon_Codes(Units& units) {
  Units kept;
  std::size_t i = 0;
  while (i < units.size()) {
    if (units[i] != L'\\') {
      kept.push_back(units[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < units.size() && units[end] != L';') ++end;
    // Here i still stands on the backslash, so the insert after the loop keeps it and all that
    // follows: "\fArial;Text\H2" becomes "Text\H2".
    if (end == units.size()) break;
    i = end + 1;
  }
  kept.insert(kept.end(), units.begin() + static_cast<std::ptrdiff_t>(std::min(i, units.size())), units.end());
  units.swap(kept);
}

// Multiline contents as a field holds them: codes stripped, paragraph breaks and line feeds as the marker.
CString Multiline_Field_Text(CString contents) {
  // Stripping has to come before the markers go in: the marker itself holds a "}", which
  // Remove_Braces could pair with a "{" of the text.
  Strip_Mtext_Codes(contents);
  contents.Replace(L"\\P", kLine_Break_Marker);
  contents.Replace(L"\n", kLine_Break_Marker);
  return contents;
}

bool Contains(const GcDbObjectIdArray& ids, GcDbObjectId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void Strip_Mtext_Codes(CString& text) {
  const std::wstring& source = text.Str();
  Units units;
  units.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Breaks are set aside before any code is removed. Left as "\P", the one in "A\PB;C" would
    // count as the start of a semicolon code and take "B;" with it.
    if (source[i] == L'\\' && i + 1 < source.size() && source[i + 1] == L'P') {
      units.push_back(kBreak);
      ++i;
    } else {
      units.push_back(static_cast<long>(source[i]));
    }
  }
  // These codes have no closing ";", so they must go before the semicolon step. "\LA\l;B" gives
  // "A;B" this way; in the other order everything up to the ";" would be lost.
  for (const wchar_t letter : {L'L', L'l', L'O', L'o'}) Remove_Code(units, letter);
  Remove_Braces(units);
  Remove_Semicolon_Codes(units);
  std::wstring result;
  result.reserve(units.size());
  for (const long unit : units) {
    if (unit == kBreak)
      result += L"\\P";
    else
      result += static_cast<wchar_t>(unit);
  }
  text = CString(std::move(result));
}

GcGePoint2d Extents_Centre_2d(const GcDbExtents& extents) {
  return GcGePoint2d((extents.minPoint().x + extents.maxPoint().x) / 2.0,
                     (extents.minPoint().y + extents.maxPoint().y) / 2.0);
}

bool Point_In_Box(const GcGePoint2d& point, const GcDbExtents& extents) {
  return extents.minPoint().x <= point.x && point.x <= extents.maxPoint().x && extents.minPoint().y <= point.y &&
         point.y <= extents.maxPoint().y;
}

bool Boxes_Overlap(const GcGePoint2d& a_min, const GcGePoint2d& a_max, const GcGePoint2d& b_min,
                   const GcGePoint2d& b_max, double fraction) {
  // A negative width or height is a gap between the boxes; zero means they just touch, which is
  // enough only when the fraction, or B's own size that way, is zero. The share is measured on B,
  // so swapping the boxes can change the answer: widths 0 to 6 and 4 to 14 overlap by 2, which is
  // a fifth of the second but a third of the first.
  const double width = std::min(a_max.x, b_max.x) - std::max(a_min.x, b_min.x);
  const double height = std::min(a_max.y, b_max.y) - std::max(a_min.y, b_min.y);
  if (width < 0.0 || height < 0.0) return false;
  return width >= fraction * (b_max.x - b_min.x) && height >= fraction * (b_max.y - b_min.y);
}

bool Is_Entity_Plottable(const GcDbEntity* entity) {
  if (entity == nullptr || entity->visibility() == GcDb::kInvisible) return false;
  const GcDbObjectId layer = entity->layerId();
  return !Contains(G_Drawing_Helper.Frozen_Layer_Ids, layer) && !Contains(G_Drawing_Helper.Off_Layer_Ids, layer);
}

bool Get_Mtext_Contents(const GcDbMText* mtext, CString& contents) {
  if (mtext == nullptr) return false;
  contents = mtext->contents();
  return true;
}

bool Get_Text_String(const GcDbText* text, CString& result) {
  if (text == nullptr) return false;
  result = text->textString();
  return true;
}

CString Attribute_Field_Text(const GcDbAttribute* attribute) {
  CString text;
  if (attribute == nullptr) return text;
  // Only multiline contents are stripped of codes; a single-line string keeps its backslashes and
  // braces as ordinary characters.
  if (attribute->isMTextAttribute())
    text = Multiline_Field_Text(CString(attribute->Multiline_Contents()));
  else if (!Get_Text_String(attribute, text))
    text.Empty();
  G_Text_Helper.Trim_Blanks(text);
  return text;
}

CString Entity_Field_Text(const GcDbEntity* entity) {
  CString text;
  // Text_Content fills the text and also tells its kind, which decides whether codes are stripped.
  const Text_Kind kind = G_Drawing_Helper.Text_Content(entity, text);
  if (kind == Text_Kind::MText || kind == Text_Kind::Vendor_MText) text = Multiline_Field_Text(text);
  G_Text_Helper.Trim_Blanks(text);
  return text;
}
