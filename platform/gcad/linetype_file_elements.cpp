/*
 * Turns the text of a linetype's pattern into a list of elements. Parse_Pattern_Line cuts the line
 * into items: a number starts a new element, and a bracket goes through Parse_Bracket, which fills
 * in the element before it. Numbers are read by Parse_Support_Number, angles by way of
 * Parse_Angle. The first fault ends the parse with a message, and the elements read up to then
 * stay in the list, so a caller must not use them after false.
 */
#include "gcad/linetype_file_elements.h"

#include <cctype>

#include "gcad/support_file_text.h"
#include "win/unicode.h"

namespace gcad_host {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A rotation: degrees, or with its unit after it ("d", "r" radians, "g" grads).
bool Parse_Angle(std::string_view text, double& degrees) {
  text = Trimmed(text);
  double factor = 1;
  if (!text.empty()) {
    const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    if (unit == 'd' || unit == 'r' || unit == 'g') {
      // The factor turns the unit into degrees: "100g" gives 100 * 0.9 = 90, and a number without
      // a unit counts as degrees.
      factor = unit == 'r' ? 180 / 3.14159265358979323846 : unit == 'g' ? 0.9 : 1;
      text.remove_suffix(1);
    }
  }
  if (!Parse_Support_Number(text, degrees)) return false;
  degrees *= factor;
  return true;
}

// The inside of a bracket: what it embeds, its style or file, then its parameters.
bool Parse_Bracket(std::string_view inside, Lin_Element& e, std::string& error) {
  inside = Trimmed(inside);
  std::size_t at = 0;
  if (!inside.empty() && inside.front() == '"') {
    const std::size_t close = inside.find('"', 1);
    if (close == std::string_view::npos) {
      error = "文字缺少结尾的引号";
      return false;
    }
    e.embeds = Lin_Element::Embeds::Text;
    e.what = win::Utf8_To_Wide(std::string(inside.substr(1, close - 1)));
    // The search starts at the closing quote, so a comma within the text is not taken for the
    // separator.
    at = inside.find(',', close);
  } else {
    e.embeds = Lin_Element::Embeds::Shape;
    at = inside.find(',');
    e.what = win::Utf8_To_Wide(std::string(Trimmed(inside.substr(0, at))));
  }
  if (at == std::string_view::npos || e.what.empty()) {
    error = "方括号缺少文字样式或形文件";
    return false;
  }
  std::string_view rest = inside.substr(at + 1);
  const std::size_t next = rest.find(',');
  e.source = win::Utf8_To_Wide(std::string(Trimmed(rest.substr(0, next))));
  if (e.source.empty()) {
    error = "方括号缺少文字样式或形文件";
    return false;
  }
  rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = Trimmed(rest.substr(0, comma));
    // A comma at the very end leaves nothing to read and is accepted; an empty item between two
    // commas fails the check below.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t equals = item.find('=');
    const char key = item.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(item.front())));
    // The "=" must stand right after a single letter, so "S=.1" passes while "S =.1" and "SC=.1"
    // are refused. It also means that the substr(2) below stays within the item.
    if (equals != 1 || std::string_view("SRAUXY").find(key) == std::string_view::npos) {
      error = "参数“" + std::string(item) + "”不是 S、R、A、U、X 或 Y=值";
      return false;
    }
    const std::string_view value = item.substr(2);
    bool ok = true;
    if (key == 'S')
      ok = Parse_Support_Number(value, e.scale);
    else if (key == 'X')
      ok = Parse_Support_Number(value, e.x);
    else if (key == 'Y')
      ok = Parse_Support_Number(value, e.y);
    else {
      ok = Parse_Angle(value, e.rotation_deg);
      // R, A and U share one angle and one turn, so the last of them in a bracket wins.
      e.turn = key == 'A'   ? Lin_Element::Turn::Absolute
               : key == 'U' ? Lin_Element::Turn::Upright
                            : Lin_Element::Turn::Relative;
    }
    if (!ok) {
      error = "参数“" + std::string(item) + "”的值不是数字";
      return false;
    }
  }
  return true;
}

}  // namespace

bool Parse_Pattern_Line(std::string_view items, std::vector<Lin_Element>& elements, std::string& error) {
  elements.clear();
  std::size_t i = 0;
  // Equality is let in so that an empty last item is still seen; it then leaves by the break
  // below.
  while (i <= items.size()) {
    // An item runs to the next comma outside a bracket (and outside a bracket's quoted text).
    std::size_t end = i;
    bool bracket = false, quoted = false;
    // With .5,-.2,["GAS",STANDARD,S=.1],-.25 this gives four items, the bracket being one of them,
    // commas included.
    while (end < items.size() && (bracket || items[end] != ',')) {
      if (items[end] == '"' && bracket)
        quoted = !quoted;
      else if (items[end] == '[' && !quoted)
        bracket = true;
      else if (items[end] == ']' && !quoted)
        bracket = false;
      ++end;
    }
    if (bracket) {
      error = quoted ? "文字缺少结尾的引号" : "方括号没有闭合";
      return false;
    }
    const std::string_view item = Trimmed(items.substr(i, end - i));
    i = end + 1;
    if (item.empty() && end >= items.size()) break;
    if (!item.empty() && item.front() == '[') {
      // A bracket belongs to the number just before it, and each number takes one bracket at most.
      if (elements.empty() || elements.back().embeds != Lin_Element::Embeds::Nothing) {
        error = "方括号前没有线段";
        return false;
      }
      // Catches text after the closing bracket, such as "[...]x".
      if (item.back() != ']') {
        error = "方括号没有闭合";
        return false;
      }
      if (!Parse_Bracket(item.substr(1, item.size() - 2), elements.back(), error)) return false;
      continue;
    }
    Lin_Element e;
    if (!Parse_Support_Number(item, e.length)) {
      error = "项“" + std::string(item) + "”不是数字";
      return false;
    }
    elements.push_back(e);
  }
  return true;
}

}  // namespace gcad_host
