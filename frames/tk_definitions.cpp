#include "frames/tk_definitions.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "core/record_fields.h"

namespace {

TK_Library g_library;

// A range is four reals: minimum x, minimum y, maximum x, maximum y.
template <class Fields>
void Transfer_Range(Fields& f, GcDbExtents& range, Gate gate = {}) {
  double v[4] = {range.minPoint().x, range.minPoint().y, range.maxPoint().x, range.maxPoint().y};
  for (double& value : v) f.Real(value, gate);
  if constexpr (Fields::kReading) range.set(GcGePoint3d(v[0], v[1], 0), GcGePoint3d(v[2], v[3], 0));
}

template <class Fields>
void Transfer_Style(Fields& f, TK_Catalogue_Style& s) {
  f.String(s.Style_Name);
  f.String(s.Font_File);
  f.String(s.Big_Font_File);
  f.Real(s.Style_Text_Size);
  f.Real(s.Style_Width_Factor);
  f.Int(s.Style_Is_Shape_File);
  f.Real(s.Text_Height);
  f.Real(s.Text_Width_Factor);
  f.Int(s.Text_Colour);
  f.String(s.Layer_Name);
  f.Int(s.Layer_Colour);
  f.String(s.Layer_Linetype);
  f.Int(s.Layer_Lineweight);
}

template <class Fields>
void Transfer_Numbering(Fields& f, TK_Numbering_Setting& n) {
  f.Int(n.Insert_Number);
  f.String(n.Number_Prefix);
  f.Int(n.Start_Number);
  f.String(n.Number_Separator);
  f.Int(n.Number_Digits);
}

}  // namespace

TK_Library& G_TK_Library = g_library;

GcDbExtents Zero_Box() { return GcDbExtents(GcGePoint3d::kOrigin, GcGePoint3d::kOrigin); }

template <class Fields>
void TK_Customization::Transfer(Fields& f) {
  f.String(Reserved_Text);
  f.String(Block_Name);
  f.String(Naming_Rule);
  f.Real(Rotation);
  f.Real(Scale);
  f.Int(Paper.Long_Side);
  f.Int(Paper.Short_Side);
  Transfer_Range(f, Block_Extents);
  for (GcDbExtents* range : {&Range_A, &Range_B, &Range_C, &Range_D, &Range_E, &Range_F}) Transfer_Range(f, *range);
  Transfer_Range(f, Registration_Stamp_Range);
  Transfer_Range(f, Plotting_Stamp_Range);
  Transfer_Range(f, Project_Stamp_Range);
  f.Int(Rule_Digits);
  f.Int(Priority);
  Transfer_Range(f, Plot_Range, Since(20200629));
  f.Int(Dynamic, Since(20200726));
  Transfer_Range(f, Completion_Stamp_Range, Since(20220607));
}

void Set_Default_Long_Paper_Names(std::vector<CString>& names) { names = Default_Long_Paper_Names(); }

void Read_Catalogue_Style(Token_Reader& in, TK_Catalogue_Style& style) {
  Token_Fields_In fields(in, G_Program_Version);
  Transfer_Style(fields, style);
  if (style.Layer_Colour <= 0) {
    style.Layer_Colour = 1;
    style.Layer_Linetype = L"Continuous";
    style.Layer_Lineweight = -3;
  }
}

void Write_Catalogue_Style(Token_Writer& out, const TK_Catalogue_Style& style) {
  Real_Fields defaults;
  TK_Catalogue_Style fresh;
  Transfer_Style(defaults, fresh);
  Token_Fields_Out fields(out, std::move(defaults.Values));
  Transfer_Style(fields, const_cast<TK_Catalogue_Style&>(style));
}

TK_Library::TK_Library() { Set_Default_Long_Paper_Names(Long_Paper_Names); }

void TK_Library::Clear() {
  Definitions.clear();
  Column_Widths.clear();
  Column_Kinds.clear();
  Set_Default_Long_Paper_Names(Long_Paper_Names);
}

TK_Customization* TK_Library::Find(const CString& block_name) const {
  for (const auto& d : Definitions)
    if (d->Block_Name.CompareNoCase(block_name) == 0) return d.get();
  return nullptr;
}

void TK_Library::Add(std::unique_ptr<TK_Customization> definition) { Definitions.push_back(std::move(definition)); }

void TK_Library::Remove(std::size_t position) {
  if (position < Definitions.size()) Definitions.erase(Definitions.begin() + static_cast<std::ptrdiff_t>(position));
}

void TK_Library::Copy_From(const TK_Library& other) {
  if (&other == this) return;
  Definitions.clear();
  for (const auto& d : other.Definitions) Definitions.push_back(std::make_unique<TK_Customization>(*d));
  Catalogue_Style = other.Catalogue_Style;
  Border_Lines = other.Border_Lines;
  Row_Height = other.Row_Height;
  Column_Widths = other.Column_Widths;
  Column_Kinds = other.Column_Kinds;
  Numbering_Setting = other.Numbering_Setting;
  std::copy(std::begin(other.Centre_Texts), std::end(other.Centre_Texts), std::begin(Centre_Texts));
  Default_Naming_Rule = other.Default_Naming_Rule;
  Title_Separator = other.Title_Separator;
  Long_Paper_Naming = other.Long_Paper_Naming;
  Reserved_Value = other.Reserved_Value;
  Long_Paper_Names = other.Long_Paper_Names;
}

namespace {

// The library's settings after its definitions, read from where the reader stands.
void Read_Settings(TK_Library& library, Token_Reader& in, Token_Fields_In& fields) {
  Read_Catalogue_Style(in, library.Catalogue_Style);
  in >> library.Border_Lines >> library.Row_Height;
  library.Column_Widths.clear();
  library.Column_Kinds.clear();
  int widths = 0;
  in >> widths;
  // A width that is not finite keeps its column, at that column's default width.
  const std::vector<double> default_widths = TK_Library().Column_Widths;
  for (int i = 0; i < widths && in; ++i) {
    const auto at = static_cast<std::size_t>(i);
    double width = at < default_widths.size() ? default_widths[at] : 0.0;
    in >> width;
    if (in) library.Column_Widths.push_back(width);
  }
  int kinds = 0;
  in >> kinds;
  for (int i = 0; i < kinds && in; ++i) {
    int kind = 0;
    in >> kind;
    if (in) library.Column_Kinds.push_back(kind);
  }
  // The columns are read in pairs by position; a damaged file must not leave one list longer.
  const std::size_t columns = std::min(library.Column_Widths.size(), library.Column_Kinds.size());
  library.Column_Widths.resize(columns);
  library.Column_Kinds.resize(columns);

  Transfer_Numbering(fields, library.Numbering_Setting);
  for (int& flag : library.Centre_Texts) in >> flag;
  fields.String(library.Default_Naming_Rule, kNo_Limit, After(20210124));
  fields.String(library.Title_Separator, kNo_Limit, After(20210124));
  fields.Int(library.Long_Paper_Naming, After(20210907));
  fields.Int(library.Reserved_Value, After(20210907));
  if (fields.Has(After(20241215))) {
    Set_Default_Long_Paper_Names(library.Long_Paper_Names);
    int names = 0;
    in >> names;
    // Names beyond the 47 papers are read past; they have no paper to name.
    for (int i = 0; i < names && in; ++i) {
      CString name;
      Read_Escaped(in, name);
      if (in && static_cast<std::size_t>(i) < library.Long_Paper_Names.size())
        library.Long_Paper_Names[static_cast<std::size_t>(i)] = name;
    }
  }
}

// The tokens a definition of a version takes: one for each field the version holds.
class Token_Count_Fields {
 public:
  static constexpr bool kReading = false;
  explicit Token_Count_Fields(int version) : version_(version) {}
  bool Has(Gate gate) const { return version_ >= gate.since; }
  void Int(const int&, Gate gate = {}) { Count(gate); }
  void Real(const double&, Gate gate = {}) { Count(gate); }
  void String(const CString&, int /*limit*/ = kNo_Limit, Gate gate = {}) { Count(gate); }
  std::size_t Tokens = 0;

 private:
  void Count(Gate gate) {
    if (Has(gate)) ++Tokens;
  }
  int version_;
};

std::size_t Definition_Tokens(int version) {
  TK_Customization definition;
  Token_Count_Fields fields(version);
  definition.Transfer(fields);
  return fields.Tokens;
}

// False when the file ends first.
bool Skip_Tokens(Token_Reader& in, std::size_t count) {
  std::string token;
  for (std::size_t i = 0; i < count; ++i)
    if (!in.Next_Token(token)) return false;
  return true;
}

// Whether the settings read from where the reader stands are whole and end the file; the reader is left where
// it was.
bool Settings_End_The_File(Token_Reader& in, int version) {
  const std::size_t at = in.Position();
  const std::size_t bad_reals = in.Bad_Reals();
  TK_Library scratch;
  Token_Fields_In fields(in, version);
  Read_Settings(scratch, in, fields);
  const bool whole = !in.fail() && in.Bad_Reals() == bad_reals && in.At_End();
  in.Resume_At(at);
  return whole;
}

// How many definitions lie before the settings when the count cannot be trusted: the first boundary between
// two definitions from which the settings read whole to the end of the file. False when there is none.
bool Find_Definitions_End(Token_Reader& in, int version, std::size_t per_definition, std::size_t& definitions) {
  const std::size_t first = in.Position();
  for (definitions = 0;; ++definitions) {
    if (Settings_End_The_File(in, version)) break;
    if (!Skip_Tokens(in, per_definition)) {
      in.Resume_At(first);
      return false;
    }
  }
  in.Resume_At(first);
  return true;
}

}  // namespace

TK_Read TK_Library::Read_From(Token_Reader& in, bool merge) {
  int version = 0;
  in >> version;
  if (in.fail()) return TK_Read::Not_A_Library;
  if (!merge) Clear();
  Token_Fields_In fields(in, version);

  // The count is checked, never trusted: the definitions end where the settings begin that end the file. Every
  // field of a definition is one token, so a definition is as long as its version makes it.
  bool whole = true;
  const std::size_t count_at = in.Position();
  int count = -1;
  in >> count;
  if (in.fail()) {
    in.Resume_At(count_at);
    (void)Skip_Tokens(in, 1);
    count = -1;
  }
  const std::size_t first = in.Position();
  const std::size_t per_definition = Definition_Tokens(version);
  const bool count_fits = count >= 0 && Skip_Tokens(in, static_cast<std::size_t>(count) * per_definition);
  bool extent_known = count_fits && Settings_End_The_File(in, version);
  in.Resume_At(first);
  std::size_t definitions = extent_known ? static_cast<std::size_t>(count) : 0;
  if (!extent_known) {
    whole = false;
    extent_known = Find_Definitions_End(in, version, per_definition, definitions);
    // The settings damaged as well: the count where the file holds that many definitions, otherwise the
    // definitions up to the first that cannot be read.
    if (!extent_known) {
      extent_known = count_fits;
      definitions = count_fits ? static_cast<std::size_t>(count) : in.Tokens_Left();
    }
  }

  for (std::size_t i = 0; i < definitions && !in.At_End(); ++i) {
    const std::size_t start = in.Position();
    auto definition = std::make_unique<TK_Customization>();
    const std::size_t bad_reals = in.Bad_Reals();
    definition->Transfer(fields);
    // A definition holding a token that is no number where one belongs, or a real that is not finite, is left
    // out alone: the next one starts a definition's length further on. Of two of one name the first stays.
    if (!in || in.Bad_Reals() != bad_reals) {
      whole = false;
      in.Resume_At(start);
      // Where the definitions' end is not known, the settings are taken to start at the first one unread.
      if (!extent_known) break;
      (void)Skip_Tokens(in, per_definition);
      continue;
    }
    if (Find(definition->Block_Name) == nullptr) Definitions.push_back(std::move(definition));
  }

  const std::size_t bad_reals = in.Bad_Reals();
  Read_Settings(*this, in, fields);
  if (in.fail() || in.Bad_Reals() != bad_reals || !in.At_End()) whole = false;
  return whole ? TK_Read::Whole : TK_Read::Damaged;
}

void TK_Library::Write_To(Token_Writer& out) const {
  auto& self = const_cast<TK_Library&>(*this);  // the shared field lists only read the fields here
  Token_Fields_Out fields(out, Default_Reals<TK_Customization>());
  Write_Value(out, G_Program_Version);
  Write_Value(out, static_cast<int>(Definitions.size()));
  for (const auto& d : Definitions) {
    fields.Next_Record();
    d->Transfer(fields);
  }
  Write_Catalogue_Style(out, Catalogue_Style);
  const TK_Library fresh;
  Write_Value(out, Border_Lines);
  Write_Value(out, Row_Height, fresh.Row_Height);
  Write_Value(out, static_cast<int>(Column_Widths.size()));
  for (std::size_t i = 0; i < Column_Widths.size(); ++i)
    Write_Value(out, Column_Widths[i], i < fresh.Column_Widths.size() ? fresh.Column_Widths[i] : 0.0);
  Write_Value(out, static_cast<int>(Column_Kinds.size()));
  for (const int k : Column_Kinds) Write_Value(out, k);
  Transfer_Numbering(fields, self.Numbering_Setting);
  for (const int flag : Centre_Texts) Write_Value(out, flag);
  Write_Escaped(out, Default_Naming_Rule);
  Write_Escaped(out, Title_Separator);
  Write_Value(out, Long_Paper_Naming);
  Write_Value(out, Reserved_Value);
  Write_Value(out, static_cast<int>(Long_Paper_Names.size()));
  for (const CString& name : Long_Paper_Names) Write_Escaped(out, name);
}
