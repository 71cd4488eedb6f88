// The page setup of the active layout through the host's plot-settings validator, and the layout's own
// device saved before a batch and given back after it.
#pragma once

#include <string>
#include <vector>

#include "gcad/ge/gcge_basic.h"
#include "mfc/cstring.h"
#include "plot/preview_state.h"

class GcDbLayout;
class GcDbLayoutManager;
class GcDbPlotSettingsValidator;

// One per sheet or operation, on the caller's stack; the caller holds the document lock while it lives.
class Page_Setup {
 public:
  // On the active layout.
  Page_Setup();
  // On the layout of that name; the active one when no layout has it.
  explicit Page_Setup(const CString& layout_name);
  ~Page_Setup();
  Page_Setup(const Page_Setup&) = delete;
  Page_Setup& operator=(const Page_Setup&) = delete;

  // "-plot" opens the layout itself, so it must be closed first.
  void Close_Layout();
  void Read_Device();
  [[nodiscard]] bool Set_Device(const CString& device);
  CString Canonical_Media_Of(const CString& locale) const;
  // Tries the paper and its rotated variant ("T"), the rotated one first when asked; the name last tried.
  CString Set_Media(const CString& paper, bool rotated);
  void Refresh_Style_List();
  CString Style_Table_At(int index) const;
  CString Set_Style_Table(int index);
  // The host's own table of the style mode: acad.ctb, or acad.stb for named styles.
  static CString Default_Style_Table();
  // The table the layout's page setup names when the host has no table of that name; empty otherwise.
  CString Missing_Style_Table() const;
  // Gives the layout the host's default table, or none when the host lacks that too.
  void Use_Default_Style_Table();
  void Set_Window(const GcGePoint2d& p1, const GcGePoint2d& p2, double scale, bool use_target);
  void Reset_Rotation();
  // A printer's paper by its canonical name as it stands (no rotated variant); true when the device has it.
  bool Set_Canonical_Media(const CString& canonical);
  // The plot rotation: a quarter turn, or none.
  void Set_Quarter_Turn(bool turned);
  // Refreshes the validator's lists for the layout (the portrait flag is the caller's sheet's, kept for it).
  void Refresh_Lists(bool portrait);
  bool Is_Landscape_Paper() const;
  void List_Paper_Printers(std::vector<CString>& list) const;
  static void Collect_Style_Files(std::vector<CString>& names);
  // The host's preview of one row of the open batch dialog of a kind (1 to 3), with next and previous
  // buttons as the row allows; closes the layout. The preview's status minus 3, or the row count, without
  // showing anything, when the row is not in the dialog.
  int Preview_Frame(int kind, int row);

  GcDbLayout* Layout() const { return layout_; }
  GcDbPlotSettingsValidator* Validator() const { return validator_; }
  const CString& Style_Table() const { return style_table_; }
  const std::vector<CString>& Style_Tables() const { return style_tables_; }
  const CString& Device() const { return device_; }
  // The device's papers, listed when first asked for after the page setup is made or its device set.
  const std::vector<CString>& Locale_Media() const;
  const std::vector<CString>& Canonical_Media() const;

 private:
  GcDbPlotSettingsValidator* validator_ = nullptr;
  GcDbLayoutManager* layout_manager_ = nullptr;
  GcDbLayout* layout_ = nullptr;
  CString style_table_ = L"acad.ctb";
  std::vector<CString> style_tables_;
  CString device_;
  mutable bool media_listed_ = false;
  mutable std::vector<CString> locale_media_;
  mutable std::vector<CString> canonical_media_;

  void List_Media() const;
  // The tables of the mode's extension from the host's list (the style folders' files when it is empty), the
  // black-and-white, colour and blue groups first.
  void Order_Style_Tables(const std::vector<std::wstring>& host_list, const CString& extension);
  // The locale name the validator gives a paper of the device; false when it gives none, or either name is blank.
  bool Locale_Of(const std::wstring& canonical, std::wstring& locale) const;
};

// The layout manager's active layout name, kept in one string shared by all callers.
const CString& Active_Layout_Name(bool allow_model);

struct Layout_Device {
  CString Layout;  // the layout whose device was remembered
  CString Device;
  CString Media;
  CString Config_Folder;
  CString Paper_Folder;
  CString Config_File;
  CString Paper_File;

  // Remembers the active layout's device and paper; a device the plug-in generated for itself (a name
  // beginning "Kx_PDF" ... "Kx_EPS") is never taken for the layout's own, and the one remembered stays.
  void Save_Current();
  // Gives the remembered layout its own device back (whichever layout is active now: the batch may have ended
  // in another) and deletes the generated device files; nothing when none were made.
  void Restore_And_Clean();
};
extern Layout_Device G_Layout_Device;

// Records the folders and paths of the device files just written, so they are cleaned up after the batch.
void Record_Device_Files();
// Sets the current layout's device through a page setup, after recording the device files to clean up.
void Set_Layout_Device(const CString& pc3_name);
// The plot-style tables the page setup lists.
std::vector<CString> Plot_Style_List();
