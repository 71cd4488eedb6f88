/*
 * Keeps the known paper sizes in tables and uses them in two steps: a size is snapped onto a
 * nearby entry, then named by exact comparison of its sides. Naming relies on the snapping, since
 * a paper one millimetre off an entry falls through to a more general name. Internal names start
 * with KV_ and carry the lengthening as a code; the display forms are made by parsing that text
 * again. The coded sizes are built once and shared by the internal names, the default names and
 * the user's names.
 */
#include "frames/paper_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/neighbour_services.h"

namespace {

struct Size {
  int long_side;
  int short_side;
};

const Size kIso_A[] = {{210, 148}, {297, 210}, {420, 297}, {594, 420}, {841, 594}, {1189, 841}};
const Size kIso_B[] = {{250, 176}, {353, 250}, {500, 353}, {707, 500}, {1000, 707}, {1414, 1000}};

// The lengthened sizes the snapping knows, in search order.
const Size kLengthened[] = {{630, 297},  {841, 297},  {1051, 297}, {1261, 297}, {1471, 297}, {1682, 297}, {1892, 297},
                            {743, 420},  {891, 420},  {1040, 420}, {1189, 420}, {1338, 420}, {1486, 420}, {1635, 420},
                            {1783, 420}, {1932, 420}, {2080, 420}, {1051, 594}, {1261, 594}, {1471, 594}, {1682, 594},
                            {1892, 594}, {2102, 594}, {1338, 841}, {1486, 841}, {1635, 841}, {1783, 841}, {1932, 841},
                            {2080, 841}, {2229, 841}, {2378, 841}};

const Size kStandard[] = {{297, 210},  {420, 297},  {594, 420},  {841, 594},  {1189, 841}, {743, 420},  {891, 420},
                          {1040, 420}, {1189, 420}, {1051, 594}, {1261, 594}, {1471, 594}, {1682, 594}, {1338, 841},
                          {1486, 841}, {1635, 841}, {1783, 841}, {1932, 841}, {2080, 841}, {2229, 841}, {2378, 841}};

struct Iso_Name {
  Size size;
  const wchar_t* name;
};
const Iso_Name kIso_Names[] = {{{210, 148}, L"KV_A5"},  {{250, 176}, L"KV_B5"},  {{297, 210}, L"KV_A4"},
                               {{353, 250}, L"KV_B4"},  {{420, 297}, L"KV_A3"},  {{500, 353}, L"KV_B3"},
                               {{594, 420}, L"KV_A2"},  {{707, 500}, L"KV_B2"},  {{841, 594}, L"KV_A1"},
                               {{1000, 707}, L"KV_B1"}, {{1189, 841}, L"KV_A0"}, {{1414, 1000}, L"KV_B0"}};

struct Family_Short {
  int short_side;
  const wchar_t* family;
};
const Family_Short kFamilies[] = {{148, L"A5"}, {176, L"B5"}, {210, L"A4"}, {250, L"B4"}, {297, L"A3"}, {353, L"B3"},
                                  {420, L"A2"}, {500, L"B2"}, {594, L"A1"}, {707, L"B1"}, {841, L"A0"}, {1000, L"B0"}};

// A coded lengthened paper: the family's base long side times 1 + eighths / denominator.
struct Coded {
  const wchar_t* family;
  int short_side;
  int long_side;
  int numerator;  // of the fraction in lowest terms
  int denominator;
};

// Long sides stand in order of rising fraction, so position gives the code: for A2 the fourth
// side, 891, is 4/8. Moving or inserting an entry changes the codes of its group and shifts which
// user name belongs to which paper.
std::vector<Coded> Make_Codes() {
  struct Group {
    const wchar_t* family;
    int short_side;
    int denominator;
    std::vector<int> long_sides;
  };
  const Group groups[] = {
      {L"A3", 297, 2, {630, 841, 1051, 1261, 1471, 1682, 1892}},
      {L"A2", 420, 8, {668,  743,  817,  891,  965,  1040, 1115, 1189, 1263, 1338,
                       1412, 1486, 1560, 1635, 1709, 1783, 1857, 1932, 2006, 2080}},
      {L"A1", 594, 8, {946, 1051, 1156, 1261, 1367, 1471, 1576, 1682, 1787, 1892, 1997, 2102}},
      {L"A0", 841, 8, {1338, 1486, 1635, 1783, 1932, 2080, 2229, 2378}},
  };
  std::vector<Coded> codes;
  for (const Group& g : groups) {
    for (std::size_t k = 1; k <= g.long_sides.size(); ++k) {
      int n = static_cast<int>(k);
      int d = g.denominator;
      // Halving is enough to reach lowest terms because the denominators are 2 and 8: 4/8 becomes
      // 1/2, and 16/8 stops at 2/1.
      while (d > 1 && n % 2 == 0) {
        n /= 2;
        d /= 2;
      }
      codes.push_back({g.family, g.short_side, g.long_sides[k - 1], n, d});
    }
  }
  return codes;
}

const std::vector<Coded>& Codes() {
  static const std::vector<Coded> codes = Make_Codes();
  return codes;
}

// "1+1-2" or "1+1".
CString Code_Text(int numerator, int denominator) {
  CString text;
  if (denominator == 1)
    text.Format(L"1+%d", numerator);
  else
    text.Format(L"1+%d-%d", numerator, denominator);
  return text;
}

CString Coded_Name(const Coded& c) {
  return CString(L"KV_") + c.family + L"_Plus_" + Code_Text(c.numerator, c.denominator);
}

// Shortest decimal form: 0.125, 1, 1.5, 2.375.
CString Short_Number(double value) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%.10g", value);
  return CString(text);
}

bool Within(int actual, int table, double relative, double absolute) {
  // Held as a double so that the division below keeps its fraction.
  const double difference = std::abs(actual - table);
  return difference / table < relative && difference < absolute;
}

bool Matches(const MyPaper& p, const Size& s, double relative, double absolute) {
  return Within(p.Long_Side, s.long_side, relative, absolute) && Within(p.Short_Side, s.short_side, relative, absolute);
}

void Take(MyPaper& p, const Size& s) {
  p.Long_Side = s.long_side;
  p.Short_Side = s.short_side;
  p.Standard = true;
}

// The code after "_Plus_" as numerator and denominator: "1+n-d" or "1+n".
bool Parse_Code(const CString& code, int& numerator, int& denominator) {
  if (code.Left(2) != L"1+") return false;
  const CString rest = code.Mid(2);
  const int dash = rest.Find(L'-');
  const CString n_text = dash < 0 ? rest : rest.Left(dash);
  const CString d_text = dash < 0 ? CString(L"1") : rest.Mid(dash + 1);
  // Four digits at most, so the conversion cannot overflow an int. An empty part, as in "1+-2", is
  // refused, and so is a zero denominator below, because the caller divides by it.
  if (n_text.IsEmpty() || d_text.IsEmpty() || n_text.SpanIncluding(L"0123456789") != n_text ||
      d_text.SpanIncluding(L"0123456789") != d_text || n_text.GetLength() > 4 || d_text.GetLength() > 4)
    return false;
  numerator = std::wcstol(n_text, nullptr, 10);
  denominator = std::wcstol(d_text, nullptr, 10);
  return denominator > 0;
}

}  // namespace

CString MyPaper::Get_Name() const {
  for (const auto& iso : kIso_Names)
    if (iso.size.long_side == Long_Side && iso.size.short_side == Short_Side) return iso.name;
  // Coded sizes are tried before the families, which would match them too: 630x297 is
  // KV_A3_Plus_1+1-2 here but would be KV_A3_Plus_630 there.
  for (const Coded& c : Codes())
    if (c.long_side == Long_Side && c.short_side == Short_Side) return Coded_Name(c);
  CString name;
  for (const auto& f : kFamilies) {
    if (f.short_side == Short_Side) {
      name.Format(L"KV_%s_Plus_%d", f.family, Long_Side);
      return name;
    }
  }
  name.Format(L"KV_%dx%d", Long_Side, Short_Side);
  return name;
}

std::vector<CString> Default_Long_Paper_Names() {
  std::vector<CString> names;
  for (const Coded& c : Codes()) {
    CString name = CString(c.family) + L"+";
    if (c.denominator == 1)
      name.AppendFormat(L"%d", c.numerator);
    else
      name.AppendFormat(L"%d\u2215%d", c.numerator, c.denominator);
    names.push_back(name);
  }
  return names;
}

void Fill_Standard_Papers(Paper_List& list) {
  for (const Size& s : kStandard) list.push_back(std::make_unique<MyPaper>(s.long_side, s.short_side, true));
}

void Normalise_Paper(MyPaper& p) {
  p.Standard = false;
  // Each side may be off by less than 1 percent; 1e300 puts the millimetre limit out of reach.
  // 299x211 becomes 297x210, while 300x210 is off by 3/297, just over 1 percent, and does not
  // match.
  for (const Size& s : kIso_A) {
    if (Matches(p, s, 0.01, 1e300)) return Take(p, s);
  }
  for (const Size& s : kIso_B) {
    if (Matches(p, s, 0.003, 4.0)) return Take(p, s);
  }
  // The short side snaps to an ISO short side keeping the aspect; the size is then not standard.
  struct Snap {
    int side;
    double relative;
  };
  const Snap snaps[] = {{148, 0.01},  {210, 0.01},  {297, 0.01},  {420, 0.01},  {594, 0.01},  {841, 0.01},
                        {176, 0.003}, {250, 0.003}, {353, 0.003}, {500, 0.003}, {707, 0.003}, {1000, 0.003}};
  // The table sides lie further apart than the tolerances, so at most one entry changes the paper.
  // 838x296 becomes 841x297, as 297/296 * 838 + 0.5 is cut to 841.
  for (const Snap& s : snaps) {
    if (p.Short_Side > 0 && std::abs(p.Short_Side - s.side) / static_cast<double>(s.side) < s.relative) {
      p.Long_Side = static_cast<int>(static_cast<double>(s.side) / p.Short_Side * p.Long_Side + 0.5);
      p.Short_Side = s.side;
    }
  }
  // Needs the snapped short side from the step above. The odd eighths of A2 and A1 are not in this
  // table: 668x420 keeps its sides and has a coded name, yet Standard stays false.
  for (const Size& s : kLengthened) {
    if (Matches(p, s, 0.006, 6.0)) return Take(p, s);
  }
}

// Normalising comes before the search, so 211x299 finds a listed 297x210, and the paper just made
// is then dropped. The list owns the returned paper; the pointer survives growth of the vector but
// not removal of that entry.
MyPaper* Find_Or_Add_Paper(Paper_List& list, int side1, int side2, bool& is_new) {
  auto made = std::make_unique<MyPaper>(std::max(side1, side2), std::min(side1, side2), false);
  Normalise_Paper(*made);
  for (const auto& p : list) {
    if (p->Long_Side == made->Long_Side && p->Short_Side == made->Short_Side) {
      is_new = false;
      return p.get();
    }
  }
  is_new = true;
  list.push_back(std::move(made));
  return list.back().get();
}

// Does no search, so the list may hold the same size twice. The paper must not be null and must
// have its long side first, because normalising does not sort the sides.
MyPaper* Add_Paper(Paper_List& list, std::unique_ptr<MyPaper> paper) {
  Normalise_Paper(*paper);
  list.push_back(std::move(paper));
  return list.back().get();
}

MyPaper* Find_Paper_By_Name(const Paper_List& list, const CString& name) {
  for (const auto& p : list)
    if (p->Get_Name().CompareNoCase(name) == 0) return p.get();
  return nullptr;
}

void Name_Long_Paper(CString& name, int mode, const std::vector<CString>& names) {
  name.Replace(L"KV_", L"");
  if (mode == 7) {
    // User names pair with the coded papers by position. Mid(3) drops KV_ to match the stripped
    // name; when names is too short, the code form stays.
    const auto& codes = Codes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (name.CompareNoCase(Coded_Name(codes[i]).Mid(3)) == 0) {
        if (i < names.size()) name = names[i];
        return;
      }
    }
    return;
  }
  if (mode == 5) {
    const int plus = name.Find(L"_Plus_");
    if (plus > 0) name = name.Left(plus) + L"+";
    return;
  }
  const int coded = name.Find(L"_Plus_1+");
  // Without a 1+ code this is a plain size, left as it is, or a length in millimetres:
  // A3_Plus_1000 becomes A3加长_1000.
  if (coded < 0) {
    name.Replace(L"_Plus", L"加长");
    return;
  }
  const CString family = name.Left(coded);
  // Skips the six characters of _Plus_, so A2_Plus_1+1-2 leaves the code 1+1-2 and e is 0.5. Modes
  // 1, 2, 3, 4 and 6 turn that into A2+0.5, 1.5A2, A2+2, A2++ and A2+4, the default into A2+1∕2.
  const CString code = name.Mid(coded + 6);
  int n = 0;
  int d = 1;
  if (!Parse_Code(code, n, d)) return;
  const double e = static_cast<double>(n) / d;
  const bool a3 = family == L"A3";
  switch (mode) {
    case 1:
      name = family + L"+" + Short_Number(e);
      break;
    case 2:
      name = Short_Number(1.0 + e) + family;
      break;
    case 3:
      // Counts halves for A3 and quarters for the other families, so 1+1-2 is A3+1 but A2+2.
      name = family + L"+" + Short_Number(a3 ? 2 * e : 4 * e);
      break;
    case 4: {
      const double plus_signs = 4 * e;
      if (d == 8 && n % 2 == 1) {
        // Odd eighths below one have their own form; above one they have none and keep the code.
        if (n < 8) name.Format(L"%s+%d\u2215%d", family.GetString(), n, d);
        return;
      }
      name = family + CString(L'+', static_cast<int>(std::lround(plus_signs)));
      break;
    }
    case 6:
      name = family + L"+" + Short_Number(a3 ? 2 * e : 8 * e);
      break;
    default: {
      CString shown = code.Mid(2);
      shown.Replace(L'-', L'\u2215');
      name = family + L"+" + shown;
      break;
    }
  }
}

void Apply_Long_Paper_Naming(CString& name) {
  Name_Long_Paper(name, TK_Library_Long_Paper_Naming(G_TK_Library), TK_Library_Long_Paper_Names(G_TK_Library));
}

CString Format_Paper_Text(const MyPaper& paper, bool with_size, bool upright) {
  CString text = paper.Get_Name();
  Apply_Long_Paper_Naming(text);
  if (!with_size) return text;
  CString size;
  if (upright)
    size.Format(L"%dx%d", paper.Short_Side, paper.Long_Side);
  else
    size.Format(L"%dx%d", paper.Long_Side, paper.Short_Side);
  // A text with no capital A or B, such as 999x123, gives way to the size, which would otherwise
  // appear twice. A user's own name without these letters is replaced as well.
  if (text.Find(L'A') < 0 && text.Find(L'B') < 0) return size;
  return text + L" (" + size + L")";
}

void Remove_Duplicate_Papers(Paper_List& list) {
  Paper_List kept;
  for (auto& p : list) {
    bool seen = false;
    for (const auto& k : kept) seen = seen || (k->Long_Side == p->Long_Side && k->Short_Side == p->Short_Side);
    if (!seen) kept.push_back(std::move(p));
  }
  // The papers not kept are still in the old vector and are deleted with it on return, so pointers
  // to them become invalid; pointers to kept papers stay good.
  list.swap(kept);
}

void Clear_Paper_List(Paper_List& list) {
  for (auto& p : list) p.reset();
  list.clear();
}

void Paper_Of_Class(int paper_class, double width, double height, int& long_side, int& short_side) {
  const Size fixed[] = {{297, 210}, {420, 297}, {594, 420}, {841, 594}, {1189, 841}};
  const int short_sides[] = {210, 297, 420, 594, 841};
  MyPaper paper(297, 210, false);
  if (paper_class >= 0 && paper_class <= 4) {
    paper.Long_Side = fixed[paper_class].long_side;
    paper.Short_Side = fixed[paper_class].short_side;
  } else if (paper_class >= 5 && paper_class <= 9) {
    const int s = short_sides[paper_class - 5];
    const double larger = std::max(width, height);
    const double smaller = std::min(width, height);
    int l = 297;
    if (smaller > 0) {
      // Only the frame's proportions count, not its scale: for class 6 a 300x100 frame gives 3 *
      // 297 + 0.5, cut to 891. The bound keeps the cast to int within range.
      const double length = larger / smaller * s + 0.5;
      // A sliver of a frame would give a length beyond any paper; such a size stays as the fallback.
      if (length < 2147483647.0) l = static_cast<int>(length);
    }
    paper.Long_Side = std::max(l, s);
    paper.Short_Side = std::min(l, s);
  }
  Normalise_Paper(paper);
  long_side = paper.Long_Side;
  short_side = paper.Short_Side;
}
