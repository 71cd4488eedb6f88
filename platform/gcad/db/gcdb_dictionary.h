// Dictionaries, Xrecords, raster image definitions, plot settings, layouts and the layout manager.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gcad/db/gcdb_object.h"

// Named entries in insertion order; names compare without regard to case.
class GcDbDictionary : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDictionary);
  Gcad::ErrorStatus getAt(const GCHAR* name, GcDbObjectId& id) const;
  template <class T>
  Gcad::ErrorStatus getAt(const GCHAR* name, T*& object, GcDb::OpenMode mode) const {
    GcDbObjectId id;
    object = nullptr;
    Gcad::ErrorStatus es = getAt(name, id);
    return es != Gcad::eOk ? es : gcdbOpenObject(object, id, mode);
  }
  bool has(const GCHAR* name) const;
  bool has(GcDbObjectId id) const;
  Gcad::ErrorStatus nameAt(GcDbObjectId id, std::wstring& name) const;
  // Adds or replaces; a replaced entry's object is erased, as the host does. The new object becomes owned.
  Gcad::ErrorStatus setAt(const GCHAR* name, GcDbObject* object, GcDbObjectId& id);
  // Takes the entry out without erasing its object.
  Gcad::ErrorStatus remove(const GCHAR* name);
  Gcad::ErrorStatus remove(const GCHAR* name, GcDbObjectId& id);
  Gcad::ErrorStatus remove(GcDbObjectId id);
  Gcad::ErrorStatus setName(const GCHAR* oldName, const GCHAR* newName);
  // The host's side: the key of the entry holding the object, without a write open (its owner renames itself).
  void Rename_Entry_Of(GcDbObjectId id, const std::wstring& name);
  Gc::UInt32 numEntries() const;
  // Entries (name, id) in order, erased objects left out.
  std::vector<std::pair<std::wstring, GcDbObjectId>> Entries() const;
  bool isTreatElementsAsHard() const { return hard_owner_ != 0; }
  void setTreatElementsAsHard(bool hard) {
    assertWriteEnabled();
    hard_owner_ = hard ? 1 : 0;
  }
  std::wstring dxfRecordName() const override { return L"DICTIONARY"; }
  const GcDbFieldTable& fieldTable() const override;
  void Repoint_Read(GcDbObjectId from, GcDbObjectId to) override;

 private:
  friend struct Dictionary_Fields;
  struct Entry {
    std::wstring name;
    GcDbObjectId id;
    int code = 350;
  };
  std::vector<Entry> entries_;
  int hard_owner_ = 0;
  int cloning_ = 1;
};

class GcDbDictionaryWithDefault : public GcDbDictionary {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDictionaryWithDefault);
  GcDbObjectId defaultId() const { return default_; }
  std::wstring dxfRecordName() const override { return L"ACDBDICTIONARYWDFLT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Dictionary_Fields;
  GcDbObjectId default_;
};

// Data as a chain of groups; handles in the chain are ids of the Xrecord's database.
class GcDbXrecord : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbXrecord);
  // A copy of the chain the caller releases with gcutRelRb.
  Gcad::ErrorStatus rbChain(resbuf** chain, GcDbDatabase* auxDb = nullptr) const;
  Gcad::ErrorStatus setFromRbChain(const resbuf& chain, GcDbDatabase* auxDb = nullptr);
  const GcDbGroups& Data() const { return data_; }
  std::wstring dxfRecordName() const override { return L"XRECORD"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Xrecord_Fields;
  GcDbGroups data_;
  int cloning_ = 1;
};

class GcDbRasterImageDef : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRasterImageDef);
  Gcad::ErrorStatus setSourceFileName(const GCHAR* path);
  const GCHAR* sourceFileName() const { return path_.c_str(); }
  // Where the picture is found, as the host looks it up (gcad/picture_file_search.h): the saved path, then
  // beside the drawing and in the support folders; the saved path when it is found nowhere.
  const GCHAR* activeFileName() const;
  // Loading reads the picture's size from the file found; a missing file fails with eFileNotFound.
  Gcad::ErrorStatus load();
  bool isLoaded() const { return loaded_; }
  GcGePoint2d size() const { return size_; }
  // The drawing's image dictionary, made when asked.
  static GcDbObjectId imageDictionary(GcDbDatabase* db);
  static Gcad::ErrorStatus createImageDictionary(GcDbDatabase* db, GcDbObjectId& id);
  std::wstring dxfRecordName() const override { return L"IMAGEDEF"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Image_Def_Fields;
  std::wstring path_;
  mutable std::wstring active_;  // where activeFileName found it last
  GcGePoint2d size_{1, 1};
  GcGePoint2d pixel_{1, 1};
  int loaded_flag_ = 1;
  int units_ = 0;
  bool loaded_ = false;
};

// The drawing's display settings of raster images; nothing of them is read here.
class GcDbRasterVariables : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRasterVariables);
  std::wstring dxfRecordName() const override { return L"RASTERVARIABLES"; }
};

namespace gcad_host {
// The raster image classes come with the host's image module. A host that has not loaded it refuses image
// definitions in a drawing until a module registers them (GcDbRasterImageDef::rxInit); loaded at start.
void Set_Image_Classes_Loaded(bool loaded);
bool Image_Classes_Loaded();
}  // namespace gcad_host

class GcDbPlotSettings : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPlotSettings);
  enum PlotType : int { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
  enum PlotRotation : int { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotPaperUnits : int { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum StdScaleType : int { kScaleToFit = 0 };
  Gcad::ErrorStatus getPlotSettingsName(const GCHAR*& name) const {
    name = name_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setPlotSettingsName(const GCHAR* name) {
    assertWriteEnabled();
    name_ = name ? name : L"";
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getPlotCfgName(const GCHAR*& name) const {
    name = device_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getCanonicalMediaName(const GCHAR*& name) const {
    name = media_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getCurrentStyleSheet(const GCHAR*& name) const {
    name = style_sheet_.c_str();
    return Gcad::eOk;
  }
  void getPlotPaperSize(double& width, double& height) const {
    width = paper_w_;
    height = paper_h_;
  }
  void getPlotPaperMargins(double& l, double& b, double& r, double& t) const {
    l = margin_0;
    b = margin_1;
    r = margin_2;
    t = margin_3;
  }
  PlotType plotType() const { return static_cast<PlotType>(plot_type_); }
  PlotRotation plotRotation() const { return static_cast<PlotRotation>(rotation_); }
  PlotPaperUnits plotPaperUnits() const { return static_cast<PlotPaperUnits>(paper_units_); }
  void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
    xmin = window_min_x_;
    ymin = window_min_y_;
    xmax = window_max_x_;
    ymax = window_max_y_;
  }
  void getCustomPrintScale(double& numerator, double& denominator) const {
    numerator = scale_num_;
    denominator = scale_den_;
  }
  bool plotCentered() const { return (flags_ & 4) != 0; }
  void getPlotOrigin(double& x, double& y) const {
    x = origin_x_;
    y = origin_y_;
  }
  bool useStandardScale() const { return (flags_ & 16) != 0; }
  int stdScaleType() const { return std_scale_type_; }
  // Kept in a flag bit of the record, so a saved drawing keeps it.
  bool plotTransparency() const { return (flags_ & kPlotTransparencyFlag) != 0; }
  void setPlotTransparency(bool on) {
    assertWriteEnabled();
    flags_ = on ? (flags_ | kPlotTransparencyFlag) : (flags_ & ~kPlotTransparencyFlag);
  }
  static constexpr int kPlotTransparencyFlag = 0x8000;
  bool modelType() const { return (flags_ & 1024) != 0; }
  // Stand-in setters used by the plot-settings validator.
  void Set_Device(std::wstring device, std::wstring media) {
    assertWriteEnabled();
    device_ = std::move(device);
    media_ = std::move(media);
  }
  void Set_Paper(double width, double height) {
    assertWriteEnabled();
    paper_w_ = width;
    paper_h_ = height;
  }
  void Set_Margins(double left, double bottom, double right, double top) {
    assertWriteEnabled();
    margin_0 = left;
    margin_1 = bottom;
    margin_2 = right;
    margin_3 = top;
  }
  void Set_Origin(double x, double y) {
    assertWriteEnabled();
    origin_x_ = x;
    origin_y_ = y;
  }
  void Set_Std_Scale_Type(int type) {
    assertWriteEnabled();
    std_scale_type_ = type;
  }
  void Set_Window(const GcGePoint2d& a, const GcGePoint2d& b) {
    assertWriteEnabled();
    window_min_x_ = a.x;
    window_min_y_ = a.y;
    window_max_x_ = b.x;
    window_max_y_ = b.y;
  }
  void Set_Plot_Type(int type) {
    assertWriteEnabled();
    plot_type_ = type;
  }
  void Set_Rotation(int rotation) {
    assertWriteEnabled();
    rotation_ = rotation;
  }
  void Set_Units(int units) {
    assertWriteEnabled();
    paper_units_ = units;
  }
  void Set_Scale(double num, double den) {
    assertWriteEnabled();
    scale_num_ = num;
    scale_den_ = den;
  }
  void Set_Style_Sheet(std::wstring name) {
    assertWriteEnabled();
    style_sheet_ = std::move(name);
  }
  void Set_Flags(int flags) {
    assertWriteEnabled();
    flags_ = flags;
  }
  int Flags() const { return flags_; }
  std::wstring dxfRecordName() const override { return L"PLOTSETTINGS"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Plot_Settings_Fields;
  std::wstring name_;
  std::wstring device_ = L"none_device";
  std::wstring media_;
  std::wstring view_name_;
  std::wstring style_sheet_;
  double margin_0 = 0, margin_1 = 0, margin_2 = 0, margin_3 = 0;
  double paper_w_ = 0, paper_h_ = 0;
  double origin_x_ = 0, origin_y_ = 0;
  double window_min_x_ = 0, window_min_y_ = 0, window_max_x_ = 0, window_max_y_ = 0;
  double scale_num_ = 1, scale_den_ = 1;
  int flags_ = 688;
  int paper_units_ = 1;
  int rotation_ = 0;
  int plot_type_ = 5;
  int std_scale_type_ = 16;
  int shade_mode_ = 0;
  int shade_dpi_ = 0;
  double std_scale_ = 1;
};

class GcDbLayout : public GcDbPlotSettings {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLayout);
  Gcad::ErrorStatus getLayoutName(const GCHAR*& name) const {
    name = layout_name_.c_str();
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getLayoutName(std::wstring& name) const {
    name = layout_name_;
    return Gcad::eOk;
  }
  // The layout dictionary's key follows the name, as a host keeps the two in step; a name another layout has is
  // refused.
  Gcad::ErrorStatus setLayoutName(const GCHAR* name);
  int getTabOrder() const { return tab_order_; }
  void setTabOrder(int order) {
    assertWriteEnabled();
    tab_order_ = order;
  }
  GcDbObjectId getBlockTableRecordId() const { return block_; }
  Gcad::ErrorStatus setBlockTableRecordId(GcDbObjectId id) {
    assertWriteEnabled();
    block_ = id;
    return Gcad::eOk;
  }
  // Viewports of the layout's paper space, the overall (paper-space) viewport first.
  GcDbObjectIdArray getViewportArray() const;
  void getLimits(GcGePoint2d& min, GcGePoint2d& max) const {
    min = limmin_;
    max = limmax_;
  }
  std::wstring dxfRecordName() const override { return L"LAYOUT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Plot_Settings_Fields;
  std::wstring layout_name_;
  int layout_flags_ = 1;
  int tab_order_ = 0;
  GcGePoint2d limmin_, limmax_{12, 9};
  GcGePoint3d insbase_, extmin_, extmax_;
  double elevation_ = 0;
  GcGePoint3d ucs_origin_;
  GcGeVector3d ucs_x_{1, 0, 0}, ucs_y_{0, 1, 0};
  int ucs_type_ = 1;
  GcDbObjectId block_;
  GcDbObjectId last_viewport_;
};

// The layouts of the working database: current layout, layouts by name and tab order.
class GcDbLayoutManager : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLayoutManager);
  // Makes the layout current: its block becomes "*Paper_Space" (or model), TILEMODE and CVPORT follow.
  Gcad::ErrorStatus setCurrentLayout(const GCHAR* name, GcDbDatabase* db = nullptr);
  Gcad::ErrorStatus setCurrentLayoutId(GcDbObjectId layoutId);
  const GCHAR* findActiveLayout(bool allowModel = true, GcDbDatabase* db = nullptr);
  GcDbObjectId getActiveLayoutBTRId(GcDbDatabase* db = nullptr);
  GcDbObjectId findLayoutNamed(const GCHAR* name, GcDbDatabase* db = nullptr);
  int countLayouts(GcDbDatabase* db = nullptr);
  // Layout ids sorted by tab order (model first).
  GcDbObjectIdArray Layouts_In_Tab_Order(GcDbDatabase* db = nullptr);

 private:
  std::wstring active_name_;
};
GcDbLayoutManager* gcdbLayoutManager();
// The database the layout manager works on when none is passed; the document manager keeps it current.
void gcdbSetLayoutDatabase(GcDbDatabase* db);
