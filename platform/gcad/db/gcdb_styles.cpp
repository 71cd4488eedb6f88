/*
 * Stores a table style as three row formats plus style-wide settings, converts it to and from the
 * file's group list, and puts default "Standard" styles into a drawing. Row setters pass through
 * Each_Row, and grid setters through Each_Grid_Line and then Each_Row, so mask checks and the
 * write check sit in one place; getters use Row_Index and Grid_Index to settle on a single row and
 * line. The rows are held as data, title, header, while the file lists data, header, title, and
 * Table_Style_Fields maps between the two orders. The default styles are built in memory first,
 * then handed to Add_Standard, which either stores or deletes them.
 */
#include "gcad/db/gcdb_styles.h"

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"

using namespace gcdb_field;

GCDB_DEFINE_MEMBERS(GcDbTableStyle, GcDbObject, L"TABLESTYLE")
GCDB_DEFINE_MEMBERS(GcDbMLeaderStyle, GcDbObject, L"MLEADERSTYLE")
GCDB_DEFINE_MEMBERS(GcDbMlineStyle, GcDbObject, L"MLINESTYLE")

GcDbTableStyle::GcDbTableStyle() {
  // The title row's text is larger and centred, as in the host's own "Standard".
  rows_[1].text_height = 0.25;
  rows_[1].alignment = GcDb::kMiddleCenter;
  // The header row shares the title's centring but keeps the default height of 0.18; the data row
  // keeps every default of Row_Format, top centre included.
  rows_[2].alignment = GcDb::kMiddleCenter;
}

// Reduces a mask to one row by testing data, then title, then header. A mask of 6 (title and
// header) gives 1, and a mask with none of the three bits gives 0, so the result is a valid index
// into rows_ whatever is passed.
int GcDbTableStyle::Row_Index(int rowType) {
  if (rowType & GcDb::kDataRow) return 0;
  if (rowType & GcDb::kTitleRow) return 1;
  if (rowType & GcDb::kHeaderRow) return 2;
  return 0;
}

template <class Change>
Gcad::ErrorStatus GcDbTableStyle::Each_Row(int rowTypes, Change change) {
  // A mask that names no row is refused before the write check, so a rejected call leaves the
  // style untouched. Bits beyond the three are ignored as long as one real row is named: 9 changes
  // the data row only.
  if ((rowTypes & GcDb::kAllRows) == 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  // The masks stand in the order of rows_, so position i in one is position i in the other;
  // reordering either alone would send changes to the wrong row.
  static constexpr int kMasks[] = {GcDb::kDataRow, GcDb::kTitleRow, GcDb::kHeaderRow};
  for (std::size_t i = 0; i < 3; ++i)
    if (rowTypes & kMasks[i]) change(rows_[i]);
  return Gcad::eOk;
}

template <class Change>
Gcad::ErrorStatus GcDbTableStyle::Each_Grid_Line(int gridLineTypes, int rowTypes, Change change) {
  if ((gridLineTypes & GcDb::kAllGridLines) == 0) return Gcad::eInvalidInput;
  return Each_Row(rowTypes, [&](Row_Format& row) {
    for (std::size_t line = 0; line < 6; ++line)
      if (gridLineTypes & (1 << line)) change(row.grid[line]);
  });
}

namespace {

// Gives the position of the lowest set bit, which is also the index in Row_Format::grid: 12
// (bottom and left) gives 2, the bottom line. A mask without a grid line falls back to 0, the top
// line, so the getters below always index within the six.
std::size_t Grid_Index(int gridLineType) {
  for (std::size_t line = 0; line < 6; ++line)
    if (gridLineType & (1 << line)) return line;
  return 0;
}

}  // namespace

Gcad::ErrorStatus GcDbTableStyle::setDescription(const GCHAR* text) {
  assertWriteEnabled();
  // Null is stored as an empty description, so description() has a string to return in either
  // case.
  description_ = text != nullptr ? text : L"";
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setBitFlags(Gc::UInt32 flags) {
  assertWriteEnabled();
  // Kept signed because the group list carries plain integers; bitFlags() casts back, so a flag in
  // the top bit survives the round trip.
  flags_ = static_cast<int>(flags);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setFlowDirection(GcDb::FlowDirection direction) {
  assertWriteEnabled();
  flow_ = direction;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setHorzCellMargin(double margin) {
  // Zero is a valid margin. A negative one is turned down before the style is asked for writing.
  if (margin < 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  horz_margin_ = margin;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setVertCellMargin(double margin) {
  if (margin < 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  vert_margin_ = margin;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::suppressTitleRow(bool suppress) {
  assertWriteEnabled();
  // Stored as a number because the file holds one. The getter tests for nonzero, so a value other
  // than 1 read from a file still counts as suppressed and is written back as it was read.
  title_suppressed_ = suppress ? 1 : 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::suppressHeaderRow(bool suppress) {
  assertWriteEnabled();
  header_suppressed_ = suppress ? 1 : 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setTextHeight(double height, int rowTypes) {
  // Written as a negated test so that NaN is refused together with zero and negative heights;
  // height <= 0 would let NaN through.
  if (!(height > 0)) return Gcad::eInvalidInput;
  return Each_Row(rowTypes, [&](Row_Format& row) { row.text_height = height; });
}
Gcad::ErrorStatus GcDbTableStyle::setAlignment(GcDb::CellAlignment alignment, int rowTypes) {
  return Each_Row(rowTypes, [&](Row_Format& row) { row.alignment = alignment; });
}
Gcad::ErrorStatus GcDbTableStyle::setColor(const GcCmColor& colour, int rowTypes) {
  return Each_Row(rowTypes, [&](Row_Format& row) { row.text_colour = colour; });
}
Gcad::ErrorStatus GcDbTableStyle::setBackgroundColor(const GcCmColor& colour, int rowTypes) {
  return Each_Row(rowTypes, [&](Row_Format& row) { row.background = colour; });
}
Gcad::ErrorStatus GcDbTableStyle::setBackgroundColorNone(bool none, int rowTypes) {
  return Each_Row(rowTypes, [&](Row_Format& row) { row.background_none = none ? 1 : 0; });
}
// Answers for one row, as the other getters do, and has no failing case: a mask that names no row
// reports the data row's types.
Gcad::ErrorStatus GcDbTableStyle::getDataType(GcValue::DataType& type, GcValue::UnitType& unit, int rowType) const {
  type = static_cast<GcValue::DataType>(Row(rowType).data_type);
  unit = static_cast<GcValue::UnitType>(Row(rowType).unit);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbTableStyle::setDataType(GcValue::DataType type, GcValue::UnitType unit, int rowTypes) {
  return Each_Row(rowTypes, [&](Row_Format& row) {
    row.data_type = type;
    row.unit = unit;
  });
}
Gcad::ErrorStatus GcDbTableStyle::setFormat(const GCHAR* format, int rowTypes) {
  // Copied before any row changes, because the pointer may come from format() and so point into a
  // row that is about to be overwritten. Null becomes an empty format, which Out then leaves out
  // of the file.
  const std::wstring text = format != nullptr ? format : L"";
  return Each_Row(rowTypes, [&](Row_Format& row) { row.format = text; });
}
Gcad::ErrorStatus GcDbTableStyle::Set_Text_Style_Name(const std::wstring& name, int rowTypes) {
  // Only the name is stored; no text style is looked up, so a name without a matching style is
  // accepted.
  return Each_Row(rowTypes, [&](Row_Format& row) { row.text_style = name; });
}
GcDb::LineWeight GcDbTableStyle::gridLineWeight(int gridLineType, int rowType) const {
  return static_cast<GcDb::LineWeight>(Row(rowType).grid[Grid_Index(gridLineType)].weight);
}
Gcad::ErrorStatus GcDbTableStyle::setGridLineWeight(GcDb::LineWeight weight, int gridLineTypes, int rowTypes) {
  return Each_Grid_Line(gridLineTypes, rowTypes, [&](Grid_Line& line) { line.weight = weight; });
}
GcCmColor GcDbTableStyle::gridColor(int gridLineType, int rowType) const {
  return Row(rowType).grid[Grid_Index(gridLineType)].colour;
}
Gcad::ErrorStatus GcDbTableStyle::setGridColor(const GcCmColor& colour, int gridLineTypes, int rowTypes) {
  return Each_Grid_Line(gridLineTypes, rowTypes, [&](Grid_Line& line) { line.colour = colour; });
}
GcDb::Visibility GcDbTableStyle::gridVisibility(int gridLineType, int rowType) const {
  return static_cast<GcDb::Visibility>(Row(rowType).grid[Grid_Index(gridLineType)].visibility);
}
Gcad::ErrorStatus GcDbTableStyle::setGridVisibility(GcDb::Visibility visibility, int gridLineTypes, int rowTypes) {
  return Each_Grid_Line(gridLineTypes, rowTypes, [&](Grid_Line& line) { line.visibility = visibility; });
}

// The record: version, description, flow, flags, margins, the two suppression flags, then per row (data,
// header, title, as files list them) text style, height, alignment, colours, data type and unit, the format
// (code 1, written when set) and the six grid lines' weights, visibilities and colours.
struct Table_Style_Fields {
  // Indexes into rows_ in file order: data (0), header (2), title (1). In and Out both use it,
  // which keeps reading and writing symmetrical.
  static constexpr std::size_t kFile_Row_Order[] = {0, 2, 1};

  static void In(GcDbObject* object, const GcDbGroupList& groups) {
    auto* s = static_cast<GcDbTableStyle*>(object);
    // Stays -1 until the first code 7. Groups before that belong to the style as a whole, later
    // ones to the row that the last code 7 opened.
    int row = -1;
    int seen_280 = 0;
    for (const auto& g : groups) {
      if (g.code == 7) {
        // Each code 7 starts the next row, so the text style has to come first in its row. A
        // fourth one ends the reading, since there is no fourth row to fill.
        if (++row >= 3) break;
        s->rows_[kFile_Row_Order[row]].text_style = g.text;
        continue;
      }
      if (row < 0) {
        switch (g.code) {
          // Code 280 appears twice before the rows: the first is the version, the second the title
          // suppression. They are told apart by order alone, so Out must keep writing the version
          // first.
          case 280:
            (seen_280++ == 0 ? s->version_ : s->title_suppressed_) = static_cast<int>(g.asInt());
            break;
          case 281:
            s->header_suppressed_ = static_cast<int>(g.asInt());
            break;
          case 3:
            s->description_ = g.text;
            break;
          case 70:
            s->flow_ = static_cast<int>(g.asInt());
            break;
          case 71:
            s->flags_ = static_cast<int>(g.asInt());
            break;
          case 40:
            s->horz_margin_ = g.asReal();
            break;
          case 41:
            s->vert_margin_ = g.asReal();
            break;
          default:
            break;
        }
        continue;
      }
      GcDbTableStyle::Row_Format& r = s->rows_[kFile_Row_Order[row]];
      // The last digit range selects the grid line: 276 is the weight of grid[2], 286 its
      // visibility and 66 its colour.
      if (g.code >= 274 && g.code <= 279)
        r.grid[static_cast<std::size_t>(g.code - 274)].weight = static_cast<int>(g.asInt());
      else if (g.code >= 284 && g.code <= 289)
        r.grid[static_cast<std::size_t>(g.code - 284)].visibility = static_cast<int>(g.asInt());
      else if (g.code >= 64 && g.code <= 69)
        (void)r.grid[static_cast<std::size_t>(g.code - 64)].colour.setColorIndex(static_cast<Gc::UInt16>(g.asInt()));
      else if (g.code == 140)
        r.text_height = g.asReal();
      else if (g.code == 170)
        r.alignment = static_cast<int>(g.asInt());
      else if (g.code == 62)
        (void)r.text_colour.setColorIndex(static_cast<Gc::UInt16>(g.asInt()));
      else if (g.code == 63)
        (void)r.background.setColorIndex(static_cast<Gc::UInt16>(g.asInt()));
      else if (g.code == 283)
        r.background_none = g.asInt() == 0 ? 1 : 0;
      else if (g.code == 90)
        r.data_type = static_cast<int>(g.asInt());
      else if (g.code == 91)
        r.unit = static_cast<int>(g.asInt());
      else if (g.code == 1)
        r.format = g.text;
    }
  }

  static void Out(const GcDbObject* object, GcDbGroups& out) {
    const auto* s = static_cast<const GcDbTableStyle*>(object);
    out.push_back(GcDbGroup::Int(280, s->version_));
    out.push_back(GcDbGroup::Text(3, s->description_));
    out.push_back(GcDbGroup::Int(70, s->flow_));
    out.push_back(GcDbGroup::Int(71, s->flags_));
    out.push_back(GcDbGroup::Real(40, s->horz_margin_));
    out.push_back(GcDbGroup::Real(41, s->vert_margin_));
    out.push_back(GcDbGroup::Int(280, s->title_suppressed_));
    out.push_back(GcDbGroup::Int(281, s->header_suppressed_));
    for (const std::size_t index : kFile_Row_Order) {
      const GcDbTableStyle::Row_Format& r = s->rows_[index];
      out.push_back(GcDbGroup::Text(7, r.text_style));
      out.push_back(GcDbGroup::Real(140, r.text_height));
      out.push_back(GcDbGroup::Int(170, r.alignment));
      out.push_back(GcDbGroup::Int(62, r.text_colour.colorIndex()));
      out.push_back(GcDbGroup::Int(63, r.background.colorIndex()));
      // The file keeps whether the background colour is used: the opposite of "none".
      out.push_back(GcDbGroup::Int(283, r.background_none != 0 ? 0 : 1));
      out.push_back(GcDbGroup::Int(90, r.data_type));
      out.push_back(GcDbGroup::Int(91, r.unit));
      // An empty format is skipped; on reading, a row without code 1 keeps the format it already
      // has, which is empty in a new style.
      if (!r.format.empty()) out.push_back(GcDbGroup::Text(1, r.format));
      for (int i = 0; i < 6; ++i) out.push_back(GcDbGroup::Int(274 + i, r.grid[static_cast<std::size_t>(i)].weight));
      for (int i = 0; i < 6; ++i)
        out.push_back(GcDbGroup::Int(284 + i, r.grid[static_cast<std::size_t>(i)].visibility));
      for (int i = 0; i < 6; ++i)
        out.push_back(GcDbGroup::Int(64 + i, r.grid[static_cast<std::size_t>(i)].colour.colorIndex()));
    }
  }
};

// The code list covers what In reads and Out writes, so a code added to either belongs here too.
// The table is built once, on first use, and shared by all table styles.
const GcDbFieldTable& GcDbTableStyle::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbTableStyle",
       {List({280, 3,   70,  71,  40,  41,  281, 7,   140, 170, 62,  63, 283, 90, 91, 1,  274,
              275, 276, 277, 278, 279, 284, 285, 286, 287, 288, 289, 64, 65,  66, 67, 68, 69},
             &Table_Style_Fields::In, &Table_Style_Fields::Out)}}};
  return t;
}

namespace {

GcDbObjectId Style_Dictionary(GcDbDatabase* db, const wchar_t* name) { return db->Named_Dictionary(name, true); }

// Takes over the style: it is closed once the dictionary holds it and deleted on every other path,
// so callers must not use the pointer afterwards. An existing "Standard" entry is kept and the new
// style dropped, which makes a second run on the same drawing harmless to edited styles.
void Add_Standard(GcDbDatabase* db, const wchar_t* dictionary, GcDbObject* style) {
  GcDbDictionary* dict = nullptr;
  const GcDbObjectId dict_id = Style_Dictionary(db, dictionary);
  if (dict_id.isNull() || gcdbOpenObject(dict, dict_id, GcDb::kForWrite) != Gcad::eOk) {
    delete style;
    return;
  }
  GcDbObjectId id;
  if (dict->has(L"Standard") || dict->setAt(L"Standard", style, id) != Gcad::eOk)
    delete style;
  else
    style->close();
  // Reached on both outcomes, since the dictionary was opened for writing above and has to be
  // closed either way.
  dict->close();
}

}  // namespace

void gcdbAddDefaultStyles(GcDbDatabase* db) {
  if (db == nullptr) return;
  Add_Standard(db, GCDB_TABLESTYLE_DICTIONARY, new GcDbTableStyle());

  // The host's defaults as its files give them; the stand-in keeps them as groups.
  auto* mleader = new GcDbMLeaderStyle();
  mleader->dxfInGroups(GcDbGroups{
      GcDbGroup::Text(100, L"AcDbMLeaderStyle"), GcDbGroup::Int(179, 2), GcDbGroup::Int(170, 2), GcDbGroup::Int(171, 1),
      GcDbGroup::Int(172, 0), GcDbGroup::Int(90, 2), GcDbGroup::Real(40, 0.0), GcDbGroup::Real(41, 0.0),
      GcDbGroup::Int(173, 1), GcDbGroup::Int(91, -1056964608), GcDbGroup::Int(92, -2), GcDbGroup::Int(290, 1),
      GcDbGroup::Real(42, 2.0), GcDbGroup::Real(43, 4.0), GcDbGroup::Text(3, L"Standard"), GcDbGroup::Real(44, 0.18)});
  Add_Standard(db, GCDB_MLEADERSTYLE_DICTIONARY, mleader);

  auto* mline = new GcDbMlineStyle();
  // Order matters in this list because codes repeat: 71 gives 2, and two runs of 49, 62 and 6
  // follow, one for each element. The first 62 stands before them and belongs to the style itself.
  mline->dxfInGroups(GcDbGroups{GcDbGroup::Text(100, L"AcDbMlineStyle"), GcDbGroup::Text(2, L"Standard"),
                                GcDbGroup::Int(70, 0), GcDbGroup::Text(3, L""), GcDbGroup::Int(62, 256),
                                GcDbGroup::Real(51, 90.0), GcDbGroup::Real(52, 90.0), GcDbGroup::Int(71, 2),
                                GcDbGroup::Real(49, 0.5), GcDbGroup::Int(62, 256), GcDbGroup::Text(6, L"BYLAYER"),
                                GcDbGroup::Real(49, -0.5), GcDbGroup::Int(62, 256), GcDbGroup::Text(6, L"BYLAYER")});
  Add_Standard(db, GCDB_MLINESTYLE_DICTIONARY, mline);
}
