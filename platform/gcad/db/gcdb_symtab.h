// Symbol tables and their records: blocks, layers, linetypes, text styles, viewports, applications, ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gcad/db/gccm_color.h"
#include "gcad/db/gcdb_object.h"

class GcDbSymbolTableRecord;
class GcDbBlockTableRecord;

// A table owns its records in order; names compare without regard to case. Look-ups go through an index of
// the names as they compare, so a drawing of many blocks or layers opens in time proportional to its size.
class GcDbSymbolTable : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSymbolTable);
  Gcad::ErrorStatus getAt(const GCHAR* name, GcDbObjectId& id, bool getErased = false) const;
  template <class R>
  Gcad::ErrorStatus getAt(const GCHAR* name, R*& record, GcDb::OpenMode mode, bool openErased = false) const {
    GcDbObjectId id;
    record = nullptr;
    Gcad::ErrorStatus es = getAt(name, id, openErased);
    return es != Gcad::eOk ? es : gcdbOpenObject(record, id, mode, openErased);
  }
  bool has(const GCHAR* name) const;
  bool has(GcDbObjectId id) const;
  Gcad::ErrorStatus add(GcDbSymbolTableRecord* record);
  Gcad::ErrorStatus add(GcDbObjectId& id, GcDbSymbolTableRecord* record);
  // The records in table order, erased ones left out unless asked.
  GcDbObjectIdArray Records(bool withErased = false) const;

  const std::wstring& Table_Name() const { return table_name_; }
  void Set_Table_Name(std::wstring name) { table_name_ = std::move(name); }
  void Append_Read(GcDbObjectId id);
  std::wstring dxfRecordName() const override { return L"TABLE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend class GcDbSymbolTableRecord;
  // Files the record under its name at the end of the table.
  void Index_Record(GcDbObjectId id);
  // A listed record's name changed: it moves to the new name, keeping its place among records of that name.
  void Renamed(GcDbObjectId id, const std::wstring& before, const std::wstring& after);

  // A name as asked, found in the index without folding it into a string of its own first: entities ask for
  // their layer and linetype by name each time they draw.
  struct Asked_Name {
    std::wstring_view text;
  };
  struct Folded_Hash {
    using is_transparent = void;
    std::size_t operator()(const std::wstring& folded) const;
    std::size_t operator()(Asked_Name asked) const;
  };
  struct Folded_Equal {
    using is_transparent = void;
    bool operator()(const std::wstring& a, const std::wstring& b) const { return a == b; }
    bool operator()(Asked_Name asked, const std::wstring& folded) const;
    bool operator()(const std::wstring& folded, Asked_Name asked) const { return (*this)(asked, folded); }
  };

  std::wstring table_name_;
  GcDbObjectIdArray records_;
  // Places in records_ under each name folded as names compare, in table order; erased records stay filed
  // (whether one counts is asked when it is looked up), so erase and unerase change nothing here.
  std::unordered_map<std::wstring, std::vector<std::uint32_t>, Folded_Hash, Folded_Equal> by_name_;
  std::unordered_map<const GcDbStub*, std::uint32_t> place_;
};

class GcDbSymbolTableRecord : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSymbolTableRecord);
  Gcad::ErrorStatus getName(const GCHAR*& name) const {
    name = name_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getName(std::wstring& name) const {
    name = name_;
    return Gcad::eOk;
  }
  const std::wstring& Name() const { return name_; }
  Gcad::ErrorStatus setName(const GCHAR* name);
  bool isDependent() const { return (flags_ & 16) != 0; }
  bool isResolved() const { return (flags_ & 32) != 0; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend class GcDbSymbolTable;
  // The table that lists the record and indexes its name; null until it is added to one.
  GcDbObjectId listed_in_;

 protected:
  // The record subclass's leading fields: name and flags.
  static std::vector<GcDbField> Name_Fields();
  static GcDbFieldTable Record_Table(const wchar_t* marker, std::vector<GcDbField> own);
  std::wstring name_;
  int flags_ = 0;
};

class GcDbLayerTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLayerTableRecord);
  bool isOff() const { return color_ < 0; }
  void setIsOff(bool off);
  bool isFrozen() const { return (flags_ & 1) != 0; }
  Gcad::ErrorStatus setIsFrozen(bool frozen);
  bool isLocked() const { return (flags_ & 4) != 0; }
  void setIsLocked(bool locked);
  bool isPlottable() const { return plottable_; }
  Gcad::ErrorStatus setIsPlottable(bool plottable);
  bool isHidden() const { return false; }
  Gc::UInt16 colorIndex() const { return static_cast<Gc::UInt16>(color_ < 0 ? -color_ : color_); }
  void setColorIndex(Gc::UInt16 index);
  // A true colour (group 420) when one is set, else the index colour.
  GcCmColor color() const;
  void setColor(const GcCmColor& colour);
  GcDbObjectId linetypeObjectId() const;
  Gcad::ErrorStatus setLinetypeObjectId(GcDbObjectId id);
  const std::wstring& Linetype_Name() const { return linetype_; }
  GcDb::LineWeight lineWeight() const { return static_cast<GcDb::LineWeight>(lineweight_); }
  Gcad::ErrorStatus setLineWeight(GcDb::LineWeight weight);
  std::wstring dxfRecordName() const override { return L"LAYER"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Layer_Fields;
  int color_ = 7;
  std::wstring linetype_ = L"Continuous";
  bool plottable_ = true;
  int lineweight_ = -3;
  std::int64_t true_color_ = 0;
  bool true_color_set_ = false;
};

class GcDbLinetypeTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLinetypeTableRecord);
  const std::wstring& comments() const { return description_; }
  void setComments(const GCHAR* text) { description_ = text ? text : L""; }
  double patternLength() const { return pattern_length_; }
  // The pattern's elements as the record's dash groups hold them: a dash (> 0), a gap (< 0), a dot (0), in
  // drawing units. Shapes and texts embedded in an element are not drawn; the element's own length is.
  int numDashes() const { return static_cast<int>(Dashes().size()); }
  double dashLengthAt(int index) const;
  std::vector<double> Dashes() const;
  std::wstring dxfRecordName() const override { return L"LTYPE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Ltype_Fields;
  std::wstring description_;
  int alignment_ = 65;
  double pattern_length_ = 0.0;
};

class GcDbTextStyleTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbTextStyleTableRecord);
  Gcad::ErrorStatus fileName(const GCHAR*& name) const {
    name = font_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setFileName(const GCHAR* name) {
    assertWriteEnabled();
    font_ = name ? name : L"";
    return Gcad::eOk;
  }
  Gcad::ErrorStatus bigFontFileName(const GCHAR*& name) const {
    name = big_font_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setBigFontFileName(const GCHAR* name) {
    assertWriteEnabled();
    big_font_ = name ? name : L"";
    return Gcad::eOk;
  }
  double textSize() const { return height_; }
  Gcad::ErrorStatus setTextSize(double v) {
    assertWriteEnabled();
    height_ = v;
    return Gcad::eOk;
  }
  double xScale() const { return width_; }
  Gcad::ErrorStatus setXScale(double v) {
    assertWriteEnabled();
    width_ = v;
    return Gcad::eOk;
  }
  double obliquingAngle() const { return oblique_; }
  Gcad::ErrorStatus setObliquingAngle(double v) {
    assertWriteEnabled();
    oblique_ = v;
    return Gcad::eOk;
  }
  double priorSize() const { return prior_size_; }
  Gcad::ErrorStatus setPriorSize(double v) {
    assertWriteEnabled();
    prior_size_ = v;
    return Gcad::eOk;
  }
  Gc::UInt8 flagBits() const { return static_cast<Gc::UInt8>(generation_); }
  void setFlagBits(Gc::UInt8 v) {
    assertWriteEnabled();
    generation_ = v;
  }
  bool isShapeFile() const { return (flags_ & 1) != 0; }
  void setIsShapeFile(bool v) {
    assertWriteEnabled();
    flags_ = v ? (flags_ | 1) : (flags_ & ~1);
  }
  bool isVertical() const { return (flags_ & 4) != 0; }
  void setIsVertical(bool v) {
    assertWriteEnabled();
    flags_ = v ? (flags_ | 4) : (flags_ & ~4);
  }
  // The TrueType face kept in the record's extended data.
  Gcad::ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  Gcad::ErrorStatus setFont(const GCHAR* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  std::wstring dxfRecordName() const override { return L"STYLE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Style_Fields;
  double height_ = 0.0;
  double width_ = 1.0;
  double oblique_ = 0.0;
  int generation_ = 0;
  double prior_size_ = 2.5;
  std::wstring font_ = L"txt";
  std::wstring big_font_;
};

class GcDbAbstractViewTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbAbstractViewTableRecord);
};

class GcDbViewportTableRecord : public GcDbAbstractViewTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbViewportTableRecord);
  GcGePoint2d centerPoint() const { return center_; }
  void setCenterPoint(const GcGePoint2d& p) {
    assertWriteEnabled();
    center_ = p;
  }
  double height() const { return height_; }
  void setHeight(double v) {
    assertWriteEnabled();
    height_ = v;
  }
  double width() const { return height_ * aspect_; }
  void setWidth(double v) {
    assertWriteEnabled();
    aspect_ = height_ != 0 ? v / height_ : 1.0;
  }
  GcGeVector3d viewDirection() const { return view_dir_; }
  void setViewDirection(const GcGeVector3d& v) {
    assertWriteEnabled();
    view_dir_ = v;
  }
  GcGePoint3d target() const { return target_; }
  void setTarget(const GcGePoint3d& p) {
    assertWriteEnabled();
    target_ = p;
  }
  double viewTwist() const { return twist_; }
  std::wstring dxfRecordName() const override { return L"VPORT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Vport_Fields;
  GcGePoint2d lower_left_{0, 0};
  GcGePoint2d upper_right_{1, 1};
  GcGePoint2d center_{0, 0};
  GcGeVector3d view_dir_{0, 0, 1};
  GcGePoint3d target_;
  double height_ = 1.0;
  double aspect_ = 1.0;
  double twist_ = 0.0;
};

class GcDbRegAppTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRegAppTableRecord);
  std::wstring dxfRecordName() const override { return L"APPID"; }
};

class GcDbDimStyleTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDimStyleTableRecord);
  std::wstring dxfRecordName() const override { return L"DIMSTYLE"; }
};

// A record kept as read for tables the stand-in does not model (VIEW, UCS).
class GcDbGenericTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbGenericTableRecord);
};

class GcDbBlockTableRecord : public GcDbSymbolTableRecord {
 public:
  GCRX_DECLARE_MEMBERS(GcDbBlockTableRecord);
  ~GcDbBlockTableRecord() override;
  Gcad::ErrorStatus appendGcDbEntity(GcDbObjectId& id, class GcDbEntity* entity);
  Gcad::ErrorStatus appendGcDbEntity(class GcDbEntity* entity) {
    GcDbObjectId id;
    return appendGcDbEntity(id, entity);
  }
  // The entities in order, erased ones left out unless asked.
  GcDbObjectIdArray Entities(bool withErased = false) const;
  // The same added at the end of `out`: a large block's list is copied once, into its place.
  void Append_Entities(GcDbObjectIdArray& out, bool withErased = false) const;
  // The list as kept, erased and unloaded ones included: for walks over a large block without a copy.
  const GcDbObjectIdArray& Entity_List() const { return entities_; }
  // Changes whenever the list changes other than by growing at its end: while it stays, what one saw of the
  // list is still its start.
  std::uint64_t List_Generation() const { return list_generation_; }
  void Append_Read(GcDbObjectId id) {
    if (entities_.size() == entities_.capacity()) Make_Room_For_Read();
    entities_.push_back(id);
  }
  void Remove_Entity(GcDbObjectId id);
  // Draw order: the listed entities of this record move behind all others (to_front false) or in front of
  // them, keeping their order among themselves; the stand-in keeps draw order as the order of the list.
  Gcad::ErrorStatus Move_In_Draw_Order(const GcDbObjectIdArray& ids, bool to_front);
  GcGePoint3d origin() const { return origin_; }
  Gcad::ErrorStatus setOrigin(const GcGePoint3d& p) {
    assertWriteEnabled();
    origin_ = p;
    return Gcad::eOk;
  }
  bool isLayout() const { return !layout_.isNull(); }
  GcDbObjectId getLayoutId() const { return layout_; }
  Gcad::ErrorStatus setLayoutId(GcDbObjectId id) {
    assertWriteEnabled();
    layout_ = id;
    return Gcad::eOk;
  }
  bool isAnonymous() const { return (block_flags_ & 1) != 0; }
  bool hasAttributeDefinitions() const;
  bool isFromExternalReference() const { return (block_flags_ & 4) != 0; }
  const GCHAR* comments() const { return description_.c_str(); }
  bool isModelSpace() const;
  bool isPaperSpace() const;  // any layout's paper space
  // The definition block of a dynamic block's anonymous copy, from its extended data; null when none.
  GcDbObjectId Dynamic_Definition() const;
  GcDbObjectId Block_Begin() const { return begin_; }
  GcDbObjectId Block_End() const { return end_; }
  void Set_Begin_End(GcDbObjectId begin, GcDbObjectId end) {
    begin_ = begin;
    end_ = end;
  }
  int Block_Flags() const { return block_flags_; }
  void Set_Block_Flags(int flags) { block_flags_ = flags; }
  void Set_Origin_Raw(const GcGePoint3d& p) { origin_ = p; }
  std::wstring dxfRecordName() const override { return L"BLOCK_RECORD"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Block_Record_Fields;
  // A large list read grows once to hold what the read may still add, not by copying itself at each doubling.
  void Make_Room_For_Read();
  GcDbObjectIdArray entities_;
  std::uint64_t list_generation_ = 0;
  GcDbObjectId layout_;
  GcDbObjectId begin_, end_;
  GcGePoint3d origin_;
  std::wstring description_;
  int block_flags_ = 0;
  int units_ = 0;
};

class GcDbBlockTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbBlockTable);
};
class GcDbLayerTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLayerTable);
};
class GcDbLinetypeTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLinetypeTable);
};
class GcDbTextStyleTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbTextStyleTable);
};
class GcDbViewportTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbViewportTable);
};
class GcDbRegAppTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRegAppTable);
};
class GcDbDimStyleTable : public GcDbSymbolTable {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDimStyleTable);
};

// The table object for a table name (LAYER, BLOCK_RECORD, ...).
GcDbSymbolTable* gcdbNewTable(const std::wstring& name);

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"
#define GCDB_MODEL_SPACE L"*Model_Space"
#define GCDB_PAPER_SPACE L"*Paper_Space"
