/*
 * Opens a layout for writing and changes its device, paper, plot style, window and rotation
 * through the host's validator. Page_Setup holds the open layout from construction until
 * Close_Layout or destruction, and its methods do nothing or answer a default once the layout is
 * gone. Layout_Device remembers the user's device in Save_Current before a batch;
 * Restore_And_Clean later puts it back and then deletes the generated device files. The folders to
 * clean come from the shared device-file record, and the preview leaves its dialog kind and next
 * row in two globals.
 */
#include "plot/page_setup.h"

#include <cwchar>
#include <string>

#include "core/batch_dialog_seam.h"
#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/plot/host/plot_preview.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "mfc/afx_window.h"
#include "plot/device_files.h"
#include "plot/device_sessions.h"
#include "plot/style_tables.h"
#include "win/win_files.h"

Layout_Device G_Layout_Device;
int G_Preview_Dialog_Kind = 0;
int G_Preview_Next_Row = -1;

namespace {

// The blanks are removed from a copy, so the caller's text stays as it was.
CString Without_Blanks(const CString& text) {
  CString copy = text;
  G_Text_Helper.Remove_Blanks(copy);
  return copy;
}

bool Ends_With_No_Case(const CString& text, const CString& tail) {
  const int n = text.GetLength(), m = tail.GetLength();
  // The length test comes first: a text shorter than the tail would give Mid a negative start.
  return n >= m && text.Mid(n - m).CompareNoCase(tail) == 0;
}

bool Is_Plain_File(const WIN32_FIND_DATAW& data) {
  const std::wstring name = data.cFileName;
  return name != L"." && name != L".." && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<CString> List_Folder_Files(const CString& folder) {
  std::vector<CString> names;
  CString pattern;
  pattern.Format(L"%s\\*.*", folder.GetString());
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.GetString(), &data);
  // A folder that is absent or cannot be read gives an empty list, the same as an empty folder.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (Is_Plain_File(data)) names.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

const wchar_t* const kGenerated[] = {L"Kx_PDF", L"Kx_DWF", L"Kx_JPG", L"Kx_PNG", L"Kx_PLT", L"Kx_EPS"};

// Device names are file names: the prefix is compared without case.
bool Is_Generated_Device(const CString& device) {
  // Only as many characters as the stem has are compared, so "kx_pdf_1.pc3" counts as generated,
  // and an empty name does not.
  for (const wchar_t* stem : kGenerated)
    if (device.Left(static_cast<int>(std::wcslen(stem))).CompareNoCase(stem) == 0) return true;
  return false;
}

// Every generated device file of the folder but those another running session plots with; a file that cannot
// be deleted stays, and nothing is reported.
void Delete_Generated_Files(const CString& folder) {
  // The names are all gathered, and the search handle closed, before the first file is deleted.
  for (const CString& name : List_Folder_Files(folder)) {
    bool generated = false;
    // The stem must stand at position 0; a file with "Kx_PDF" further into its name is kept.
    for (const wchar_t* stem : kGenerated) generated = generated || name.Find(stem) == 0;
    if (!generated || Held_By_Running_Session(name)) continue;
    CString path;
    path.Format(L"%s\\%s", folder.GetString(), name.GetString());
    (void)Delete_One_File(path);
  }
}

// The preview's buttons: none for a single row, else next unless at the last row and previous unless at
// the first.
long Preview_Buttons(int row, int rows) {
  if (rows == 1) return 0;
  // Of three rows, row 0 gets next only, row 1 gets both buttons and row 2 gets previous only.
  long flags = 0;
  if (row < rows - 1) flags |= GcPlPlotFactory::kShowNextSheet;
  if (row > 0) flags |= GcPlPlotFactory::kShowPreviousSheet;
  return flags;
}

}  // namespace

Page_Setup::Page_Setup() : Page_Setup(Active_Layout_Name(true)) {}

Page_Setup::Page_Setup(const CString& layout_name) {
  layout_manager_ = gcdbLayoutManager();
  if (layout_manager_ != nullptr) {
    GcDbObjectId id = layout_manager_->findLayoutNamed(layout_name.GetString());
    // The argument may be a reference to the very string Active_Layout_Name rewrites, so
    // layout_name must not be read after this call.
    if (id.isNull()) id = layout_manager_->findLayoutNamed(Active_Layout_Name(true).GetString());
    // A layout that cannot be opened leaves layout_ null, which the other methods test before they
    // use it.
    if (gcdbOpenObject(layout_, id, GcDb::kForWrite) != Gcad::eOk) layout_ = nullptr;
  }
  validator_ = gcdbPlotSettingsValidator();
  if (validator_ != nullptr && layout_ != nullptr) validator_->refreshLists(layout_);
  // Comes after the validator's refresh because it reads the validator's style list. It also
  // writes the lineweight, transparency and plot-style settings to the layout, so merely making a
  // Page_Setup changes the layout.
  Refresh_Style_List();
  Read_Device();
}

Page_Setup::~Page_Setup() { Close_Layout(); }

void Page_Setup::Refresh_Lists(bool) {
  if (validator_ != nullptr && layout_ != nullptr) validator_->refreshLists(layout_);
}

// Clearing the pointer makes a second call harmless, so the destructor can follow an explicit
// close. After it the setters no longer reach the layout.
void Page_Setup::Close_Layout() {
  if (layout_ != nullptr) layout_->close();
  layout_ = nullptr;
}

void Page_Setup::Read_Device() {
  if (layout_ == nullptr) return;
  const GCHAR* name = nullptr;
  // The name is copied into device_ while the layout is open; a failed read keeps the earlier
  // value.
  if (layout_->getPlotCfgName(name) == Gcad::eOk && name != nullptr) device_ = name;
}

bool Page_Setup::Set_Device(const CString& device) {
  if (validator_ == nullptr || layout_ == nullptr) return false;
  const bool ok = validator_->setPlotCfgName(layout_, device.GetString()) == Gcad::eOk;
  validator_->refreshLists(layout_);
  // The paper lists belong to the device, so they are dropped even when the device was refused,
  // and made again at the next reading. device_ is not touched here; Read_Device brings it up to
  // date.
  media_listed_ = false;
  return ok;
}

// Uses validator_ and layout_ untested: callers must have checked both.
bool Page_Setup::Locale_Of(const std::wstring& canonical, std::wstring& locale) const {
  if (validator_->getLocaleMediaName(layout_, canonical.c_str(), locale) != Gcad::eOk) return false;
  return !Without_Blanks(locale.c_str()).IsEmpty() && !Without_Blanks(canonical.c_str()).IsEmpty();
}

// Most page setups set a device and a paper by name and never read the list: it is made when first read.
void Page_Setup::List_Media() const {
  if (media_listed_) return;
  // Set before the work, so a listing that fails leaves both lists empty and is not tried again
  // until Set_Device clears the flag.
  media_listed_ = true;
  locale_media_.clear();
  canonical_media_.clear();
  if (validator_ == nullptr || layout_ == nullptr) return;
  std::vector<std::wstring> canonical;
  if (validator_->canonicalMediaNameList(layout_, canonical) != Gcad::eOk) return;
  for (const std::wstring& name : canonical) {
    std::wstring locale;
    // A paper without a usable name is left out of both lists, which keeps them parallel:
    // Canonical_Media_Of finds an index in one and reads the other with it.
    if (!Locale_Of(name, locale)) continue;
    locale_media_.emplace_back(locale.c_str());
    canonical_media_.emplace_back(name.c_str());
  }
}

const std::vector<CString>& Page_Setup::Locale_Media() const {
  List_Media();
  return locale_media_;
}

const std::vector<CString>& Page_Setup::Canonical_Media() const {
  List_Media();
  return canonical_media_;
}

CString Page_Setup::Canonical_Media_Of(const CString& locale) const {
  // Compares without case; the first match wins, and a name no paper has gives "A1", here as in
  // the search below.
  if (media_listed_) {
    for (std::size_t i = 0; i < locale_media_.size(); ++i)
      if (locale_media_[i].CompareNoCase(locale) == 0) return canonical_media_[i];
    return L"A1";
  }
  // Without the list, the papers' locale names are asked for only up to the one that answers: a sheet sets one
  // paper by name, and asking for each of the batch's papers cost more than the rest of its page setup.
  std::vector<std::wstring> canonical;
  if (validator_ != nullptr && layout_ != nullptr &&
      validator_->canonicalMediaNameList(layout_, canonical) == Gcad::eOk)
    for (const std::wstring& name : canonical) {
      std::wstring name_locale;
      if (Locale_Of(name, name_locale) && CString(name_locale.c_str()).CompareNoCase(locale) == 0)
        return CString(name.c_str());
    }
  return L"A1";
}

// For "A3" with rotated set, "A3T" is tried first and then "A3"; without it the order is reversed.
// The text returned is the name asked for, not the canonical name that Canonical_Media_Of found
// for it.
CString Page_Setup::Set_Media(const CString& paper, bool rotated) {
  const CString first = rotated ? paper + L"T" : paper;
  const CString second = rotated ? paper : paper + L"T";
  if (validator_ == nullptr || layout_ == nullptr) return second;
  if (validator_->setCanonicalMediaName(layout_, Canonical_Media_Of(first).GetString()) == Gcad::eOk) return first;
  // The fallback's outcome is not checked: the "-plot" answers keep whatever paper the layout has.
  (void)validator_->setCanonicalMediaName(layout_, Canonical_Media_Of(second).GetString());
  return second;
}

void Page_Setup::Collect_Style_Files(std::vector<CString>& names) {
  const CString list = G_Plot_Style_Folders;
  int start = 0;
  while (start < list.GetLength()) {
    int end = list.Find(L';', start);
    // The last part needs no semicolon after it. For "a;b" the first part is characters 0 to 1,
    // the next starts at 2 and runs to the end, and start then passes the length and ends the
    // loop.
    if (end < 0) end = list.GetLength();
    // An empty part leaves the rest as one unusable path.
    if (end == start) break;
    CString part = list.Mid(start, end - start);
    Normalise_Path(part);
    if (Get_Path_Kind(part) == 2)
      for (CString& name : List_Folder_Files(part)) names.push_back(std::move(name));
    start = end + 1;
  }
}

void Page_Setup::Refresh_Style_List() {
  style_tables_.clear();
  // A nonzero PSTYLEMODE means colour-dependent tables (.ctb), zero means named ones (.stb);
  // tables of the other kind are filtered out later.
  const CString extension = G_Drawing_Helper.Get_Int_Var(L"PSTYLEMODE") != 0 ? L".ctb" : L".stb";
  if (layout_ != nullptr) {
    const GCHAR* sheet = nullptr;
    if (layout_->getCurrentStyleSheet(sheet) == Gcad::eOk && sheet != nullptr) style_table_ = sheet;
  }
  std::vector<std::wstring> host_list;
  // A failed query is treated like an empty list, which makes Order_Style_Tables fall back to the
  // style folders.
  if (validator_ == nullptr || validator_->plotStyleSheetList(host_list) != Gcad::eOk) host_list.clear();
  // The order depends on the host's list and the mode alone: a batch makes a page setup at every sheet, and
  // ordering the same list again cost a third of it.
  struct Ordered {
    std::vector<std::wstring> host_list;
    CString extension;
    std::vector<CString> tables;
  };
  static Ordered ordered;
  // An empty host list is never answered from the cache: its tables come from files on disk, which
  // can change while the list and the extension stay the same.
  if (!host_list.empty() && host_list == ordered.host_list && extension == ordered.extension) {
    style_tables_ = ordered.tables;
  } else {
    Order_Style_Tables(host_list, extension);
    // host_list is moved away here, so this has to follow the ordering that reads it.
    if (!host_list.empty()) ordered = {std::move(host_list), extension, style_tables_};
  }
  // Runs at each refresh, cached or not, because these settings belong to this layout and not to
  // the list of tables.
  if (layout_ != nullptr) {
    gcad_plot::Set_Plot_Flag(layout_, gcad_plot::kPrintLineweights, G_BPlot_Cfg.Plot_Lineweights != 0);
    layout_->setPlotTransparency(G_BPlot_Cfg.Plot_Transparency != 0);
    gcad_plot::Set_Plot_Flag(layout_, gcad_plot::kPlotPlotStyles, true);
  }
}

void Page_Setup::Order_Style_Tables(const std::vector<std::wstring>& host_list, const CString& extension) {
  std::vector<CString> scratch;
  for (const auto& name : host_list) scratch.emplace_back(name.c_str());
  if (scratch.empty()) Collect_Style_Files(scratch);
  // The filter runs before taken is sized, so that the flags match the names that are left.
  std::erase_if(scratch, [&](const CString& name) { return !Ends_With_No_Case(name, extension); });
  const wchar_t* const groups[] = {L"黑白", L"彩色", L"蓝白"};
  std::vector<bool> taken(scratch.size(), false);
  // Each pass moves the names it wants to the end of style_tables_ and marks them taken, so a name
  // in two groups goes with the earlier one. Names equal but for case are kept once.
  auto take = [&](auto&& wanted) {
    for (std::size_t i = 0; i < scratch.size(); ++i)
      if (!taken[i] && wanted(scratch[i])) {
        taken[i] = true;
        bool seen = false;
        for (const CString& kept : style_tables_) seen = seen || kept.CompareNoCase(scratch[i]) == 0;
        if (!seen) style_tables_.push_back(scratch[i]);
      }
  };
  // From "x.ctb", "彩色.ctb" and "黑白.ctb" these passes put 黑白 first and 彩色 second; the last pass
  // then adds "x.ctb". Within a group the names keep their incoming order.
  for (const wchar_t* group : groups) take([&](const CString& name) { return name.Find(group) >= 0; });
  take([](const CString&) { return true; });
}

// An index outside the list falls back to the first table, unlike Set_Style_Table, which then
// answers the host's default.
CString Page_Setup::Style_Table_At(int index) const {
  if (style_tables_.empty()) return L"acad.ctb";
  if (index >= 0 && index < static_cast<int>(style_tables_.size())) return style_tables_[index];
  return style_tables_.front();
}

CString Page_Setup::Default_Style_Table() {
  return G_Drawing_Helper.Get_Int_Var(L"PSTYLEMODE") == 0 ? L"acad.stb" : L"acad.ctb";
}

CString Page_Setup::Missing_Style_Table() const {
  const GCHAR* sheet = nullptr;
  if (layout_ == nullptr || validator_ == nullptr || layout_->getCurrentStyleSheet(sheet) != Gcad::eOk ||
      sheet == nullptr || sheet[0] == 0)
    return CString();
  std::vector<std::wstring> host_list;
  // When the host's list cannot be read, nothing is reported missing, since the absence cannot be
  // shown.
  if (validator_->plotStyleSheetList(host_list) != Gcad::eOk) return CString();
  for (const auto& name : host_list)
    if (CString(name.c_str()).CompareNoCase(sheet) == 0) return CString();
  return CString(sheet);
}

void Page_Setup::Use_Default_Style_Table() {
  if (layout_ == nullptr || validator_ == nullptr) return;
  // A refused default is followed by an empty name, which leaves the layout with no table.
  if (validator_->setCurrentStyleSheet(layout_, Default_Style_Table().GetString()) != Gcad::eOk)
    (void)validator_->setCurrentStyleSheet(layout_, L"");
  // Reads the layout's table back into style_table_, so the object agrees with what the validator
  // accepted.
  Refresh_Style_List();
}

CString Page_Setup::Set_Style_Table(int index) {
  CString result = Default_Style_Table();
  // An index outside the list returns the default's name but leaves the layout as it is.
  if (index < 0 || index >= static_cast<int>(style_tables_.size())) return result;
  result = style_tables_[index];
  // The validator is called only when the name differs, without case, from the one last known for
  // the layout.
  if (result.CompareNoCase(style_table_) != 0 && validator_ != nullptr && layout_ != nullptr) {
    (void)validator_->setCurrentStyleSheet(layout_, result.GetString());
    style_table_ = result;
  }
  return result;
}

void Page_Setup::Set_Window(const GcGePoint2d& p1, const GcGePoint2d& p2, double scale, bool use_target) {
  if (validator_ == nullptr || layout_ == nullptr) return;
  // Stays 0 without plot settings, and the window is then the frame exactly.
  double m = 0;
  // At a scale of 100, m is 10 drawing units: the window grows by 10 on each side when the outer
  // line is wanted, and shrinks by 10 otherwise.
  if (const DWG_PLOT_SETTING* s = G_Dwg_Plot_Setting; s != nullptr) {
    const bool outer = s->Unequal_Margins != 0 || s->Margin != 0 || G_BPlot_Cfg.Plot_Outer_Edge != 0;
    // 0.1 mm on paper: the frame's outer line is taken in, or left out.
    m = scale * (outer ? 0.1 : -0.1);
  }
  double tx = 0, ty = 0;
  // The window corners are shifted by minus the view's TARGET; if the variable cannot be read, the
  // shift stays zero.
  if (use_target) {
    resbuf rb{};
    if (gcedGetVar(L"TARGET", &rb) == RTNORM) {
      tx = rb.resval.rpoint[0];
      ty = rb.resval.rpoint[1];
    }
  }
  (void)validator_->setPlotWindowArea(layout_, p1.x - tx - m, p1.y - ty - m, p2.x - tx + m, p2.y - ty + m);
  (void)validator_->setPlotType(layout_, GcDbPlotSettings::kWindow);
  (void)validator_->setPlotCentered(layout_, true);
  (void)validator_->setUseStandardScale(layout_, true);
  (void)validator_->setStdScaleType(layout_, GcDbPlotSettings::kScaleToFit);
}

void Page_Setup::Reset_Rotation() {
  if (validator_ != nullptr && layout_ != nullptr)
    (void)validator_->setPlotRotation(layout_, GcDbPlotSettings::k0degrees);
}

void Page_Setup::Set_Quarter_Turn(bool turned) {
  if (validator_ != nullptr && layout_ != nullptr)
    (void)validator_->setPlotRotation(layout_, turned ? GcDbPlotSettings::k90degrees : GcDbPlotSettings::k0degrees);
}

bool Page_Setup::Set_Canonical_Media(const CString& canonical) {
  return validator_ != nullptr && layout_ != nullptr &&
         validator_->setCanonicalMediaName(layout_, canonical.GetString()) == Gcad::eOk;
}

bool Page_Setup::Is_Landscape_Paper() const {
  if (layout_ == nullptr) return false;
  double w = 0, h = 0;
  layout_->getPlotPaperSize(w, h);
  // A square paper is not landscape, and neither is the answer without an open layout.
  return w > h;
}

void Page_Setup::List_Paper_Printers(std::vector<CString>& list) const {
  list.clear();
  std::vector<std::wstring> devices;
  if (validator_ == nullptr || validator_->plotDeviceList(devices) != Gcad::eOk) return;
  for (const std::wstring& device : devices) {
    // Upper case serves the comparisons only; the list gets the device's name as the host spells
    // it.
    CString upper = device.c_str();
    upper.MakeUpper();
    // These two must match the whole name. The parts below are looked for anywhere in it, and the
    // generated stems only in its first six characters.
    if (upper == L"无" || upper == L"FAX") continue;
    bool drop = false;
    for (const wchar_t* part : {L"NONE", L"DWF", L"JPG", L"PNG", L"SVG", L"MICROSOFT XPS", L"KX_EPS"})
      drop = drop || upper.Find(part) >= 0;
    // A device the plug-in generated for itself and a session left behind (Kx_PLT... among them) is no printer.
    for (const wchar_t* generated : {L"KX_PDF", L"KX_DWF", L"KX_JPG", L"KX_PNG", L"KX_PLT", L"KX_EPS"})
      drop = drop || upper.Left(6) == generated;
    // A device with PDF in its name stays only if the name also holds FACT or 工厂.
    if (upper.Find(L"PDF") >= 0 && upper.Find(L"FACT") < 0 && upper.Find(L"工厂") < 0) drop = true;
    if (!drop) list.emplace_back(device.c_str());
  }
}

int Page_Setup::Preview_Frame(int kind, int row) {
  // Both globals are reset first, so an early return leaves kind 0 and row -1, and no old row is
  // taken for the next one.
  G_Preview_Dialog_Kind = 0;
  G_Preview_Next_Row = -1;
  // A kind outside 1 to 3 counts as having no rows, so the call returns 0 without a preview.
  const int rows = kind >= 1 && kind <= 3 ? G_Batch_Dialog_Seam.Row_Count(kind) : 0;
  if (rows <= 0 || row < 0 || row >= rows) return rows;
  const long buttons = Preview_Buttons(row, rows);
  // The id is taken while the layout is still open, because closing it clears layout_.
  const GcDbObjectId layout_id = layout_ != nullptr ? layout_->objectId() : GcDbObjectId();
  const GcDbPlotSettings* settings = layout_;
  // The engine opens the layout itself.
  Close_Layout();
  if (CWnd* main = gdsw_gcadMainWnd()) {
    main->ShowWindow(SW_SHOW);
    main->SetFocus();
  }
  GcPlPlotEngine* engine = nullptr;
  if (GcPlPlotFactory::createPreviewEngine(engine, buttons) != Gcad::eOk || engine == nullptr) return -3;
  G_Preview_Dialog_Kind = kind;
  // Starts at the row shown and moves by one after the preview, according to the button that ended
  // it; any other ending leaves it on the same row.
  G_Preview_Next_Row = row;
  GcPlPlotInfo info;
  info.setLayout(layout_id);
  info.setOverrideSettings(settings);
  GcPlPlotInfoValidator validator;
  validator.setMediaMatchingPolicy(GcPlPlotInfoValidator::kMatchEnabled);
  // A call the engine refuses leaves the status as it was: the preview then ends as closed.
  (void)validator.validate(info);
  GcApDocument* document = gcDocManager->curDocument();
  GcPlPlotPageInfo page;
  GcPlPreviewEndPageInfo end;
  (void)engine->beginPlot(nullptr);
  (void)engine->beginDocument(info, document != nullptr ? document->fileName() : L"", 1, false);
  (void)engine->beginPage(page, info, true);
  (void)engine->beginGenerateGraphics();
  (void)engine->endGenerateGraphics();
  (void)engine->endPage(&end);
  (void)engine->endDocument();
  (void)engine->endPlot();
  engine->destroy();
  if (end.status == GcPlPlotEngine::kNextSheet) ++G_Preview_Next_Row;
  if (end.status == GcPlPlotEngine::kPreviousSheet) --G_Preview_Next_Row;
  return end.status - 3;
}

// The next call overwrites the string behind the returned reference, whatever allow_model is, so a
// caller who needs the name for longer must copy it. With no manager or no active layout it is
// empty.
const CString& Active_Layout_Name(bool allow_model) {
  static CString name;
  GcDbLayoutManager* manager = gcdbLayoutManager();
  const GCHAR* active = manager != nullptr ? manager->findActiveLayout(allow_model) : nullptr;
  name = active != nullptr ? active : L"";
  return name;
}

void Layout_Device::Save_Current() {
  CString device, media;
  const CString name = Active_Layout_Name(true);
  {
    Document_Lock lock;
    GcDbLayoutManager* manager = gcdbLayoutManager();
    GcDbLayout* layout = nullptr;
    if (manager != nullptr &&
        gcdbOpenObject(layout, manager->findLayoutNamed(name.GetString()), GcDb::kForRead) == Gcad::eOk) {
      const GCHAR* text = nullptr;
      if (layout->getPlotCfgName(text) == Gcad::eOk && text != nullptr) device = text;
      if (layout->getCanonicalMediaName(text) == Gcad::eOk && text != nullptr) media = text;
      layout->close();
    }
  }
  // The layout still carries a batch's own device (that batch's dialog went before giving the device back):
  // the user's device recorded then is the one to give back.
  if (Is_Generated_Device(device)) return;
  // A layout that could not be opened is recorded with an empty device and paper, and
  // Restore_And_Clean then sets the "None" device.
  Layout = name;
  Device = device;
  Media = media;
}

void Layout_Device::Restore_And_Clean() {
  // The device-file writer records only its own record; the files it made are the ones to remove.
  if (!G_Device_Files.Config_Folder.IsEmpty()) {
    Config_Folder = G_Device_Files.Config_Folder;
    Paper_Folder = G_Device_Files.Desc_Folder;
    Config_File = G_Device_Files.Config_Path;
    Paper_File = G_Device_Files.Desc_Path;
  }
  // Without a recorded folder no device file was made, so the layout is left untouched.
  if (Config_Folder.GetLength() < 2) return;
  // Declared before the page setup, so that the layout is closed before the lock is released.
  Document_Lock lock;
  Page_Setup setup(Layout);
  bool restored = false;
  if (!Device.IsEmpty()) {
    // The device goes first, because a paper is looked up among those of the layout's current
    // device; the paper is skipped when the device was refused.
    restored = setup.Set_Device(Device);
    if (restored && !Media.IsEmpty() && setup.Validator() != nullptr && setup.Layout() != nullptr)
      (void)setup.Validator()->setCanonicalMediaName(setup.Layout(), Media.GetString());
  }
  // The remembered device is used once; the next batch has to record it again with Save_Current.
  Device.Empty();
  Media.Empty();
  // Tries the no-device entry under its English name and then its Chinese one, so the layout no
  // longer names a generated device.
  if (!restored && !setup.Set_Device(L"None")) (void)setup.Set_Device(L"无");
  // The files are deleted only after the layout has been given another device.
  Delete_Generated_Files(Paper_Folder);
  Delete_Generated_Files(Config_Folder);
}

void Record_Device_Files() {
  G_Layout_Device.Config_Folder = G_Device_Files.Config_Folder;
  G_Layout_Device.Paper_Folder = G_Device_Files.Desc_Folder;
  G_Layout_Device.Config_File = G_Device_Files.Config_Path;
  G_Layout_Device.Paper_File = G_Device_Files.Desc_Path;
}

void Set_Layout_Device(const CString& pc3_name) {
  // Recorded before the device is set, so the files are cleaned up even if the host refuses it.
  Record_Device_Files();
  Document_Lock lock;
  Page_Setup setup;
  // A refused device leaves the layout's; the sheet's "-plot" then shows what went wrong.
  (void)setup.Set_Device(pc3_name);
}

std::vector<CString> Plot_Style_List() {
  Document_Lock lock;
  Page_Setup setup;
  // The list is copied into the result before the page setup closes the layout and the lock ends.
  return setup.Style_Tables();
}
