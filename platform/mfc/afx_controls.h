// MFC's control classes: thin wrappers that send the control's messages; owner-drawn ones get DrawItem.
#pragma once

#include "mfc/afx_time.h"
#include "mfc/afx_window.h"

class CButton : public CWnd {
 public:
  // Creates the window; the object must already exist, and it is the object whose DrawItem is
  // called for an owner-drawn button.
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"Button", text, style, rect, parent, id);
  }
  // Answers BST_UNCHECKED (0), BST_CHECKED (1) or, for a three-state button, BST_INDETERMINATE
  // (2), so don't treat it as a plain yes or no.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // A set of bits that mixes the check state with pushed and focus flags; mask it before
  // comparing.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
  // The low 16 bits hold the styles particular to buttons and the high ones the general WS_
  // styles: 0x50010009 gives 0x0009.
  UINT GetButtonStyle() const { return GetStyle() & 0xffffu; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Returns the icon shown before, or null. Neither icon is destroyed here, so the caller remains
  // responsible for both.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
  }
  // Called through OnChildNotify. The default paints nothing, so an owner-drawn button needs an
  // override.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd {
 public:
  // Statics created without an id share 0xffff and cannot be told apart by id; give one to a
  // static that must be looked up.
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff) {
    return CWnd::Create(L"Static", text, style, rect, parent, id);
  }
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  // Returns the previous bitmap, which the caller has to keep track of and free if it owns it.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"Edit", L"", style, rect, parent, id);
  }
  // Positions count characters and end is exclusive: (2, 5) selects three. (0, -1) selects the
  // whole text, and a start of -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void GetSel(int& start, int& end) const;
  void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)); }
  // Restrains what the user types; text set by the program is not cut to it.
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
};

// Item calls answer CB_ERR, which is -1, for a bad index or a failed search; the casts to int
// preserve it, so callers can test for a negative value.
class CComboBox : public CWnd {
 public:
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // An index of -1 clears the selection, and the answer is then CB_ERR although nothing went
  // wrong. A selection made this way sends the parent no CBN_SELCHANGE.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  // Returns where the string landed, which in a sorted box need not be the end. Use that index for
  // SetItemData.
  int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // Ignores the sort style: the string goes exactly at index, or at the end for -1.
  int InsertString(int index, LPCWSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  // Later items move down by one, so a loop that deletes several should run from the highest index
  // to the lowest. The answer is the number of items left.
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  void GetLBText(int index, CString& out) const;
  int GetLBTextLen(int index) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
  }
  // Finds an item that begins with text, ignoring case. The search starts after start and wraps
  // around; -1 searches from the top.
  int FindString(int start, LPCWSTR text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Matches the whole item instead of its beginning, still ignoring case: "ab" doesn't find "abc"
  // here but does with FindString.
  int FindStringExact(int start, LPCWSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Searches by prefix as FindString does and also selects the match; without one the selection
  // stays as it was.
  int SelectString(int start, LPCWSTR text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // A failure arrives as CB_ERR cast to an unsigned value, which looks the same as stored data
  // with all bits set; check the index first if such data can occur.
  std::uintptr_t GetItemData(int index) const {
    return static_cast<std::uintptr_t>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, std::uintptr_t data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CListBox : public CWnd {
 public:
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  // Positive when the item is selected, zero when not, and LB_ERR (-1) for a bad index, so test
  // for > 0 and not just for non-zero.
  int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, LPCWSTR text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  void GetText(int index, CString& out) const;
  // Counts characters without the terminating null; GetText adds room for it.
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  std::uintptr_t GetItemData(int index) const {
    return static_cast<std::uintptr_t>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, std::uintptr_t data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  // The index matters for lists with variable item heights; in other lists the one height applies
  // to the whole list and index should be 0.
  int SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(height)));
  }
  int GetItemRect(int index, RECT* r) const {
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  // An override sets itemHeight in the structure; the default leaves it as the control filled it
  // in.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  // The default calls any two items equal, so an owner-drawn sorted list without strings needs an
  // override to get a meaningful order.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Obtained from CListCtrl::GetHeaderCtrl and carrying the list's handle instead of a header
// window's, so header messages must not be sent through it.
class CHeaderCtrl : public CWnd {
 public:
  // The header of a report list: its column count.
  int GetItemCount() const;
};

class CListCtrl : public CWnd {
 public:
  // A width or subItem of -1 means not given: the field is left out of the request and the control
  // uses its own default.
  int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column)));
  }
  BOOL GetColumn(int column, LVCOLUMNW* out) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(out)));
  }
  int GetColumnWidth(int column) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
  }
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
  }
  CHeaderCtrl* GetHeaderCtrl();
  int InsertItem(int index, LPCWSTR text);
  // The position comes from iItem inside the structure, and the answer is the index really used,
  // which a sorted list may choose differently; -1 means failure.
  int InsertItem(const LVITEMW* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  BOOL SetItemText(int item, int subItem, LPCWSTR text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  // Returns just the bits named in mask, so with LVIS_SELECTED alone a non-zero answer means
  // selected.
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
  }
  BOOL SetItemData(int item, std::uintptr_t data);
  std::uintptr_t GetItemData(int item) const;
  // Looks after start, not at it, so begin with -1 and feed each answer back in. With rows 1 and 4
  // selected, LVNI_SELECTED yields 1, then 4, then -1.
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The zero mask makes this replace the whole extended style. To add one bit, combine it with
  // GetExtendedStyle first. The old style is returned.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The rectangle's old content is lost even if the call fails, because left is used to pass code.
  BOOL GetItemRect(int item, RECT* r, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, int area, RECT& r) const;
  // The caller fills in pt in the list's client coordinates; the control adds the flags and the
  // item, and -1 means no item was hit.
  int HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Also fills iSubItem, so it tells which column was hit, where HitTest finds the row.
  int SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Scrolls as needed; with partialOk TRUE a row that is partly in view counts as visible and
  // nothing moves.
  BOOL EnsureVisible(int item, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
  }
  // Marks the rows, both ends included, for repainting; the drawing itself waits for the next
  // paint message.
  BOOL RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // Has no window of its own; its handle is not set until GetHeaderCtrl is called.
  CHeaderCtrl header_;
};

class CSliderCtrl : public CWnd {
 public:
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  // Both ends share one LPARAM as 16-bit halves, so they must fit: 70000 would arrive as 70000 -
  // 65536 = 4464.
  void SetRange(int low, int high, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGE, static_cast<WPARAM>(redraw), MAKELPARAM(low, high));
  }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
};

class CProgressCtrl : public CWnd {
 public:
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  // Takes full 32-bit ends, for ranges that don't fit the short parameters of SetRange.
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  // Returns the previous position, not the new one; StepIt and OffsetPos do the same.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
  // Advances by the amount given to SetStep, and starts over from the minimum once it passes the
  // maximum.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
};

class CTabCtrl : public CWnd {
 public:
  int InsertItem(int index, LPCWSTR text);
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Returns the tab selected before. The parent gets no TCN_SELCHANGE, so code that switches tabs
  // this way must also show the matching page itself.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  BOOL GetItemRect(int index, RECT* r) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(r)));
  }
  // Converts r in place: with larger FALSE from the control's rectangle to the area left for the
  // page, with TRUE from a page area to the control size it needs.
  void AdjustRect(BOOL larger, RECT* r) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(r));
  }
};

// Tools are keyed by their window's handle, so create that window first, then add its tool with
// AddTool before changing the text with UpdateTipText.
class CToolTipCtrl : public CWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = 0);
  BOOL AddTool(CWnd* window, LPCWSTR text);
  void UpdateTipText(LPCWSTR text, CWnd* window);
  // TTDT_AUTOMATIC derives the three delays from one number: 500 gives 500 ms before showing, 100
  // ms when moving between tools and 5000 ms on screen.
  void SetDelayTime(UINT milliseconds) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(milliseconds));
  }
  void SetTipTextColor(COLORREF colour) { SendMessage(TTM_SETTIPTEXTCOLOR, colour); }
  // Setting a width also lets long tips wrap onto several lines; -1 removes the limit. Returns the
  // previous width.
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  UINT GetDelayTime(DWORD kind) const { return static_cast<UINT>(SendMessage(TTM_GETDELAYTIME, kind)); }
  COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
  int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
  // The text of the tool of a window; empty when the window has none.
  void GetText(CString& text, CWnd* window) const;
  void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(active)); }
  // Shows the tip control a mouse message meant for a tool's window, so it can time the tip; call
  // it before the message is dispatched.
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};

class CScrollBar : public CWnd {};

class CDateTimeCtrl : public CWnd {
 public:
  // False when the time lies outside the range (the control keeps its value).
  BOOL SetTime(const CTime& time);
  // GDT_VALID with the time shown.
  DWORD GetTime(CTime& time) const;
  // A null end leaves that side open.
  BOOL SetRange(const CTime* lower, const CTime* upper);
};
