// The stamp choice "印章授权": candidate lists by type, the notes of kinds without stamp or place, the code
// indicators, the code check on OK and what OK and Cancel leave in the plot settings.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/plot_setting.h"
#include "mfc/afx_controls.h"
#include "mfc/ui_host.h"
#include "plot/stamp_services.h"
#include "signs/dlg_stamp_select.h"
#include "signs/stamp_library.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

// These arrays share one kind index: 0 registration, 1 plotting, 2 project, 3 completion, which is
// also the stamp type listed under that kind. So kind 1 has check box 943, combo box 927, code
// edit 919, indicator 949 and note 955. The scripts in the tests spell the ids out as plain
// numbers and must change along with these.
constexpr int kChecks[4] = {942, 943, 944, 945};
constexpr int kCombos[4] = {926, 927, 928, 929};
constexpr int kEdits[4] = {918, 919, 920, 921};
constexpr int kLabels[4] = {946, 948, 950, 952};
constexpr int kIndicators[4] = {947, 949, 951, 953};
constexpr int kNotes[4] = {954, 955, 956, 957};

// What the user sees of one kind.
struct Kind_View {
  bool check_enabled = false, checked = false, combo_shown = false, note_shown = false;
  bool edit_enabled = false, indicator_shown = false;
  std::wstring note, indicator;
  std::vector<std::wstring> items;
  // Both come from the pixels drawn and stay false while the indicator is hidden.
  bool red = false, green = false;
};

// Reads every kind as the dialog opens and at each OK press, before the dialog's own OK.
class Probe : public Dlg_Stamp_Select {
 public:
  using Dlg_Stamp_Select::Dlg_Stamp_Select;
  std::array<Kind_View, 4> opened;
  // One entry per OK press, indexed by press and then by kind: a refused press followed by an
  // accepted one leaves two entries, the refused one first.
  std::vector<std::array<Kind_View, 4>> at_ok;
  std::vector<int> focus_after_ok;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = Dlg_Stamp_Select::OnInitDialog();
    opened = Read();
    return result;
  }
  void OnOK() override {
    at_ok.push_back(Read());
    Dlg_Stamp_Select::OnOK();
    // Read after the dialog's own OK, because a refusal moves the focus to the code edit at fault;
    // 0 stands for no focused window.
    CWnd* focus = CWnd::GetFocus();
    focus_after_ok.push_back(focus != nullptr ? focus->GetDlgCtrlID() : 0);
  }

 private:
  std::array<Kind_View, 4> Read() {
    // IsWindowVisible also needs a visible parent, and the dialog is still hidden during
    // OnInitDialog. Without this call every shown flag in "opened" would be false.
    ShowWindow(SW_SHOW);
    std::array<Kind_View, 4> views;
    for (int k = 0; k < 4; ++k) {
      Kind_View& v = views[static_cast<std::size_t>(k)];
      v.check_enabled = GetDlgItem(kChecks[k])->IsWindowEnabled() != FALSE;
      v.checked = IsDlgButtonChecked(kChecks[k]) == BST_CHECKED;
      v.combo_shown = GetDlgItem(kCombos[k])->IsWindowVisible() != FALSE;
      v.note_shown = GetDlgItem(kNotes[k])->IsWindowVisible() != FALSE;
      v.edit_enabled = GetDlgItem(kEdits[k])->IsWindowEnabled() != FALSE;
      v.indicator_shown = GetDlgItem(kIndicators[k])->IsWindowVisible() != FALSE;
      CString text;
      GetDlgItemText(kNotes[k], text);
      v.note = text.GetString();
      GetDlgItemText(kIndicators[k], text);
      v.indicator = text.GetString();
      CWnd* combo = GetDlgItem(kCombos[k]);
      const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
      for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so stamp names in these tests have to stay below 100
        // characters.
        wchar_t item[100] = {};
        combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        v.items.emplace_back(item);
      }
      if (v.indicator_shown) {
        CRect box;
        GetDlgItem(kIndicators[k])->GetWindowRect(&box);
        // GetWindowRect answers in screen coordinates, while the pixels are asked for in the
        // dialog's client area.
        ScreenToClient(&box);
        RECT area{box.left, box.top, box.right, box.bottom};
        for (COLORREF c : ui::Client_Pixels(GetSafeHwnd(), area)) {
          // One matching pixel is enough for a colour. Pure red (255,0,0) counts as red, but a
          // white background (255,255,255) does not, as its green and blue are not below 60.
          v.red = v.red || (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60);
          v.green = v.green || (GetRValue(c) < 90 && GetGValue(c) > 100 && GetBValue(c) < 60);
        }
      }
    }
    return views;
  }
};

class Stamp_Select : public ::testing::Test {
 protected:
  void SetUp() override { win::Transcript_Clear(); }
  // The library and the dialogs' lists hold plain pointers to the same stamps. The dialogs are
  // locals of the test body, so they are gone before the library is emptied here.
  void TearDown() override { library.Clear(); }

  // The defaults give a stamp that is offered and needs no code: enabled, code 0 and valid to the
  // end of 2099, written as a yyyymmdd number.
  KV_Stamp* Stamp(const wchar_t* name, int type, int code = 0, int enabled = 1, int valid_until = 20991231) {
    auto* s = new KV_Stamp();
    s->Name = name;
    s->Type = type;
    s->Code = code;
    s->Enabled = enabled;
    s->Valid_Until = valid_until;
    library.Stamps.Add(s);
    return s;
  }
  // The script has to be in place before DoModal, which returns only once the dialog has closed. A
  // failed script is recorded without ending the test, so the caller still gets the dialog's
  // result.
  int Run(Probe& dialog, const std::wstring& script) {
    test_support::Script(script);
    const int result = static_cast<int>(dialog.DoModal());
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    return result;
  }
  // Searches everything said since SetUp cleared the transcript, so it does not tell at which step
  // the message came. The text needs to match only the message's beginning.
  static bool Told(const std::wstring& text) {
    return win::Transcript_Text().find(L"[消息框 Kovrin] " + text) != std::wstring::npos;
  }

  // Members are destroyed in reverse order, so the session outlives the library and the settings.
  test_support::Host_Session host;
  Stamp_Library library;
  DWG_PLOT_SETTING setting;
};

TEST_F(Stamp_Select, ListsTakeEnabledStampsByTypeAndUnclassifiedOnesEverywhere) {
  Stamp(L"reg", 0);
  Stamp(L"off", 0, 0, 0);
  Stamp(L"any", 4);
  Stamp(L"old", 1, 0, 1, 20000101);  // expired, still offered
  Stamp(L"any-off", 4, 0, 0);
  Stamp(L"done", 3);
  Probe dialog(setting);
  dialog.Fill_Lists(library);
  const auto names = [&](int k) {
    std::vector<std::wstring> out;
    for (const KV_Stamp* s : dialog.Lists[static_cast<std::size_t>(k)]) out.push_back(s->Name.GetString());
    return out;
  };
  // The lists keep the library's order: "any" (type 4) was added before "old" and so precedes it
  // in list 1, but follows "reg" in list 0. The disabled "off" and "any-off" appear nowhere.
  EXPECT_EQ(names(0), (std::vector<std::wstring>{L"reg", L"any"}));
  EXPECT_EQ(names(1), (std::vector<std::wstring>{L"any", L"old"}));
  EXPECT_EQ(names(2), (std::vector<std::wstring>{L"any"}));
  EXPECT_EQ(names(3), (std::vector<std::wstring>{L"any", L"done"}));

  dialog.Places = {true, true, true, true};
  // A name in the settings picks that entry, so plotting opens on "old", the second of its list.
  // Registration has no name and opens on its first entry, "reg".
  setting.Issue_Stamp = L"old";
  ASSERT_EQ(Run(dialog, L"@expect 926 reg\n@expect 927 old\n@click 2\n"), IDCANCEL);
  EXPECT_EQ(dialog.opened[1].items, (std::vector<std::wstring>{L"any", L"old"}));
}

TEST_F(Stamp_Select, AKindWithoutStampOrPlaceShowsItsNoteAndIsDisabled) {
  Stamp(L"p", 2);
  Stamp(L"c", 3);
  // All four kinds are switched on, so a box that opens unchecked shows that the kind is unusable,
  // not that the settings had it off.
  setting.Registration_Stamp_On = setting.Issue_Stamp_On = setting.Project_Stamp_On = setting.Completion_Stamp_On = 1;
  Probe dialog(setting);
  dialog.Fill_Lists(library);
  // Registration: no stamp, no place; plotting: no stamp; project: no place; completion: both.
  dialog.Places = {false, true, false, true};
  ASSERT_EQ(Run(dialog, L"@click 2\n"), IDCANCEL);
  const std::wstring notes[4] = {L"印章库内无注册章，所选图框也未录入注册章位置", L"印章库内无出图章",
                                 L"所选图框未录入项目章位置", L""};
  for (std::size_t k = 0; k < 4; ++k) {
    const Kind_View& v = dialog.opened[k];
    const bool usable = k == 3;
    EXPECT_EQ(v.check_enabled, usable) << k;
    EXPECT_EQ(v.checked, usable) << k;
    EXPECT_EQ(v.note_shown, !usable) << k;
    EXPECT_EQ(v.combo_shown, usable) << k;
    EXPECT_EQ(v.indicator_shown, usable) << k;
    if (!usable) {
      EXPECT_EQ(v.note, notes[k]) << k;
    }
  }
  for (const wchar_t* other : {L"出图章", L"项目章", L"竣工章"}) {
    Probe again(setting);
    // The library is empty and Places keeps its default, which must mean no recorded place for the
    // note to name both lacks.
    again.Fill_Lists(Stamp_Library());
    ASSERT_EQ(Run(again, L"@click 2\n"), IDCANCEL);
    // The conversion to std::wstring compares the text; two plain pointers would be compared by
    // address.
    const int k = other == std::wstring(L"出图章") ? 1 : other == std::wstring(L"项目章") ? 2 : 3;
    EXPECT_EQ(again.opened[static_cast<std::size_t>(k)].note,
              std::wstring(L"印章库内无") + other + L"，所选图框也未录入" + other + L"位置");
  }
}

TEST_F(Stamp_Select, CodesAreCheckedOnOkAndOnlyNamesAndFlagsAreWritten) {
  Stamp(L"free", 0, 0);
  Stamp(L"sealed", 0, 1234);
  Stamp(L"plot", 1, 0);
  setting.Registration_Stamp = L"sealed";
  setting.Registration_Stamp_On = 1;
  setting.Issue_Stamp_On = 1;
  // No stamp has this name, so the plotting list falls back to its first entry, "plot", and OK
  // writes that name over "elsewhere".
  setting.Issue_Stamp = L"elsewhere";
  setting.Project_Stamp = L"kept";
  // The project kind has neither stamp nor place here. OK therefore clears its flag to 0 but
  // leaves the name "kept" alone.
  setting.Project_Stamp_On = 1;
  Probe dialog(setting);
  dialog.Fill_Lists(library);
  dialog.Places = {true, true, false, false};
  // A wrong code: red "X" and a refusal; then the right one: green "√" and OK.
  ASSERT_EQ(Run(dialog, L"@set 918 123\n@click 1\n@answer ok\n@set 918 1234\n@click 1\n"), IDOK);
  ASSERT_EQ(dialog.at_ok.size(), 2u);
  const Kind_View& wrong = dialog.at_ok[0][0];
  EXPECT_EQ(wrong.indicator, L"X");
  EXPECT_TRUE(wrong.red);
  EXPECT_TRUE(wrong.edit_enabled);
  EXPECT_TRUE(Told(L"注册章的授权码有误 !"));
  EXPECT_EQ(dialog.focus_after_ok[0], 918);
  const Kind_View& right = dialog.at_ok[1][0];
  EXPECT_EQ(right.indicator, L"√");
  EXPECT_TRUE(right.green);
  EXPECT_FALSE(right.red);
  // A stamp with code 0 needs none: "√" with its code edit disabled.
  const Kind_View& plotting = dialog.at_ok[0][1];
  EXPECT_EQ(plotting.indicator, L"√");
  EXPECT_FALSE(plotting.edit_enabled);
  EXPECT_TRUE(plotting.checked);

  EXPECT_EQ(setting.Registration_Stamp, L"sealed");
  EXPECT_EQ(setting.Issue_Stamp, L"plot");
  EXPECT_EQ(setting.Project_Stamp, L"kept");
  EXPECT_EQ((std::array<int, 4>{setting.Registration_Stamp_On, setting.Issue_Stamp_On, setting.Project_Stamp_On,
                                setting.Completion_Stamp_On}),
            (std::array<int, 4>{1, 1, 0, 0}));
  // Another stamp chosen from the list, and a kind switched off.
  Probe next(setting);
  // This dialog starts from what the first OK wrote, "sealed" and "plot". Choosing "free", whose
  // code is 0, lets OK pass with no code typed, and switching plotting off clears its flag while
  // its name stays.
  next.Fill_Lists(library);
  next.Places = {true, true, false, false};
  ASSERT_EQ(Run(next, L"@set 926 free\n@set 943 0\n@click 1\n"), IDOK);
  EXPECT_EQ(setting.Registration_Stamp, L"free");
  EXPECT_EQ(setting.Issue_Stamp, L"plot");
  EXPECT_EQ(setting.Registration_Stamp_On, 1);
  EXPECT_EQ(setting.Issue_Stamp_On, 0);
}

TEST_F(Stamp_Select, CancelWritesNothingAlsoAfterARefusedOk) {
  Stamp(L"free", 0, 0);
  Stamp(L"sealed", 1, 1234);
  Probe dialog(setting);
  dialog.Fill_Lists(library);
  dialog.Places = {true, true, true, true};
  // The registration kind is fine, the plotting kind's code wrong: nothing may reach the settings.
  ASSERT_EQ(Run(dialog, L"@set 942 1\n@set 943 1\n@set 919 4321\n@click 1\n@answer ok\n@click 2\n"), IDCANCEL);
  EXPECT_TRUE(Told(L"出图章的授权码有误 !"));
  // Had OK written each kind as soon as it passed, "free" would be left here by the refused press.
  EXPECT_EQ(setting.Registration_Stamp, L"");
  EXPECT_EQ(setting.Issue_Stamp, L"");
  EXPECT_EQ(setting.Registration_Stamp_On, 0);
  EXPECT_EQ(setting.Issue_Stamp_On, 0);
}

}  // namespace
