// The pattern line of a linetype file ("A,.5,-.2,[...],-.25"): its dashes, gaps and dots, and the bracketed
// elements after them that embed a text in a style (["GAS",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05]) or a shape
// of a shape file ([BAT,ltypeshp.shx,x=-.1,s=.1]).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gcad_host {

// One element of the pattern, with what a bracket after it embeds.
struct Lin_Element {
  double length = 0;  // a dash (> 0), a gap (< 0), a dot (0)
  enum class Embeds { Nothing, Text, Shape } embeds = Embeds::Nothing;
  std::wstring what;    // the text, or the shape's name
  std::wstring source;  // the text style's name, or the shape file's
  // S, X and Y as written; R (relative), A (absolute) or U (upright) in degrees ("r" radians and "g" grads
  // are turned into degrees).
  double scale = 1, rotation_deg = 0, x = 0, y = 0;
  enum class Turn { Relative, Absolute, Upright } turn = Turn::Relative;
};

// The items after "A,", split at the commas outside brackets; false with what is wrong, in the host's words
// (UTF-8): an item that is no number, a bracket before any dash or not closed, a text without its closing
// quote, a bracket without its style or file, a parameter other than S, R, A, U, X and Y, or a value that is
// no number.
[[nodiscard]] bool Parse_Pattern_Line(std::string_view items, std::vector<Lin_Element>& elements, std::string& error);

}  // namespace gcad_host
