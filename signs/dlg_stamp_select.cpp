/*
 * Lets the user pick, for each of four stamp kinds, a stamp to plot with, and lets OK through only
 * when the code typed for it is right. The caller fills Lists and Places before DoModal;
 * OnInitDialog works out from them which kinds are usable and loads the controls. Each tick,
 * selection or new code then leads to Refresh, which reads the controls themselves and not the
 * members behind them. OnOK tests the codes once more and only then writes names and flags into
 * the plot setting. A combo box position doubles as the index into the kind's list, so both must
 * keep the same order.
 */
#include "signs/dlg_stamp_select.h"

#include <cwctype>
#include <string>

#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "signs/stamp_library.h"

namespace {

constexpr int kTemplate = 822;
// The control ids run parallel: index k is the kind k + 1 in every table. The message map repeats
// the ids of the check boxes, combo boxes and edits as plain numbers, so a changed id must be
// changed there too.
constexpr int kChecks[kStamp_Kinds] = {942, 943, 944, 945};
constexpr int kCombos[kStamp_Kinds] = {926, 927, 928, 929};
constexpr int kEdits[kStamp_Kinds] = {918, 919, 920, 921};
constexpr int kLabels[kStamp_Kinds] = {946, 948, 950, 952};
constexpr int kIndicators[kStamp_Kinds] = {947, 949, 951, 953};
constexpr int kNotes[kStamp_Kinds] = {954, 955, 956, 957};
constexpr const wchar_t* kKind_Names[kStamp_Kinds] = {L"注册章", L"出图章", L"项目章", L"竣工章"};
constexpr int kUnclassified = 4;
constexpr COLORREF kGood = RGB(31, 127, 0);
constexpr COLORREF kBad = RGB(255, 0, 0);

void Show(CWnd& dialog, int id, bool shown) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd& dialog, int id, bool enabled) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(enabled ? TRUE : FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Stamp_Select, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(942, &Dlg_Stamp_Select::On_Check)
ON_BN_CLICKED(943, &Dlg_Stamp_Select::On_Check)
ON_BN_CLICKED(944, &Dlg_Stamp_Select::On_Check)
ON_BN_CLICKED(945, &Dlg_Stamp_Select::On_Check)
ON_CBN_SELCHANGE(926, &Dlg_Stamp_Select::On_Choice)
ON_CBN_SELCHANGE(927, &Dlg_Stamp_Select::On_Choice)
ON_CBN_SELCHANGE(928, &Dlg_Stamp_Select::On_Choice)
ON_CBN_SELCHANGE(929, &Dlg_Stamp_Select::On_Choice)
ON_EN_CHANGE(918, &Dlg_Stamp_Select::On_Code)
ON_EN_CHANGE(919, &Dlg_Stamp_Select::On_Code)
ON_EN_CHANGE(920, &Dlg_Stamp_Select::On_Code)
ON_EN_CHANGE(921, &Dlg_Stamp_Select::On_Code)
END_MESSAGE_MAP()

Dlg_Stamp_Select::Dlg_Stamp_Select(DWG_PLOT_SETTING& setting, CWnd* parent)
    : CDialog(kTemplate, parent), Setting(setting) {}

void Dlg_Stamp_Select::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int k = 0; k < kStamp_Kinds; ++k) {
    // The first exchange, run by CDialog::OnInitDialog, attaches the combo boxes; until then
    // Chosen finds no window and answers nullptr.
    DDX_Control(dx, kCombos[k], Combos[k]);
    DDX_Check(dx, kChecks[k], On[k]);
    DDX_CBIndex(dx, kCombos[k], Choice[k]);
    DDX_Text(dx, kEdits[k], Codes[k]);
  }
}

BOOL Dlg_Stamp_Select::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  for (int k = 0; k < kStamp_Kinds; ++k) {
    const auto index = static_cast<std::size_t>(k);
    // The setting counts kinds from 1, the arrays of the dialog from 0.
    On[k] = Stamp_On(Setting, k + 1) != 0 ? 1 : 0;
    // The code is not carried over from an earlier run, so it has to be typed each time.
    // Last_Codes starts at the same 0 that UpdateData puts into the edit, so On_Code sees no new
    // value in it.
    Codes[k] = Last_Codes[k] = 0;
    const bool listed = !Lists[index].empty();
    Usable[index] = listed && Places[index];
    if (!Usable[index]) {
      // Clearing the tick here also makes OnOK switch the kind off in the setting, even if it was
      // on before.
      On[k] = 0;
      Enable(*this, kChecks[k], false);
      const std::wstring name = kKind_Names[k];
      // Three cases remain once a kind is unusable: neither stamp nor place, no stamp, or no
      // place. The note names the one that applies and takes the place of the hidden controls.
      const std::wstring note = !listed && !Places[index]
                                    ? L"印章库内无" + name + L"，所选图框也未录入" + name + L"位置"
                                : !listed ? L"印章库内无" + name
                                          : L"所选图框未录入" + name + L"位置";
      SetDlgItemText(kNotes[k], note.c_str());
      Show(*this, kNotes[k], true);
      for (int id : {kCombos[k], kEdits[k], kLabels[k], kIndicators[k]}) Show(*this, id, false);
    }
    // The first stamp is the fallback when the setting's name is not in the list. The search does
    // not stop at a hit, so among equal names the last one is selected.
    Choice[k] = 0;
    const CString& wanted = Stamp_Name(Setting, k + 1);
    for (std::size_t i = 0; i < Lists[index].size(); ++i) {
      Combos[k].AddString(Lists[index][i]->Name);
      if (Lists[index][i]->Name == wanted) Choice[k] = static_cast<int>(i);
    }
    if (Lists[index].empty()) Choice[k] = -1;
  }
  // The members go to the controls first, because Refresh reads ticks, selections and codes back
  // from the controls.
  UpdateData(FALSE);
  Refresh();
  return TRUE;
}

// Clearing first allows a second call. The lists hold the library's own pointers, so the library
// must outlive their use; a stamp whose type is outside 0 to 4 lands in no list.
void Dlg_Stamp_Select::Fill_Lists(const Stamp_Library& library) {
  for (auto& list : Lists) list.clear();
  for (const KV_Stamp* stamp : library.Stamps) {
    if (stamp->Enabled == 0) continue;
    for (int k = 0; k < kStamp_Kinds; ++k)
      if (stamp->Type == k || stamp->Type == kUnclassified) Lists[static_cast<std::size_t>(k)].push_back(stamp);
  }
}

const KV_Stamp* Dlg_Stamp_Select::Chosen(int index) const {
  // An unattached combo box and one without a selection both give -1, which the range test below
  // turns into nullptr.
  const int at = Combos[index].GetSafeHwnd() != nullptr ? Combos[index].GetCurSel() : -1;
  const auto& list = Lists[static_cast<std::size_t>(index)];
  return at >= 0 && static_cast<std::size_t>(at) < list.size() ? list[static_cast<std::size_t>(at)] : nullptr;
}

// Builds the number digit by digit, so "0042" gives 42. On failure code may already hold a part,
// as 12 after "12a", so callers must look at the result first.
bool Dlg_Stamp_Select::Typed_Code(int index, int& code) const {
  CString text;
  GetDlgItemText(kEdits[index], text);
  const std::wstring digits = text.GetString();
  // Nine digits at most keep the sum within an int: 999999999 is below 2147483647.
  if (digits.empty() || digits.size() > 9) return false;
  code = 0;
  for (wchar_t c : digits) {
    if (!std::iswdigit(c)) return false;
    code = code * 10 + (c - L'0');
  }
  return true;
}

void Dlg_Stamp_Select::Refresh() {
  for (int k = 0; k < kStamp_Kinds; ++k) {
    const bool ticked = IsDlgButtonChecked(kChecks[k]) == BST_CHECKED;
    // First all four controls follow the tick; for a ticked kind the three code controls are then
    // narrowed to stamps that carry a code, while the combo box stays enabled.
    for (int id : {kCombos[k], kEdits[k], kLabels[k], kIndicators[k]}) Enable(*this, id, ticked);
    if (!ticked) continue;
    const KV_Stamp* stamp = Chosen(k);
    const bool needs_code = stamp != nullptr && stamp->Code > 0;
    for (int id : {kEdits[k], kLabels[k], kIndicators[k]}) Enable(*this, id, needs_code);
    int typed = -1;
    // With no stamp chosen or a stamp without a code there is nothing to prove, so the mark shows
    // as right. An empty or non-numeric edit counts as wrong when a code is needed.
    const bool right = !needs_code || (Typed_Code(k, typed) && typed == stamp->Code);
    SetDlgItemText(kIndicators[k], right ? L"√" : L"X");
    // The colour is handed out by OnCtlColor while painting, so the indicator must be repainted
    // even if its text is unchanged.
    if (CWnd* indicator = GetDlgItem(kIndicators[k])) indicator->Invalidate();
  }
}

// Repeats the test of Refresh for the indicator being painted, so mark and colour agree. Only the
// text colour is set; the brush stays the one the base class chose.
HBRUSH Dlg_Stamp_Select::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  for (int k = 0; k < kStamp_Kinds; ++k) {
    if (id != kIndicators[k] || IsDlgButtonChecked(kChecks[k]) != BST_CHECKED) continue;
    const KV_Stamp* stamp = Chosen(k);
    int typed = -1;
    const bool wrong = stamp != nullptr && stamp->Code > 0 && !(Typed_Code(k, typed) && typed == stamp->Code);
    dc->SetTextColor(wrong ? kBad : kGood);
  }
  return brush;
}

void Dlg_Stamp_Select::On_Check() { Refresh(); }

void Dlg_Stamp_Select::On_Choice() { Refresh(); }

void Dlg_Stamp_Select::On_Code() {
  // Only a new value matters: an emptied edit or the same number again leaves the indicators.
  bool changed = false;
  // All four edits share this handler, so each is compared with the last number seen in it.
  for (int k = 0; k < kStamp_Kinds; ++k) {
    int typed = 0;
    if (!Typed_Code(k, typed) || typed == Last_Codes[k]) continue;
    Last_Codes[k] = typed;
    changed = true;
  }
  if (changed) Refresh();
}

void Dlg_Stamp_Select::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::array<const KV_Stamp*, kStamp_Kinds> chosen{};
  for (int k = 0; k < kStamp_Kinds; ++k) {
    const auto index = static_cast<std::size_t>(k);
    // An unticked or unusable kind gives nullptr, which passes the code test and is switched off
    // in the second loop.
    chosen[index] = On[k] != 0 && Usable[index] ? Chosen(k) : nullptr;
    const KV_Stamp* stamp = chosen[index];
    if (stamp != nullptr && stamp->Code > 0 && Codes[k] != stamp->Code) {
      const std::wstring message = std::wstring(kKind_Names[k]) + L"的授权码有误 !";
      // Returning here leaves the dialog open, since EndDialog is not reached and nothing has been
      // written yet.
      return Refuse_Input(*this, message.c_str(), kEdits[k], 0, 10);
    }
  }
  // Written only once every code is right, so a refused OK followed by Cancel leaves the settings as they were.
  for (int k = 0; k < kStamp_Kinds; ++k) {
    const KV_Stamp* stamp = chosen[static_cast<std::size_t>(k)];
    // The name of a kind that is switched off stays in the setting, so the next opening can
    // preselect it again.
    if (stamp != nullptr) Stamp_Name(Setting, k + 1) = stamp->Name;
    Stamp_On(Setting, k + 1) = stamp != nullptr ? 1 : 0;
  }
  EndDialog(IDOK);
}
