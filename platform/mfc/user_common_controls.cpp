// Tab control, slider, date-time picker and tooltip of the virtual Windows.
#include <algorithm>
#include <cwchar>
#include <memory>

#include "mfc/user_internal.h"
#include "win/clock.h"

namespace ui {
namespace {

// Gives four common controls their behaviour and picture. Each window procedure works on a state
// object that State_Of creates on first use and stores in the window, and WM_PAINT redraws from
// it. A user's choice of tab passes through Choose_Tab, which asks and tells the parent, while
// messages sent by code change the state silently. The date picker reaches its state through
// Date_Of, so that it holds a date before the first message is handled, and keeps the shown date
// as window text. Register_Common_Controls binds the procedures to their class names, which must
// happen before such windows are created.
constexpr int kTabHeight = 22;

// current indexes items; -1 means that no tab is selected, as in an empty control.
struct Tab_State : Control_State {
  std::vector<std::wstring> items;
  int current = -1;
};

struct Slider_State : Control_State {
  int low = 0, high = 100, pos = 0;
};

// value holds nothing useful until started is set by Date_Of. range[0] is the minimum and counts
// while range_flags has GDTR_MIN; range[1] is the maximum and counts while it has GDTR_MAX.
struct Date_State : Control_State {
  bool started = false;
  SYSTEMTIME value;
  DWORD range_flags = 0;
  SYSTEMTIME range[2];
};

// window and id together identify a tool; TTM_ADDTOOLW keeps the pair unique in the list.
struct Tool {
  HWND window;
  UINT_PTR id;
  std::wstring text;
};
struct Tooltip_State : Control_State {
  std::vector<Tool> tools;
  UINT delay = 500;
  COLORREF text_colour = 0;
  int max_width = -1;
  bool active = true;
};

// Creates the state lazily. The first call fixes its real type and later calls cast without
// checking, so a window must be asked for the same T throughout. Null comes back when the window
// is unknown.
template <class T>
T* State_Of(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return nullptr;
  if (!w->state) w->state = std::make_unique<T>();
  return static_cast<T*>(w->state.get());
}

RECT Tab_Rect(HWND window, const Tab_State& s, int index) {
  HDC dc = GetDC(window);
  // Measured with the same font that WM_PAINT selects; otherwise the areas that take clicks would
  // not match the drawn tabs.
  HGDIOBJ old = SelectObject(dc, Font_Of(window) ? Font_Of(window) : GetStockObject(DEFAULT_GUI_FONT));
  int x = 2;
  RECT r{};
  // Each tab starts where the one before it ends, so the widths are summed up to index. With texts
  // 30 and 40 pixels wide, tab 0 spans 2 to 48 and tab 1 spans 48 to 104. A negative index gives
  // an empty rectangle.
  for (int i = 0; i <= index && i < static_cast<int>(s.items.size()); ++i) {
    SIZE size;
    const auto& t = s.items[static_cast<std::size_t>(i)];
    GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size);
    r = {x, 2, x + size.cx + 16, kTabHeight};
    x = r.right;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return r;
}

// A user's choice of tab: the parent may refuse it in TCN_SELCHANGING, then hears TCN_SELCHANGE.
void Choose_Tab(HWND window, Tab_State* s, int index) {
  // Choosing the current tab again raises no notification, and an index outside the list is
  // ignored.
  if (index == s->current || index < 0 || index >= static_cast<int>(s->items.size())) return;
  NMHDR h;
  h.code = TCN_SELCHANGING;
  // A nonzero answer is the refusal. current still names the old tab here, so the parent can save
  // the page being left.
  if (Notify(window, h)) return;
  // Set before TCN_SELCHANGE goes out, so that a handler asking TCM_GETCURSEL gets the new tab.
  s->current = index;
  InvalidateRect(window, nullptr, TRUE);
  NMHDR c;
  c.code = TCN_SELCHANGE;
  Notify(window, c);
}

LRESULT Tab_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = State_Of<Tab_State>(window);
  switch (message) {
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      // An index past the end appends: 99 with three tabs inserts at 3.
      const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s->items.size()));
      s->items.insert(s->items.begin() + at, item && item->pszText ? item->pszText : L"");
      // The first tab becomes current by itself. Later insertions at or before the current one
      // shift the index so that the same tab stays selected: with current 1, inserting at 0 makes
      // it 2.
      if (s->current < 0)
        s->current = 0;
      else if (at <= s->current)
        ++s->current;
      InvalidateRect(window, nullptr, TRUE);
      return at;
    }
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->current = -1;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL:
      return s->current;
    case TCM_SETCURSEL: {  // code changes notify nobody
      const int old = s->current;
      // -1 passes this check and clears the selection; an index past the end changes nothing and
      // answers -1.
      if (static_cast<int>(wParam) >= static_cast<int>(s->items.size())) return -1;
      s->current = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TCM_GETITEMRECT: {
      if (static_cast<int>(wParam) >= static_cast<int>(s->items.size())) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = Tab_Rect(window, *s, static_cast<int>(wParam));
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // A nonzero wParam turns a page area into the window around it, zero does the reverse, and
      // the two undo each other. A window of (0, 0, 200, 100) gives the page (2, 24, 198, 98).
      if (wParam)
        r->top -= kTabHeight, InflateRect(r, 2, 2);
      else
        r->top += kTabHeight, InflateRect(r, -2, -2);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < static_cast<int>(s->items.size()); ++i) {
        const RECT r = Tab_Rect(window, *s, i);
        // PtInRect excludes the right edge, so a point on the border of two tabs belongs to the
        // right-hand one and chooses a single tab.
        if (PtInRect(&r, p)) Choose_Tab(window, s, i);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT all;
      GetClientRect(window, &all);
      FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
      RECT body{all.left, kTabHeight, all.right, all.bottom};
      HBRUSH page = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
      FillRect(dc, &body, page);
      DeleteObject(page);
      FrameRect(dc, &body, GetSysColorBrush(COLOR_BTNSHADOW));
      HGDIOBJ old = SelectObject(dc, Font_Of(window) ? Font_Of(window) : GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      for (int i = 0; i < static_cast<int>(s->items.size()); ++i) {
        RECT r = Tab_Rect(window, *s, i);
        // The selected tab is taller than its neighbours, from 0 to 23 instead of 2 to 22, and has
        // the colour of the page below it.
        if (i == s->current) {
          r.top -= 2;
          r.bottom += 1;
          HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
          FillRect(dc, &r, b);
          DeleteObject(b);
        }
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        DrawTextW(dc, s->items[static_cast<std::size_t>(i)].c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    // WM_PAINT fills the whole client area, so there is nothing to erase first.
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT Slider_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = State_Of<Slider_State>(window);
  // The upper bound is raised to low when the range is reversed, because std::clamp needs ordered
  // bounds. This occurs while the bounds are set one by one: a minimum of 150 against a maximum of
  // 100 puts pos at 150.
  auto clampPos = [&] { s->pos = std::clamp(s->pos, s->low, std::max(s->low, s->high)); };
  switch (message) {
    case TBM_GETPOS:
      return s->pos;
    case TBM_GETRANGEMIN:
      return s->low;
    case TBM_GETRANGEMAX:
      return s->high;
    case TBM_SETPOS:
      s->pos = static_cast<int>(lParam);
      clampPos();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETRANGE:
      // The words are read as signed 16-bit numbers, so a low word of 0xFFF6 becomes -10.
      s->low = static_cast<short>(LOWORD(lParam)), s->high = static_cast<short>(HIWORD(lParam));
      clampPos();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      s->low = static_cast<int>(lParam);
      clampPos();
      return 0;
    case TBM_SETRANGEMAX:
      s->high = static_cast<int>(lParam);
      clampPos();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, Control_Colour(window, dc, WM_CTLCOLORSTATIC));
      const int mid = (r.top + r.bottom) / 2;
      RECT groove{r.left + 6, mid - 2, r.right - 6, mid + 2};
      FillRect(dc, &groove, GetSysColorBrush(COLOR_BTNSHADOW));
      // At least 1, which keeps the division below defined for an empty range. A groove from 6 to
      // 206 with pos 25 of 0 to 100 puts the thumb's centre at 56; the product is formed in 64
      // bits so that wide ranges do not overflow.
      const int span = std::max(1, s->high - s->low);
      const int x =
          groove.left + static_cast<int>(static_cast<long long>(groove.right - groove.left) * (s->pos - s->low) / span);
      RECT thumb{x - 4, r.top + 2, x + 4, r.bottom - 2};
      HBRUSH b = CreateSolidBrush(RGB(0, 120, 215));
      FillRect(dc, &thumb, b);
      DeleteObject(b);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Tooltips keep their tools and settings; there is no hovering pointer to show them to.
LRESULT Tooltip_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = State_Of<Tooltip_State>(window);
  switch (message) {
    case TTM_ADDTOOLW:
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (info == nullptr) return FALSE;
      // Copied, so the sender's buffer may go away after the call.
      const std::wstring text = info->lpszText ? info->lpszText : L"";
      // Adding a tool that is already listed replaces its text instead of making a second entry.
      for (auto& t : s->tools)
        if (t.window == info->hwnd && t.id == info->uId) {
          t.text = text;
          return TRUE;
        }
      if (message == TTM_UPDATETIPTEXTW) return FALSE;
      s->tools.push_back({info->hwnd, info->uId, text});
      return TRUE;
    }
    case TTM_GETTEXTW: {
      auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
      // wParam is the buffer size in characters with the terminator; zero is turned away because
      // wParam - 1 would wrap round below.
      if (info == nullptr || info->lpszText == nullptr || wParam == 0) return 0;
      // Emptied first, so an unknown tool yields an empty string.
      info->lpszText[0] = 0;
      for (const auto& t : s->tools)
        if (t.window == info->hwnd && t.id == info->uId) {
          // Longer text is cut to fit: "Hello" with room for 4 gives "Hel" and the terminator.
          const std::size_t n = std::min<std::size_t>(t.text.size(), wParam - 1);
          std::copy(t.text.begin(), t.text.begin() + static_cast<std::ptrdiff_t>(n), info->lpszText);
          info->lpszText[n] = 0;
        }
      return 0;
    }
    case TTM_SETDELAYTIME:
      s->delay = static_cast<UINT>(lParam);
      return 0;
    case TTM_GETDELAYTIME:
      return static_cast<LRESULT>(s->delay);
    case TTM_GETTIPTEXTCOLOR:
      return static_cast<LRESULT>(s->text_colour);
    case TTM_SETMAXTIPWIDTH: {
      const int old = s->max_width;
      s->max_width = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->max_width;
    case TTM_SETTIPTEXTCOLOR:
      s->text_colour = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      return 0;
    case TTM_RELAYEVENT:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}


// The calendar day of a time as one comparable number; the picker keeps whole days.
long Day_Key(const SYSTEMTIME& t) { return t.wYear * 10000L + t.wMonth * 100L + t.wDay; }

// Day_Key orders days as numbers, 5 March 2024 being 20240305, and leaves out the time of day.
// Both limits are inclusive, and one whose flag is unset excludes nothing.
bool Below(const SYSTEMTIME& t, const Date_State& s) { return (s.range_flags & GDTR_MIN) && Day_Key(t) < Day_Key(s.range[0]); }
bool Above(const SYSTEMTIME& t, const Date_State& s) { return (s.range_flags & GDTR_MAX) && Day_Key(t) > Day_Key(s.range[1]); }

// Shown as the short date of the Chinese locale.
void Show_Date(HWND window, const SYSTEMTIME& t) {
  // Three 16-bit numbers and two slashes need at most 17 characters and the terminator.
  wchar_t text[32];
  std::swprintf(text, 32, L"%d/%d/%d", t.wYear, t.wMonth, t.wDay);
  // Given straight to the default procedure, which stores it as the window text that WM_PAINT
  // draws, without another pass through Date_Time_Proc.
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// A picker starts at the current local time, as on Windows.
Date_State* Date_Of(HWND window) {
  auto* s = State_Of<Date_State>(window);
  if (s != nullptr && !s->started) {
    s->started = true;
    GetLocalTime(&s->value);
    Show_Date(window, s->value);
  }
  return s;
}

LRESULT Date_Time_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Date_State* s = Date_Of(window);
  switch (message) {
    case DTM_GETSYSTEMTIME:
      if (lParam == 0) return GDT_ERROR;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = s->value;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      // A time outside the range is refused and the picker keeps its value.
      const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // GDT_NONE is refused too, so the picker cannot be left without a date. The limits compare
      // days alone: a late hour on the last allowed day is accepted.
      if (wParam != GDT_VALID || t == nullptr || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 || t->wDay > 31 ||
          Below(*t, *s) || Above(*t, *s))
        return FALSE;
      s->value = *t;
      Show_Date(window, s->value);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case DTM_GETRANGE:
      if (lParam != 0) {
        auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        out[0] = s->range[0];
        out[1] = s->range[1];
      }
      return static_cast<LRESULT>(s->range_flags);
    case DTM_SETRANGE: {
      const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // A null array lifts both limits; flag bits other than the two limits are dropped.
      s->range_flags = in != nullptr ? static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX) : 0;
      if (s->range_flags & GDTR_MIN) s->range[0] = in[0];
      if (s->range_flags & GDTR_MAX) s->range[1] = in[1];
      // The value moves into the new range.
      if (Below(s->value, *s)) s->value = s->range[0];
      // Tested after the minimum, so the maximum wins if the two are reversed.
      if (Above(s->value, *s)) s->value = s->range[1];
      Show_Date(window, s->value);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      HGDIOBJ old = SelectObject(dc, Font_Of(window));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      Window* w = Get(window);
      RECT text{r.left + 3, r.top, r.right - 3, r.bottom};
      DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// Has no guard against repetition; Register_Controls calls it once, behind its own.
void Register_Common_Controls() {
  RegisterClassW_Proc(L"tooltips_class32", Tooltip_Proc);
  RegisterClassW_Proc(L"msctls_trackbar32", Slider_Proc);
  RegisterClassW_Proc(L"SysDateTimePick32", Date_Time_Proc);
  RegisterClassW_Proc(L"SysTabControl32", Tab_Proc);
}

// Acts as the user's click, with the parent's right to refuse, unlike TCM_SETCURSEL. The window
// must be a tab control, since State_Of does not check the class.
void Tab_Click(HWND window, int index) {
  auto* s = State_Of<Tab_State>(window);
  if (s) Choose_Tab(window, s, index);
}

std::wstring Tooltip_Text(HWND tooltip, HWND tool) {
  wchar_t cls[32] = {};
  GetClassNameW(tooltip, cls, 32);
  // The class is checked before State_Of, which would otherwise attach or misread a state of the
  // wrong type.
  if (std::wstring(cls) != L"tooltips_class32") return L"";
  auto* s = State_Of<Tooltip_State>(tooltip);
  // Ids are not compared, so a window with several tools answers with the one added first.
  for (const auto& t : s->tools)
    if (t.window == tool) return t.text;
  return L"";
}

}  // namespace ui
