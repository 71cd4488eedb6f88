// Dialogs from templates, the modal loop that takes the scripted user's actions, and snapshots.
#include <algorithm>
#include <cwchar>
#include <filesystem>

#include "mfc/ui_host.h"
#include "mfc/user_internal.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace ui {

void List_View_Click(HWND window, int row, int column, UINT code, bool control);
void List_View_Header_Click(HWND window, int column);
void Tab_Click(HWND window, int index);

namespace {

// Rises on entry to Run_Modal and falls on its way out, so a dialog opened from within another
// dialog's handling counts 2.
int g_modal_depth = 0;
// Sees a message before the dialog's own key handling; a true return means the message is used up
// and goes no further.
Pre_Translate_Hook g_pre_translate = nullptr;

// The modal loop's handling of one message: pre-translation, the dialog's keys, then the window.
void Translate_And_Dispatch(HWND dialog, MSG& m) {
  // The hook may destroy the dialog, hence the IsWindow test on the next line; a message not taken
  // as a dialog key is still dispatched to its own window.
  if (g_pre_translate && g_pre_translate(&m)) return;
  if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &m)) DispatchMessageW(&m);
}
// The dialogs whose modal loops are running, outermost first. The last one is the one that
// scripted actions go to.
std::vector<HWND> g_modal;
// Empty means that no automatic snapshots are taken.
std::string g_snapshot_folder;
int g_snapshot_count = 0;

struct Dialog_Param {
  DLGPROC proc;
  LPARAM param;
};

std::wstring Describe(HWND dialog) {
  Window* w = Get(dialog);
  if (w == nullptr) return L"dialog";
  return L"dialog \"" + w->text + L"\" (template " + std::to_wstring(w->dialog ? w->dialog->id : 0) + L")";
}

// Reports the failure with the script line's number and text. It returns false whatever happens,
// so that callers can end with "return Fail(...)".
bool Fail(const win::Script_Line& a, const std::wstring& why) {
  win::Script_Fail(L"script line " + std::to_wstring(a.number) + L" (@" + a.text + L"): " + why);
  return false;
}

// Reads argument i as a whole decimal number. A missing argument, an empty one or one with a tail
// such as "12a" gives false and leaves out untouched; callers rely on that for their preset
// defaults.
bool Int_Arg(const win::Script_Line& a, std::size_t i, int& out) {
  if (i >= a.args.size()) return false;
  wchar_t* end = nullptr;
  const long v = std::wcstol(a.args[i].c_str(), &end, 10);
  if (end == a.args[i].c_str() || *end != 0) return false;
  out = static_cast<int>(v);
  return true;
}

// The rest of the action's line after its verb and the first `words` arguments, as typed, blanks inside kept;
// one pair of double quotes around it is dropped, as a quoted argument was written before.
std::wstring Text_Arg(const win::Script_Line& a, std::size_t words) {
  const std::wstring& text = a.text;
  std::size_t at = 0;
  bool quoted = false;
  // Each round skips the blanks and then one word, and the first round skips the verb. With words
  // = 1, "set 1001 hello  world" loses "set" and "1001" and leaves "hello  world" with both
  // blanks. A quote flips the quoted state, so a quoted argument with blanks inside counts as one
  // word.
  for (std::size_t word = 0; word <= words; ++word) {
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    while (at < text.size() && (quoted || (text[at] != L' ' && text[at] != L'\t'))) quoted ^= text[at++] == L'"';
  }
  const std::size_t first = text.find_first_not_of(L" \t", at);
  if (first == std::wstring::npos) return L"";
  std::wstring rest = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  // The size test keeps a lone quote character from being taken for both the opening and the
  // closing one.
  if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') rest = rest.substr(1, rest.size() - 2);
  return rest;
}

// Turns a key name, in either case, into a virtual key code; 0 means the name is unknown. Letters
// and digits need no table, because their codes equal the upper-case character: "a" gives 0x41.
UINT Key_Code(const std::wstring& name) {
  const std::wstring n = win::To_Lower(name);
  if (n == L"esc" || n == L"escape") return VK_ESCAPE;
  if (n == L"enter" || n == L"return") return VK_RETURN;
  if (n == L"space") return VK_SPACE;
  if (n == L"tab") return VK_TAB;
  if (n == L"left") return VK_LEFT;
  if (n == L"right") return VK_RIGHT;
  if (n == L"up") return VK_UP;
  if (n == L"down") return VK_DOWN;
  if (n == L"delete") return VK_DELETE;
  if (n.size() == 1 && std::iswalnum(n[0])) return static_cast<UINT>(std::towupper(n[0]));
  return 0;
}

// A control of the dialog, or of a page shown inside it (tab pages are child dialogs). A hidden control of the
// dialog gives way to a shown one of the page of the same number, as the user sees only that one.
HWND Find_Control(HWND dialog, int id) {
  // A visible control of the dialog itself wins at once. Otherwise the visible child dialogs are
  // searched recursively, and the hidden control is the last resort, so that the caller can report
  // it as hidden rather than as absent.
  HWND own = GetDlgItem(dialog, id);
  if (own != nullptr && (GetWindowLongPtrW(own, GWL_STYLE) & WS_VISIBLE)) return own;
  Window* w = Get(dialog);
  if (w == nullptr) return own;
  for (HWND child : w->children)
    if (Is_Dialog(child) && (Get(child)->style & WS_VISIBLE))
      if (HWND c = Find_Control(child, id)) return c;
  return own;
}

// Plays one mouse message at a point given in the dialog's client coordinates. The cursor moves
// first, because the target is found from the screen position and handlers may ask for the cursor.
void Mouse(HWND dialog, UINT message, POINT client) {
  POINT screen = client;
  ClientToScreen(dialog, &screen);
  SetCursorPos(screen.x, screen.y);
  // A window that holds the capture gets the message even when the point lies outside it, which is
  // what keeps a drag going. The dialog itself is the fallback when no window is under the point.
  HWND target = GetCapture();
  if (target == nullptr) target = WindowFromPoint(screen);
  if (target == nullptr) target = dialog;
  POINT local = screen;
  ScreenToClient(target, &local);
  // The key state comes from the shared Input record, so the caller must set the buttons and Ctrl
  // there before calling.
  WPARAM keys = (Input().left ? MK_LBUTTON : 0u) | (Input().right ? MK_RBUTTON : 0u) |
                (Input().control ? MK_CONTROL : 0u) | (Input().shift ? MK_SHIFT : 0u);
  Mouse_Entering(target);
  // As in Windows, the cursor shape is asked for only on moves without capture, and before the
  // move itself is delivered.
  if (message == WM_MOUSEMOVE && !GetCapture())
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
  SendMessageW(target, message, keys, MAKELPARAM(local.x, local.y));
}

}  // namespace

int Modal_Depth() { return g_modal_depth; }
// Gives 0 for a window that is unknown or was not built from a template.
int Template_Of(HWND dialog) {
  Window* w = Get(dialog);
  return w && w->dialog ? w->dialog->id : 0;
}

void Set_Snapshot_Folder(const std::string& hostFolder) {
  g_snapshot_folder = hostFolder;
  // An error in creating the folder is not reported here; it shows up when a snapshot cannot be
  // written.
  std::error_code ignored;
  if (!hostFolder.empty()) std::filesystem::create_directories(hostFolder, ignored);
}
void Set_Pre_Translate_Hook(Pre_Translate_Hook hook) { g_pre_translate = hook; }

void Save_Snapshot_If_Asked(HWND dialog) {
  if (g_snapshot_folder.empty()) return;
  // The running number keeps repeated openings of one dialog apart and sorts them by time: with
  // the folder "out", the first snapshot, of template 130, is out/1-dialog-130.png. The number
  // advances even if the write fails.
  const std::string path = g_snapshot_folder + "/" + std::to_string(++g_snapshot_count) + "-dialog-" +
                           std::to_string(Template_Of(dialog)) + ".png";
  if (!Save_Window_Png(dialog, path)) win::Script_Fail(L"snapshot " + win::Utf8_To_Wide(path) + L" not written");
}

// The verbs that Run_Modal asks the script for. A verb handled in Perform_Action must also stand
// here to reach a modal dialog, and one listed here without a branch there ends in "not a dialog
// action".
const std::vector<std::wstring>& Dialog_Verbs() {
  static const std::vector<std::wstring> verbs = {L"click",  L"set",      L"pick",  L"rpick",  L"dblpick",
                                                  L"header", L"key",      L"mouse", L"lclick", L"rclick",
                                                  L"close",  L"snapshot", L"expect"};
  return verbs;
}

// The innermost modal dialog comes first. With none running, the top-level windows are searched
// from the last to the first for a dialog that is visible and enabled; null means there is nothing
// to act on.
HWND Action_Target() {
  if (!g_modal.empty()) return g_modal.back();
  for (auto it = Top_Windows().rbegin(); it != Top_Windows().rend(); ++it)
    if (Is_Dialog(*it) && IsWindowVisible(*it) && IsWindowEnabled(*it)) return *it;
  return nullptr;
}

// True only for a verb that names a control which this dialog or one of its visible pages has.
// Verbs without a control number, and "expect", give false.
bool Pump_Takes_Action(HWND dialog, const win::Script_Line& a) {
  const std::wstring& v = a.verb;
  const bool names_control =
      v == L"click" || v == L"set" || v == L"pick" || v == L"rpick" || v == L"dblpick" || v == L"header";
  int id = 0;
  return names_control && Int_Arg(a, 0, id) && Find_Control(dialog, id) != nullptr;
}

// Carries out one scripted action and returns false after reporting a failure. Control verbs share
// the lookup at the top and then branch by window class. The action may end or destroy the dialog,
// so the caller must look the window up again afterwards.
bool Perform_Action(HWND dialog, const win::Script_Line& a) {
  const std::wstring& v = a.verb;
  int id = 0;
  HWND control = nullptr;
  const bool needsControl = v == L"click" || v == L"set" || v == L"pick" || v == L"rpick" || v == L"dblpick" ||
                            v == L"header" || v == L"expect";
  if (needsControl) {
    if (!Int_Arg(a, 0, id)) return Fail(a, L"a control number is expected");
    control = Find_Control(dialog, id);
    if (control == nullptr) return Fail(a, Describe(dialog) + L" has no control " + std::to_wstring(id));
    // A user cannot operate a disabled or hidden control, so the script may not either; "expect"
    // only reads and is let through.
    if (v != L"expect" && (!IsWindowEnabled(control) || !IsWindowVisible(control)))
      return Fail(a, L"control " + std::to_wstring(id) + L" of " + Describe(dialog) + L" is disabled or hidden");
  }
  // Stays empty for verbs without a control. Class names are compared in lower case below.
  wchar_t cls[64] = {};
  if (control) GetClassNameW(control, cls, 64);
  const std::wstring kind = win::To_Lower(cls);
  if (v == L"expect") {
    // The script checks what the user reads: the control's text, or a list's cell (ROW COL TEXT).
    int row = -1, column = -1;
    // A list view needs at least three arguments, with the second and third numeric, to be read as
    // a cell: "expect 1005 2 0 Total" compares row 2, column 0 with "Total". For other classes
    // everything after the control number is the expected text.
    const bool cell = kind == L"syslistview32" && a.args.size() > 2 && Int_Arg(a, 1, row) && Int_Arg(a, 2, column);
    const std::wstring want = Text_Arg(a, cell ? 3 : 1);
    std::wstring have;
    if (cell) {
      // Zeroed, so that a cell for which nothing is written reads as empty text.
      wchar_t text[1024] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 1024;
      SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      have = text;
    } else {
      const int n = GetWindowTextLengthW(control);
      // GetWindowTextW writes a terminating null as well, so the buffer is one character longer
      // than the text and is cut back afterwards.
      have.assign(static_cast<std::size_t>(n) + 1, L'\0');
      GetWindowTextW(control, have.data(), n + 1);
      have.resize(static_cast<std::size_t>(n));
    }
    // Blanks at either end are not seen.
    const auto trimmed = [](const std::wstring& text) {
      const std::size_t first = text.find_first_not_of(L' ');
      return first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(L' ') - first + 1);
    };
    if (trimmed(have) != trimmed(want))
      return Fail(a, L"control " + std::to_wstring(id) +
                         (cell ? L" cell " + std::to_wstring(row) + L" " + std::to_wstring(column) : L"") + L" of " +
                         Describe(dialog) + L" shows \"" + have + L"\"");
    return true;
  }
  if (v == L"click") {
    SetFocus(control);
    // A picture is clicked with the mouse; buttons take the click as BM_CLICK does.
    if (kind == L"static") {
      // The button is given as held on the way down and not on the way up, at the control's own
      // corner, 0,0.
      SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(control, WM_LBUTTONUP, 0, 0);
    } else {
      SendMessageW(control, BM_CLICK, 0, 0);
    }
    return true;
  }
  if (v == L"set") {
    // The value is taken from the raw line, so "set 1001 two words" needs no quotes.
    const std::wstring value = Text_Arg(a, 1);
    SetFocus(control);
    if (kind == L"edit") {
      if (GetWindowLongPtrW(control, GWL_STYLE) & ES_READONLY) return Fail(a, L"the edit is read-only");
      SetWindowTextW(control, value.c_str());  // the edit itself sends EN_CHANGE
    } else if (kind == L"combobox") {
      int index = -1;
      const bool dropList = (GetWindowLongPtrW(control, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
      // A single number is an item index; anything else is looked up as the exact item text. "set
      // 1010 3" picks the fourth item, while "set 1010 3 days" has three arguments and searches
      // for "3 days". The search start of -1 covers the list from its top.
      if (!Int_Arg(a, 1, index) || a.args.size() > 2) {
        index = static_cast<int>(SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(value.c_str())));
      }
      // A combo with an edit field accepts text that is not in its list. Setting the text by
      // message is not typing, so the two edit notifications are sent by hand.
      if (index < 0 && !dropList) {
        SetWindowTextW(control, value.c_str());
        Notify_Command(control, CBN_EDITUPDATE);
        Notify_Command(control, CBN_EDITCHANGE);
        return true;
      }
      // Reached with a negative index only by a drop-down list, where a text without a matching
      // item cannot be entered.
      if (index < 0 || index >= SendMessageW(control, CB_GETCOUNT, 0, 0))
        return Fail(a, L"the combo has no item " + value);
      // CB_SETCURSEL does not notify the parent. The notifications of a user's choice are
      // therefore sent around it, with the selection already changed when CBN_SELCHANGE arrives.
      Notify_Command(control, CBN_DROPDOWN);
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      Notify_Command(control, CBN_SELCHANGE);
      Notify_Command(control, CBN_SELENDOK);
      Notify_Command(control, CBN_CLOSEUP);
    } else if (kind == L"button") {
      // Any value other than "1", "on" or "checked" means off.
      const bool on = value == L"1" || win::To_Lower(value) == L"on" || win::To_Lower(value) == L"checked";
      const UINT type = static_cast<UINT>(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK;
      const bool is = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (type == BS_AUTORADIOBUTTON && !on) return Fail(a, L"a radio button is set by clicking another");
      // The state is changed by a click, so that the dialog's click handler runs; a box already in
      // the wanted state is left alone, since a click would flip it.
      if (is != on) SendMessageW(control, BM_CLICK, 0, 0);
    } else if (kind == L"listbox") {
      int index = 0;
      if (!Int_Arg(a, 1, index) || index < 0 || index >= SendMessageW(control, LB_GETCOUNT, 0, 0))
        return Fail(a, L"the list has no row " + value);
      // LB_SETCURSEL sends no notification either, so the dialog is told separately.
      SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      Notify_Command(control, LBN_SELCHANGE);
    } else if (kind == L"systabcontrol32") {
      int tab = 0;
      if (!Int_Arg(a, 1, tab) || tab < 0 || tab >= SendMessageW(control, TCM_GETITEMCOUNT, 0, 0))
        return Fail(a, L"the tab control has no tab " + value);
      Tab_Click(control, tab);
    } else if (kind == L"msctls_trackbar32") {
      int pos = 0;
      if (!Int_Arg(a, 1, pos)) return Fail(a, L"a position is expected");
      // Moving the thumb by message is silent, so the parent gets what a finished drag sends: the
      // final position in the high word, then the end of tracking.
      SendMessageW(control, TBM_SETPOS, TRUE, pos);
      SendMessageW(GetParent(control), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos),
                   reinterpret_cast<LPARAM>(control));
      SendMessageW(GetParent(control), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(control));
    } else if (kind == L"sysdatetimepick32") {
      int year = 0, month = 0, day = 0;
      wchar_t rest = 0;
      static constexpr int kMonth_Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      // The fourth conversion is there to catch a tail: "2024-05-01" converts three fields, while
      // "2024-05-01x" converts four and is refused.
      const bool read = std::swscanf(value.c_str(), L"%4d-%2d-%2d%lc", &year, &month, &day, &rest) == 3;
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      // The month is checked before it indexes the table. The table gives February 29 days, and
      // the leap test then refuses the 29th in common years: 2024 and 2000 pass, 2023 and 1900 do
      // not. The year 1601 is the earliest that SYSTEMTIME allows.
      if (!read || year < 1601 || month < 1 || month > 12 || day < 1 || day > kMonth_Days[month - 1] ||
          (month == 2 && day == 29 && !leap))
        return Fail(a, L"a date YYYY-MM-DD is expected");
      NMDATETIMECHANGE change;
      change.st.wYear = static_cast<WORD>(year);
      change.st.wMonth = static_cast<WORD>(month);
      change.st.wDay = static_cast<WORD>(day);
      // The picker refuses a date outside its own limits by returning zero; in that case no change
      // notification is sent.
      if (!SendMessageW(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&change.st)))
        return Fail(a, L"the date " + value + L" is outside the picker's range");
      change.nmhdr.code = DTN_DATETIMECHANGE;
      Notify(control, change.nmhdr);
    } else {
      return Fail(a, L"control " + std::to_wstring(id) + L" cannot be set");
    }
    return true;
  }
  if (v == L"pick" || v == L"rpick" || v == L"dblpick") {
    int row = 0, column = 0;
    if (!Int_Arg(a, 1, row)) return Fail(a, L"a row is expected");
    // The column is optional. In "pick 1005 3 ctrl" the word "ctrl" is not a number, so the column
    // stays 0 and the word is found by the search below.
    Int_Arg(a, 2, column);
    const bool ctrl = std::find(a.args.begin(), a.args.end(), L"ctrl") != a.args.end();
    if (kind == L"syslistview32") {
      List_View_Click(control, row, column, v == L"pick" ? NM_CLICK : v == L"rpick" ? NM_RCLICK : NM_DBLCLK, ctrl);
    } else if (kind == L"listbox") {
      if (row < 0 || row >= SendMessageW(control, LB_GETCOUNT, 0, 0)) return Fail(a, L"the list has no row");
      SetFocus(control);
      // The row is selected and announced before any double-click notification, so a handler of
      // LBN_DBLCLK finds the current row in place.
      SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      Notify_Command(control, LBN_SELCHANGE);
      if (v == L"dblpick") Notify_Command(control, LBN_DBLCLK);
    } else {
      return Fail(a, L"control " + std::to_wstring(id) + L" has no rows");
    }
    return true;
  }
  if (v == L"header") {
    int column = 0;
    if (kind != L"syslistview32" || !Int_Arg(a, 1, column)) return Fail(a, L"a list view and a column are expected");
    List_View_Header_Click(control, column);
    return true;
  }
  if (v == L"mouse" || v == L"lclick" || v == L"rclick") {
    POINT p;
    int x = 0, y = 0;
    if (!Int_Arg(a, 0, x) || !Int_Arg(a, 1, y)) return Fail(a, L"client coordinates X Y are expected");
    p = {x, y};
    // Mouse reads Ctrl from Input, so it is set for the whole gesture and cleared at the end, lest
    // it leak into the next action.
    Input().control = std::find(a.args.begin(), a.args.end(), L"ctrl") != a.args.end();
    // The move comes before the press, so that hover handling has run by the time the button goes
    // down.
    Mouse(dialog, WM_MOUSEMOVE, p);
    if (v != L"mouse") {
      // The button state is set before the press and cleared before the release, as in Windows:
      // the down message carries its own button flag, the up message does not.
      const bool left = v == L"lclick";
      (left ? Input().left : Input().right) = true;
      Mouse(dialog, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, p);
      (left ? Input().left : Input().right) = false;
      Mouse(dialog, left ? WM_LBUTTONUP : WM_RBUTTONUP, p);
    }
    Input().control = false;
    return true;
  }
  if (v == L"key") {
    const UINT key = a.args.empty() ? 0 : Key_Code(a.args[0]);
    if (key == 0) return Fail(a, L"unknown key");
    HWND focus = GetFocus();
    // With the focus nowhere or in another top-level window, the dialog itself takes the key.
    if (focus == nullptr || Top_Level(focus) != dialog) focus = dialog;
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      MSG m;
      m.hwnd = focus;
      m.message = message;
      m.wParam = key;
      m.pt = Input().cursor;
      // Takes the same path as queued messages, so the hook and the Esc and Enter handling apply
      // to scripted keys too.
      Translate_And_Dispatch(dialog, m);
      // The key press may have destroyed the dialog, and then there is nothing left to send the
      // release to.
      if (!IsWindow(dialog)) break;
    }
    return true;
  }
  if (v == L"close") {
    // Goes through the dialog's procedure like a click on the close box; by default it becomes an
    // IDCANCEL command, which the dialog may handle in its own way.
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (v == L"snapshot") {
    if (a.args.empty()) return Fail(a, L"a file name is expected");
    if (!Save_Window_Png(dialog, win::Wide_To_Utf8(a.args[0]))) return Fail(a, L"the snapshot was not written");
    return true;
  }
  return Fail(a, L"not a dialog action");
}

// The class procedure of dialogs: the dialog procedure first, then the default dialog behaviour.
LRESULT Dialog_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

// Runs the dialog until EndDialog marks it ended or its window disappears. Queued messages go
// first, and a script action is taken only once the queue is empty. Returns the EndDialog result,
// or -1 if the window no longer exists.
std::intptr_t Run_Modal(HWND dialog) {
  Window* w = Get(dialog);
  if (w == nullptr) return -1;
  HWND owner = w->parent;
  // Remembered so that an owner which was already disabled is not enabled on the way out.
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  w->modal = true;
  ++g_modal_depth;
  g_modal.push_back(dialog);
  // A dialog ended during its initialisation is never shown. The same test is repeated below
  // because each of these steps can run handlers that end or destroy the dialog, so the pointer is
  // fetched anew each time.
  if (!w->ended) ShowWindow(dialog, SW_SHOW);
  // The dialog opens under the mouse cursor and the user works in it: the mouse has left the window it was
  // over (a list's hot cell goes cold).
  if (Get(dialog) && !Get(dialog)->ended) Mouse_Entering(dialog);
  if (Get(dialog) && !Get(dialog)->ended) win::Transcript_Event(L"[对话框 " + Get(dialog)->text + L"]");
  // Pending painting is done before the snapshot, so that the picture shows the finished dialog.
  Paint_Pending();
  if (Get(dialog) && !Get(dialog)->ended) Save_Snapshot_If_Asked(dialog);
  while ((w = Get(dialog)) && !w->ended) {
    MSG m;
    bool any = false;
    while ((w = Get(dialog)) && !w->ended && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      Translate_And_Dispatch(dialog, m);
    }
    if (!(w = Get(dialog)) || w->ended) break;
    // Handling messages may have queued new ones, so the queue must be found empty on a fresh pass
    // before the script acts.
    if (any) continue;
    auto action = win::Script_Take_Action(Dialog_Verbs(), Describe(dialog));
    if (!action) {
      // Nothing queued for it: the script has failed; the dialog goes away as if cancelled.
      EndDialog(dialog, IDCANCEL);
      break;
    }
    Perform_Action(dialog, *action);
  }
  // Removed by value, so the entry goes whatever its position in the list.
  g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), dialog), g_modal.end());
  --g_modal_depth;
  std::intptr_t result = -1;
  // As EndDialog: the owner is enabled before the dialog hides, so that it becomes the active window again.
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if ((w = Get(dialog))) {
    result = w->result;
    ShowWindow(dialog, SW_HIDE);
  }
  return result;
}

}  // namespace ui

using ui::Get;
using ui::Window;

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(dialog);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(dialog, &r);
      // The dialog is asked through its own procedure, so that it can supply a background brush; a
      // null answer falls back to the button face colour.
      auto brush =
          reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        // The close box gives the dialog's cancel command, as Windows does.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
      }
      return 0;
    case WM_CLOSE:
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_COMMAND:
      // OK and Cancel end the dialog by default only when no user_data is set; a dialog with
      // user_data has to call EndDialog from its own command handling.
      if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED && !w->user_data)
        EndDialog(dialog, LOWORD(wParam));
      return 0;
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// Only marks a modal dialog as ended: Run_Modal sees the mark, enables the owner and then hides
// the window. A modeless dialog has no such loop and is hidden at once. The window is not
// destroyed in either case.
BOOL EndDialog(HWND dialog, std::intptr_t result) {
  Window* w = Get(dialog);
  if (w == nullptr) return FALSE;
  w->ended = true;
  w->result = result;
  if (!w->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Window* w = Get(dialog);
  if (w == nullptr || rect == nullptr || w->dialog == nullptr) return FALSE;
  const ui::Dialog_Units u = ui::Units_Of(*w->dialog);
  // Four horizontal or eight vertical dialog units make one base unit, and MulDiv rounds to the
  // nearest pixel. With a base_x of 6, 7 units give 42 / 4 = 10.5, hence 11.
  rect->left = MulDiv(rect->left, u.base_x, 4);
  rect->right = MulDiv(rect->right, u.base_x, 4);
  rect->top = MulDiv(rect->top, u.base_y, 8);
  rect->bottom = MulDiv(rect->bottom, u.base_y, 8);
  return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  // Only key presses are examined; releases and other messages return FALSE and are dispatched
  // normally.
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  if (msg->hwnd != dialog && ui::Top_Level(msg->hwnd) != dialog) return FALSE;
  if (msg->wParam == VK_ESCAPE) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return TRUE;
  }
  if (msg->wParam == VK_RETURN) {
    HWND ok = GetDlgItem(dialog, IDOK);
    // With OK disabled, Enter is swallowed without effect. With no OK button at all, the command
    // is still sent, with a null control handle, so that the dialog can react.
    if (ok == nullptr || IsWindowEnabled(ok))
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    return TRUE;
  }
  return FALSE;
}

namespace ui {

// Builds the dialog window and its controls from a template; WM_INITDIALOG is left to the caller.
HWND Create_From_Template(const Dialog_Template& t, HWND parent, WNDPROC proc) {
  const Dialog_Units u = Units_Of(t);
  RECT client{0, 0, MulDiv(t.cx, u.base_x, 4), MulDiv(t.cy, u.base_y, 8)};
  // The window is created hidden whatever the template says, so that it can be initialised before
  // it appears; the caller shows it.
  const DWORD style = t.style & ~WS_VISIBLE;
  const bool child = style & WS_CHILD;
  const int frame = child ? 0 : Frame_Width(style), caption = child ? 0 : Caption_Height(style);
  POINT at{MulDiv(t.x, u.base_x, 4), MulDiv(t.y, u.base_y, 8)};
  // The template's position is relative to the parent's client area. A child page keeps it that
  // way, while a top-level dialog needs screen coordinates.
  if (!child && parent) ClientToScreen(parent, &at);
  // The template gives the client size, so the frame on both sides and the caption are added to
  // get the window size.
  HWND dialog = CreateWindowExW(t.ex_style, L"#32770", t.caption.c_str(), style, at.x, at.y, client.right + 2 * frame,
                                client.bottom + 2 * frame + caption, parent,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(0)), nullptr, nullptr);
  Window* w = Get(dialog);
  // Only the address is kept, so the template must outlive the dialog.
  w->dialog = &t;
  // A negative height asks for character height in pixels at 96 dpi: 9 points give 9 * 96 / 72 =
  // 12, passed as -12.
  w->own_font = CreateFontW(-MulDiv(t.point_size, 96, 72), 0, 0, 0, t.weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
                            t.face.c_str());
  w->font = w->own_font;
  for (const Dialog_Item& item : t.items) {
    HWND c = CreateWindowExW(item.ex_style, item.window_class.c_str(), item.text.c_str(), item.style,
                             MulDiv(item.x, u.base_x, 4), MulDiv(item.y, u.base_y, 8), MulDiv(item.cx, u.base_x, 4),
                             MulDiv(item.cy, u.base_y, 8), dialog,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), nullptr, nullptr);
    // An unknown class fails the script, but the remaining controls are still built.
    if (c == nullptr) {
      win::Script_Fail(L"dialog template " + std::to_wstring(t.id) + L": unknown control class \"" + item.window_class +
                       L"\"");
      continue;
    }
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(w->font), FALSE);
    // A drop-down combo is as tall as its selection field; the template's height is its list's.
    if (item.window_class == L"ComboBox" && (item.style & 0x3u) != CBS_SIMPLE) {
      // The field is the item height plus 6 pixels, though never more than the template's height:
      // an item height of 14 gives 20.
      const int field = static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0)) + 6;
      SetWindowPos(c, nullptr, 0, 0, MulDiv(item.cx, u.base_x, 4), std::min(field, MulDiv(item.cy, u.base_y, 8)),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Installed last, so messages sent while the controls are being created do not reach the
  // caller's procedure. A null proc keeps the one the window already has.
  if (proc) w->proc = proc;
  return dialog;
}

}  // namespace ui

// A menu handle is the address of a heap-allocated vector of entries, which the other menu
// functions cast back. The caller owns it and releases it with DestroyMenu.
HMENU CreatePopupMenu() { return reinterpret_cast<HMENU>(new std::vector<ui::Menu_Entry>()); }
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  auto* m = reinterpret_cast<std::vector<ui::Menu_Entry>*>(menu);
  if (!m) return FALSE;
  ui::Menu_Entry e;
  e.flags = flags;
  e.id = static_cast<UINT>(id);
  e.text = text && !(flags & MF_SEPARATOR) ? text : L"";
  m->push_back(e);
  return TRUE;
}
BOOL DestroyMenu(HMENU menu) {
  delete reinterpret_cast<std::vector<ui::Menu_Entry>*>(menu);
  return TRUE;
}
int GetMenuItemCount(HMENU menu) {
  auto* m = reinterpret_cast<std::vector<ui::Menu_Entry>*>(menu);
  return m ? static_cast<int>(m->size()) : -1;
}
HMENU GetSubMenu(HMENU menu, int position) {
  auto* m = reinterpret_cast<std::vector<ui::Menu_Entry>*>(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->size()) ||
      !((*m)[static_cast<std::size_t>(position)].flags & MF_POPUP))
    return nullptr;
  // The handle points into the parent's entry. It must not be passed to DestroyMenu, and it holds
  // only until the parent is destroyed or its entries are moved by an append.
  return reinterpret_cast<HMENU>(&(*m)[static_cast<std::size_t>(position)].popup);
}
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  const ui::Module_Resources* r = ui::Resources_Of(module);
  const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  if (!r || !IS_INTRESOURCE(name) || !r->menus.count(id)) return nullptr;
  // A copy, so that changes made by the caller do not touch the resource; it is released with
  // DestroyMenu.
  return reinterpret_cast<HMENU>(new std::vector<ui::Menu_Entry>(r->menus.at(id)));
}

// Nothing is drawn: the script's "menu" action supplies the choice, as in "menu 205" or "menu
// cancel". Only this menu's own entries are searched, not those of its submenus.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*) {
  auto* m = reinterpret_cast<std::vector<ui::Menu_Entry>*>(menu);
  if (!m) return FALSE;
  std::wstring items;
  // The ids and texts on offer go into the description passed along with the request for an
  // action.
  for (auto& e : *m)
    if (!(e.flags & MF_SEPARATOR)) items += (items.empty() ? L"" : L", ") + std::to_wstring(e.id) + L" " + e.text;
  auto a = win::Script_Take_Action({L"menu"}, L"pop-up menu (" + items + L")");
  if (!a || a->args.empty() || a->args[0] == L"cancel") return FALSE;
  const UINT id = static_cast<UINT>(std::wcstoul(a->args[0].c_str(), nullptr, 10));
  for (auto& e : *m)
    if (e.id == id && !(e.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED))) {
      if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
      // Posted rather than sent, so the owner handles the command after this call has returned.
      if (!(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      return TRUE;
    }
  win::Script_Fail(L"script line " + std::to_wstring(a->number) + L": the pop-up menu has no item " + a->args[0]);
  return FALSE;
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const ui::Dialog_Template* t = ui::Find_Dialog(module, static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
  if (t == nullptr) return nullptr;
  HWND dialog = ui::Create_From_Template(*t, parent, proc);
  // Sent before the dialog is shown, so that the user sees it already filled in. The handler may
  // destroy the window, hence the check before showing it.
  SendMessageW(dialog, WM_INITDIALOG, 0, param);
  if (IsWindow(dialog) && (t->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  return dialog;
}
