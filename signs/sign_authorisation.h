// Signature authorisation: the signatures of the drawing per person, the grant dialogs and the command body.
#pragma once

#include <vector>

#include "dialogs/batch_list.h"
#include "foundations/modal_furniture.h"
#include "foundations/pic_button.h"
#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

class KV_Sign;

// The signatures of the working drawing (every block table record): their ids, and per staff number in order
// of first appearance the first entity's name and the fewest days left among its entities.
struct Sign_Collection {
  GcDbObjectIdArray Ids;
  std::vector<int> Staff_Numbers;
  std::vector<CString> Names;
  std::vector<int> Days;
};
// Runs each signature's test on the way; false when the drawing holds none.
[[nodiscard]] bool Collect_Signatures(Sign_Collection& found);

// The people of the drawing's signatures and the days granted to them in this run.
class Dlg_SignCer : public CDialog {
 public:
  explicit Dlg_SignCer(CWnd* parent = nullptr);

  std::vector<KV_Sign*> To_Authorise;  // library records with a code, by name; Grant_Days shown
  std::vector<KV_Sign*> No_Code;       // library records without a code, by name
  std::vector<CString> Missing_Names;  // signatures whose staff number is not in the library
  // The records granted in this run: only their signatures are rewritten.
  std::vector<KV_Sign*> Granted;
  int Changed = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_List_Click(NMHDR* header, LRESULT* result);

  ListCtrl_BatchPlot List;

 private:
  void Show_Grant(int row, const KV_Sign& record);
  Pic_Button Close_Button;
  Plugin_Icon Icon;
};

// The person's code and the days to grant.
class Dlg_Cer : public CDialog {
 public:
  explicit Dlg_Cer(CWnd* parent = nullptr);

  int Expected_Code = 0;
  int Code = 0;    // edit 264, masked
  UINT Days = 30;  // edit 265

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};
