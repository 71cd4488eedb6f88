// The stamp choice before a frame-type plot ("印章授权"): per kind a stamp of the library, proved by its code.
#pragma once

#include <array>
#include <vector>

#include "foundations/modal_furniture.h"
#include "plot/stamp_services.h"

class DWG_PLOT_SETTING;
class KV_Stamp;
class Stamp_Library;

class Dlg_Stamp_Select : public CDialog {
 public:
  Dlg_Stamp_Select(DWG_PLOT_SETTING& setting, CWnd* parent = nullptr);

  // Filled before DoModal, per kind 1..4 at index kind - 1: the candidate stamps in library order (owned by the
  // library) and whether some frame of the job has a place for the kind.
  std::array<std::vector<const KV_Stamp*>, kStamp_Kinds> Lists;
  std::array<bool, kStamp_Kinds> Places{};
  // The lists from the library in its order: enabled stamps only, types 0 to 3 to the kinds 1 to 4 and the
  // unclassified type 4 to all four. The validity date is not looked at.
  void Fill_Lists(const Stamp_Library& library);

  int On[kStamp_Kinds] = {0, 0, 0, 0};      // check boxes 942 to 945
  int Choice[kStamp_Kinds] = {0, 0, 0, 0};  // combo boxes 926 to 929
  int Codes[kStamp_Kinds] = {0, 0, 0, 0};   // code edits 918 to 921, masked

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void On_Check();
  void On_Choice();
  void On_Code();

  // The chosen stamp of the kind's index, or none.
  const KV_Stamp* Chosen(int index) const;
  // The code typed into the kind's edit; false when it holds no number.
  bool Typed_Code(int index, int& code) const;
  void Refresh();

 private:
  DWG_PLOT_SETTING& Setting;
  Modal_Furniture Furniture;
  CComboBox Combos[kStamp_Kinds];
  std::array<bool, kStamp_Kinds> Usable{};
  int Last_Codes[kStamp_Kinds] = {0, 0, 0, 0};
};
