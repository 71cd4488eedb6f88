/*
 * Finds the signatures of the working drawing, lets the user grant each person a number of days
 * against that person's code, and writes the grants into the entities. Authorise_Signatures
 * collects ids and persons first, with everything closed again, then sorts the persons by what the
 * signature library knows of them and shows Dlg_SignCer. A click there opens Dlg_Cer for the code
 * and the days. The days travel in Grant_Days of the library's records: first the days left, then
 * the days granted, which the final loop reads when it opens the signatures for writing.
 */
#include "signs/sign_authorisation.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "signs/name_sort.h"
#include "signs/sign_dates.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "win/message_box.h"

namespace {

constexpr int kSignCerTemplate = 817;
constexpr int kCerTemplate = 701;
constexpr int kList = 1164;
constexpr int kCodeEdit = 264;
constexpr int kDaysEdit = 265;
constexpr int kStatusColumn = 3;
// One below kSmallest_Check_Value, so a code that can be entered here cannot be mistaken for a
// check value when filed.
constexpr int kLargestCode = 999999;
constexpr UINT kMostDays = 2000;
constexpr const wchar_t* kCaption = L"Kovrin签名授权";

// Every signature among the entities of every block table record of the working drawing, not erased, in
// order; visit answers whether to go on.
template <class Visit>
void For_Each_Sign(Visit visit) {
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return;
  GcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, GcDb::kForRead) != Gcad::eOk) return;
  // The ids are copied so that the table can be closed before its records are opened.
  const GcDbObjectIdArray records = table->Records();
  table->close();
  for (const GcDbObjectId& record_id : records) {
    GcDbBlockTableRecord* record = nullptr;
    if (gcdbOpenObject(record, record_id, GcDb::kForRead) != Gcad::eOk) continue;
    // The list as kept, the record open while it is walked: a drawing's hundreds of thousands of ids are
    // not copied. Whether an object is a signature follows from its class, read without opening the object
    // and asked once for each of a drawing's few classes: only signatures are opened. Those erased or not
    // loaded fail to open and are passed over, as a copy leaves them out.
    const GcRxClass* last = nullptr;
    bool last_signs = false;
    bool go_on = true;
    for (const GcDbObjectId& id : record->Entity_List()) {
      // The answer is kept from one id to the next, so a run of one class asks only once. A null
      // class always enters here and counts as no signature.
      if (const GcRxClass* cls = id.objectClass(); cls != last || cls == nullptr) {
        last = cls;
        last_signs = cls != nullptr && cls->isDerivedFrom(KV_Sign_Class::desc());
      }
      if (!last_signs) continue;
      GcDbObject* object = nullptr;
      if (gcdbOpenObject(object, id, GcDb::kForRead) != Gcad::eOk) continue;
      // The cast rests on the class test above. The reference is good only during the visit, as
      // the object is closed right after it.
      go_on = visit(id, *static_cast<const KV_Sign_Class*>(object));
      object->close();
      if (!go_on) break;
    }
    record->close();
    // The stop is acted on only here, after both the object and its record have been closed.
    if (!go_on) return;
  }
}

// Rows count from 0 but are shown from 1, padded to two places.
CString Row_Number(int row) {
  CString text;
  text.Format(L"%2d", row + 1);
  return text;
}

}  // namespace

bool Collect_Signatures(Sign_Collection& found) {
  found = Sign_Collection();
  // The test comes first in each visit, because Remaining_Days answers 0 until the code has
  // passed.
  For_Each_Sign([&](const GcDbObjectId& id, const KV_Sign_Class& sign) {
    (void)sign.Check_Authorisation();
    found.Ids.push_back(id);
    // Staff_Numbers, Names and Days are parallel: the position found in the first is the person's
    // index in all three.
    const auto known = std::find(found.Staff_Numbers.begin(), found.Staff_Numbers.end(), sign.Staff_Number());
    if (known == found.Staff_Numbers.end()) {
      found.Staff_Numbers.push_back(sign.Staff_Number());
      found.Names.push_back(sign.Name());
      found.Days.push_back(sign.Remaining_Days());
    } else {
      int& days = found.Days[static_cast<std::size_t>(known - found.Staff_Numbers.begin())];
      // The worst signature speaks for the person: 12 and 5 days left give 5, and one signature
      // that fails its code test gives 0.
      days = std::min(days, sign.Remaining_Days());
    }
    return true;
  });
  return !found.Ids.empty();
}

bool Has_Unauthorised_Signatures() {
  bool unauthorised = false;
  For_Each_Sign([&](const GcDbObjectId&, const KV_Sign_Class& sign) {
    (void)sign.Check_Authorisation();
    unauthorised = !sign.Code_Passed() || !sign.Period_Passed();
    // The first failing signature settles the answer and ends the walk.
    return !unauthorised;
  });
  return unauthorised;
}

void Authorise_Signatures() {
  Sign_Collection found;
  if (!Collect_Signatures(found)) {
    MessageBoxW(Main_Window_Handle(), L"无签名需要授权 !", kCaption, MB_OK);
    return;
  }
  Plugin_Resource_Scope resources;
  Dlg_SignCer dialog(gdsw_gcadMainWnd());
  for (std::size_t i = 0; i < found.Staff_Numbers.size(); ++i) {
    KV_Sign* record = G_Sign_Library.Find_By_Number(found.Staff_Numbers[i]);
    // Three groups: a person the library does not know, one whose record has no code and whose
    // signatures therefore pass without a grant, and one who can be granted days.
    if (record == nullptr) {
      dialog.Missing_Names.push_back(found.Names[i]);
    } else if (record->Code < 1) {
      dialog.No_Code.push_back(record);
    } else {
      // Preset with the days left, so the list opens on the present state; a grant overwrites it.
      record->Grant_Days = found.Days[i];
      dialog.To_Authorise.push_back(record);
    }
  }
  // Sorting has to be done before the dialog opens, as its row numbers index To_Authorise.
  // Missing_Names stays in order of first appearance.
  Sort_Records_By_Name(dialog.To_Authorise);
  Sort_Records_By_Name(dialog.No_Code);
  // The result is not looked at: Changed tells whether anything was granted, however the dialog
  // was closed.
  dialog.DoModal();
  if (dialog.Changed == 0) return;

  // Makes the remembered verdict of each signature stale, so worldDraw tests it again at its next
  // drawing.
  ++G_Sign_Check_Generation;
  const int today = Today_Date();
  bool refused = false;
  {
    Document_Lock lock;
    for (const GcDbObjectId& id : found.Ids) {
      GcDbEntity* entity = nullptr;
      // A signature that cannot be opened for writing is skipped and reported once at the end, so
      // it does not hold up the others.
      if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) {
        refused = true;
        continue;
      }
      // A person granted 0 days has the filed authorisation cleared by Grant, so this loop revokes
      // as well as grants.
      if (auto* sign = KV_Sign_Class::cast(entity)) {
        // Only the people granted in this run: the others keep the authorisations they hold.
        for (const KV_Sign* record : dialog.Granted)
          if (record->Staff_Number == sign->Staff_Number()) sign->Grant(*record, record->Grant_Days, today);
      }
      entity->close();
    }
  }
  // Follows the inner block, so the document lock is released before the drawing is regenerated
  // with the new grants.
  G_Drawing_Helper.Regen();
  if (refused) MessageBoxW(Main_Window_Handle(), L"有签名在锁定层上，可能会造成授权失败 !", kCaption, MB_OK);
}

// ---- Dlg_SignCer

BEGIN_MESSAGE_MAP(Dlg_SignCer, CDialog)
ON_NOTIFY(NM_CLICK, kList, &Dlg_SignCer::On_List_Click)
END_MESSAGE_MAP()

Dlg_SignCer::Dlg_SignCer(CWnd* parent) : CDialog(kSignCerTemplate, parent) {}

BOOL Dlg_SignCer::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  Close_Button.SubclassDlgItem(IDOK, this);
  Close_Button.Set_Icons(711, 710, 32);
  (void)Close_Button.Set_Cursor(709);
  Close_Button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  List.SubclassDlgItem(kList, this);
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  CRect client;
  List.GetClientRect(&client);
  // The column shares add up to 5.8 of 5.9, leaving a narrow strip free: a client width of 590
  // gives a unit of about 100 and columns totalling about 580.
  const double x = client.Width() / 5.9;
  const wchar_t* headers[4] = {L"序号", L"姓 名", L"授权有效期", L"授 权"};
  const double widths[4] = {0.8, 2, 2, 1};
  for (int c = 0; c < 4; ++c) List.InsertColumn(c, headers[c], LVCFMT_CENTER, static_cast<int>(x * widths[c]));
  List.Hover_Columns = {kStatusColumn};
  int row = 0;
  // These rows must come first: On_List_Click uses the row number directly as the index into
  // To_Authorise.
  for (const KV_Sign* record : To_Authorise) {
    List.InsertItem(row, Row_Number(row));
    List.SetItemText(row, 1, record->Name);
    Show_Grant(row, *record);
    ++row;
  }
  for (const KV_Sign* record : No_Code) {
    List.InsertItem(row, Row_Number(row));
    List.SetItemText(row, 1, record->Name);
    List.SetItemText(row, 2, L"无需授权");
    // Rows of this group and the next do not react to clicks, so they are left out of the hover
    // effect too.
    List.No_Hover_Rows.push_back(row);
    ++row;
  }
  for (const CString& name : Missing_Names) {
    List.InsertItem(row, Row_Number(row));
    List.SetItemText(row, 1, name);
    List.SetItemText(row, 2, L"签名库中不存在");
    List.Mark_Cell(row, 2);
    List.No_Hover_Rows.push_back(row);
    ++row;
  }
  return TRUE;
}

// Serves both the first filling and the update after a grant, so it also removes a mark set
// earlier. Zero days show as not authorised, 30 as "30 天".
void Dlg_SignCer::Show_Grant(int row, const KV_Sign& record) {
  CString days;
  if (record.Grant_Days <= 0)
    days = L"---";
  else
    days.Format(L"%2d 天", record.Grant_Days);
  List.SetItemText(row, 2, days);
  List.SetItemText(row, kStatusColumn, record.Grant_Days <= 0 ? L"未授权" : L"已授权");
  if (record.Grant_Days <= 0)
    List.Mark_Cell(row, kStatusColumn);
  else
    List.Unmark_Cell(row, kStatusColumn);
}

void Dlg_SignCer::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = item->iItem;
  // A click beside the items gives row -1; rows past To_Authorise belong to people who cannot be
  // granted anything.
  if (row < 0 || row >= static_cast<int>(To_Authorise.size()) || item->iSubItem != kStatusColumn) return;
  KV_Sign* record = To_Authorise[static_cast<std::size_t>(row)];
  Dlg_Cer code(this);
  code.Expected_Code = record->Code;
  if (code.DoModal() != IDOK) return;
  Changed = 1;
  // 0 days is a valid entry and withdraws the authorisation. The upper limit of 2000 keeps the
  // conversion to int exact.
  record->Grant_Days = static_cast<int>(code.Days);
  // A person clicked twice is listed once; the later days win because they are read from the
  // record at the end.
  if (std::find(Granted.begin(), Granted.end(), record) == Granted.end()) Granted.push_back(record);
  Show_Grant(row, *record);
}

void Dlg_SignCer::OnOK() { EndDialog(IDOK); }

// ---- Dlg_Cer

BEGIN_MESSAGE_MAP(Dlg_Cer, CDialog)
END_MESSAGE_MAP()

Dlg_Cer::Dlg_Cer(CWnd* parent) : CDialog(kCerTemplate, parent) {}

// Each range check directly follows the exchange of its own edit, since a failed check puts the
// focus on the control exchanged last.
void Dlg_Cer::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kDaysEdit, Days);
  DDV_MinMaxUInt(dx, Days, 0, kMostDays);
  DDX_Text(dx, kCodeEdit, Code);
  DDV_MinMaxInt(dx, Code, 0, kLargestCode);
}

BOOL Dlg_Cer::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_Cer::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Code and Expected_Code both start at 0, so without the first test an untouched dialog would
  // match an expected code that was not set.
  if (Code != 0 && Code == Expected_Code) {
    EndDialog(IDOK);
    return;
  }
  MessageBoxW(GetSafeHwnd(), L"输入的授权码有误!", L"签名授权", MB_OK | MB_ICONINFORMATION);
  if (CWnd* edit = GetDlgItem(kCodeEdit)) {
    edit->SetFocus();
    // Selects the rejected entry so that typing replaces it; codes have at most six digits, well
    // within the ten.
    edit->SendMessage(EM_SETSEL, 0, 10);
  }
}
