/*
 * Ties the prefix, start number, suffix and digits controls to their members and asks the derived
 * dialog for a new example when one of them changes. Notices count only after Start_Watching has
 * set Ready and while Updating is clear. A derived dialog therefore fills the list, initialises
 * the base and then starts watching.
 */
#include "dialogs/number_edits.h"

namespace {

constexpr int kPrefixEdit = 216;
constexpr int kStartEdit = 217;
constexpr int kSuffixEdit = 261;
constexpr int kDigitsList = 886;
constexpr int kExampleLabel = 887;

}  // namespace

BEGIN_MESSAGE_MAP(Number_Edits_Dialog, CDialog)
ON_EN_CHANGE(kPrefixEdit, &Number_Edits_Dialog::On_Prefix_Change)
ON_EN_CHANGE(kStartEdit, &Number_Edits_Dialog::On_Start_Number_Change)
ON_EN_CHANGE(kSuffixEdit, &Number_Edits_Dialog::On_Suffix_Change)
ON_CBN_SELCHANGE(kDigitsList, &Number_Edits_Dialog::On_Digits_Change)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Number_Edits_Dialog::Number_Edits_Dialog(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {}

Number_Edits_Dialog::~Number_Edits_Dialog() = default;

void Number_Edits_Dialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kPrefixEdit, Prefix);
  DDX_Text(dx, kStartEdit, Start_Number);
  DDX_Text(dx, kSuffixEdit, Suffix);
  DDX_CBIndex(dx, kDigitsList, Digits_Index);
  DDX_Text(dx, kExampleLabel, Example_Text);
}

void Number_Edits_Dialog::Fill_Digits_List() {
  CWnd* list = GetDlgItem(kDigitsList);
  if (list == nullptr) return;
  list->SendMessage(CB_RESETCONTENT);
  // The order of the items matters: Digits_Index is the item position, so "  3" at position 2
  // means three digits.
  for (const wchar_t* item : {L"  1", L"  2", L"  3", L"  4", L"  5"})
    list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

void Number_Edits_Dialog::Exchange_To_Controls() {
  // Setting the edits raises their change notices; those are ours, not the user's.
  Updating = true;
  // The edits send their change notices while their text is being set, so raising Updating around
  // this call is enough to silence them.
  UpdateData(FALSE);
  Updating = false;
}

void Number_Edits_Dialog::On_Prefix_Change() {
  if (!Ready || Updating) return;
  // The exchange overwrites the member, so the old value is kept to tell a real change from a
  // notice that leaves the text equal.
  const CString old = Prefix;
  if (!UpdateData(TRUE)) return;
  if (Prefix != old) Show_Example();
}

void Number_Edits_Dialog::On_Suffix_Change() {
  if (!Ready || Updating) return;
  const CString old = Suffix;
  if (!UpdateData(TRUE)) return;
  if (Suffix != old) Show_Example();
}

void Number_Edits_Dialog::On_Start_Number_Change() {
  if (!Ready || Updating) return;
  CString text;
  GetDlgItemText(kStartEdit, text);
  // An empty edit or a lone minus is a number still being typed.
  if (text.IsEmpty() || text == L"-") return;
  const int old = Start_Number;
  if (!UpdateData(TRUE)) return;
  if (Start_Number != old) Show_Example();
}

void Number_Edits_Dialog::On_Digits_Change() {
  // The derived Show_Example has to read the new selection itself, since Digits_Index is not
  // exchanged here.
  if (Ready && !Updating) Show_Example();
}

HBRUSH Number_Edits_Dialog::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  if (window != nullptr && window->GetDlgCtrlID() == kExampleLabel) dc->SetTextColor(RGB(0, 0, 200));
  return brush;
}
