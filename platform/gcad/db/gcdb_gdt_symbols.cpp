/*
 * Two lookups serve tolerance texts: one turns a letter of the GDT font into a Unicode character
 * through a fixed table, the other turns such a character into strokes inside a unit box. The
 * result of the first is what the second takes, and each character in the table has a drawing of
 * its own in the second. Both work on constant data and keep no state. Input they do not know
 * gives zero from the first and an empty drawing from the second, not an error.
 */
#include "gcad/db/gcdb_gdt_symbols.h"

#include "gcad/ge/gcge_curves.h"

namespace gcdb_gdt {
namespace {

using gcge::kPi;

// One row of the table below. Rows may stand in any order, since they are searched from the top.
struct Letter {
  wchar_t letter, symbol;
};
// The GDT font's letters, as tolerance texts hold them ({\Fgdt;j}).
constexpr Letter kLetters[] = {
    {L'a', L'\u2220'},  // angularity
    {L'b', L'\u27C2'},  // perpendicularity
    {L'c', L'\u25B1'},  // flatness
    {L'd', L'\u2313'},  // profile of a surface
    {L'e', L'\u25CB'},  // circularity
    {L'f', L'\u2225'},  // parallelism
    {L'g', L'\u232D'},  // cylindricity
    {L'h', L'\u2197'},  // circular runout
    {L'i', L'\u232F'},  // symmetry
    {L'j', L'\u2316'},  // position
    {L'k', L'\u2312'},  // profile of a line
    {L'l', L'\u24C1'},  // least material condition
    {L'm', L'\u24C2'},  // maximum material condition
    {L'n', L'\u2300'},  // diameter
    {L'p', L'\u24C5'},  // projected tolerance zone
    {L'r', L'\u25CE'},  // concentricity
    {L's', L'\u24C8'},  // regardless of feature size
    {L't', L'\u2330'},  // total runout
    {L'u', L'\u23E4'},  // straightness
};

// A full turn is an arc of 2 pi starting at angle 0, so circles need no kind of their own.
Strokes::Arc Circle(double x, double y, double r) { return {{x, y}, r, 0, 2 * kPi}; }

}  // namespace

// The match is exact, so case counts: 'j' gives the position symbol, while 'J', 'o' and 'q' have
// no row and give 0.
wchar_t Symbol_Of(wchar_t letter) {
  for (const Letter& l : kLetters)
    if (l.letter == letter) return l.symbol;
  return 0;
}

Strokes Strokes_Of(wchar_t symbol) {
  Strokes s;
  // Joins its points in the order given and closes nothing: an outline such as the flatness
  // parallelogram repeats its first point at the end.
  auto line = [&s](std::vector<GcGePoint2d> points) { s.lines.push_back(std::move(points)); };
  switch (symbol) {
    case L'\u2220':
      line({{0.9, 0.55}, {0, 0}, {1, 0}});
      break;
    case L'\u27C2':
      line({{0, 0}, {1, 0}});
      line({{0.5, 0}, {0.5, 1}});
      break;
    case L'\u25B1':
      line({{0, 0.1}, {0.7, 0.1}, {1, 0.7}, {0.3, 0.7}, {0, 0.1}});
      break;
    case L'\u2313':
      // The upper half circle runs from (0.95, 0.15) over (0.5, 0.6) to (0.05, 0.15); the line
      // after it closes the base.
      s.arcs.push_back({{0.5, 0.15}, 0.45, 0, kPi});
      line({{0.05, 0.15}, {0.95, 0.15}});
      break;
    case L'\u25CB':
      s.arcs.push_back(Circle(0.5, 0.5, 0.45));
      break;
    case L'\u2225':
      line({{0.15, 0}, {0.55, 1}});
      line({{0.45, 0}, {0.85, 1}});
      break;
    case L'\u232D':
      s.arcs.push_back(Circle(0.5, 0.5, 0.32));
      line({{0, 0}, {0.6, 1}});
      line({{0.4, 0}, {1, 1}});
      break;
    case L'\u2197':
      line({{0.1, 0.1}, {0.9, 0.9}});
      line({{0.55, 0.85}, {0.9, 0.9}, {0.85, 0.55}});
      break;
    case L'\u232F':
      line({{0.2, 0.2}, {0.8, 0.2}});
      line({{0, 0.5}, {1, 0.5}});
      line({{0.2, 0.8}, {0.8, 0.8}});
      break;
    case L'\u2316':
      s.arcs.push_back(Circle(0.5, 0.5, 0.3));
      line({{0, 0.5}, {1, 0.5}});
      line({{0.5, 0}, {0.5, 1}});
      break;
    case L'\u2312':
      s.arcs.push_back({{0.5, 0.15}, 0.45, 0, kPi});
      break;
    case L'\u2300':
      s.arcs.push_back(Circle(0.5, 0.5, 0.35));
      line({{0.1, 0}, {0.9, 1}});
      break;
    case L'\u25CE':
      s.arcs.push_back(Circle(0.5, 0.5, 0.45));
      s.arcs.push_back(Circle(0.5, 0.5, 0.22));
      break;
    case L'\u2330':
      line({{0, 0.05}, {0.45, 0.05}});
      line({{0.05, 0.05}, {0.5, 0.9}});
      line({{0.45, 0.05}, {0.9, 0.9}});
      line({{0.3, 0.8}, {0.5, 0.9}, {0.53, 0.68}});
      line({{0.7, 0.8}, {0.9, 0.9}, {0.93, 0.68}});
      break;
    case L'\u23E4':
      line({{0, 0.5}, {1, 0.5}});
      break;
    case L'\u24C1':
      s.arcs.push_back(Circle(0.5, 0.5, 0.5));
      // Only the circle is drawn here; the letter inside is handed back for the caller to write.
      s.letter = L'L';
      break;
    case L'\u24C2':
      s.arcs.push_back(Circle(0.5, 0.5, 0.5));
      s.letter = L'M';
      break;
    case L'\u24C5':
      s.arcs.push_back(Circle(0.5, 0.5, 0.5));
      s.letter = L'P';
      break;
    case L'\u24C8':
      s.arcs.push_back(Circle(0.5, 0.5, 0.5));
      s.letter = L'S';
      break;
    default:
      break;
  }
  return s;
}

}  // namespace gcdb_gdt
