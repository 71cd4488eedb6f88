// Windows, messages, controls and dialogs of the virtual Windows: windows without a screen.
#pragma once

#include <string>

#include "gdi/wingdi.h"
#include "win/keys.h"  // key messages and virtual-key codes
#include "win/message_box.h"
#include "win/win_types.h"

// HMENU and HMONITOR point to two different structs that are only declared here. The compiler
// therefore rejects one handle where the other is expected, and code that just passes handles on
// needs no definition.
struct HMENU__;
using HMENU = HMENU__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using ATOM = WORD;

// The number is cut to 16 bits and turned into a pointer value: 32512 becomes the pointer 0x7F00.
// It is a number in disguise and must not be read as a string.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
// True when nothing is left above the low 16 bits, so each id up to 0xFFFF passes. A null pointer
// passes too: test for null first where it has a meaning of its own.
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#define LOWORD(l) (static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xffff))
// Each half goes through WORD first, so a negative low part cannot spill into the high one:
// MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b) (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The step through DWORD stops sign extension where WPARAM is wider than 32 bits: halves 0 and
// 0x8000 give 0x80000000, not a value with its upper bits all set. MAKELPARAM does the same.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign: a low word of 0xFFFB gives -5, where LOWORD alone would
// give 65531. Coordinates do go negative, for instance while the mouse is captured and left of the
// window.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Window styles
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPCHILDREN 0x02000000u
// Holds both bits of WS_BORDER and WS_DLGFRAME. A caption test has to compare (style & WS_CAPTION)
// with WS_CAPTION, as a nonzero result is also true for a plain border.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
// WS_GROUP shares its bit with WS_MINIMIZEBOX, and WS_TABSTOP with WS_MAXIMIZEBOX. Which one is
// meant depends on whether the window is a control or a framed window, so check that before
// testing the bit.
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// WS_EX_ values belong in the exStyle argument of CreateWindowExW, not in style: WS_EX_STATICEDGE
// there would read as WS_GROUP.
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_ACCEPTFILES 0x00000010u
#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define DS_CENTER 0x0800u
#define DS_FIXEDSYS 0x0008u
// Two bits, 0x48 together, so a test for it must find both.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Button styles
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u
#define BS_OWNERDRAW 0xBu
// The button kinds are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of kinds 1 and 2.
// Mask first, then compare: 0x2003 & 0xF is 3, an auto check box with BS_MULTILINE.
#define BS_TYPEMASK 0xFu
#define BS_LEFTTEXT 0x20u
#define BS_ICON 0x40u
#define BS_BITMAP 0x80u
#define BS_CENTER 0x300u
#define BS_MULTILINE 0x2000u
#define BS_NOTIFY 0x4000u
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

// Static styles
#define SS_LEFT 0x0u
#define SS_CENTER 0x1u
#define SS_RIGHT 0x2u
#define SS_ICON 0x3u
#define SS_BLACKRECT 0x4u
#define SS_BLACKFRAME 0x7u
#define SS_LEFTNOWORDWRAP 0xCu
#define SS_OWNERDRAW 0xDu
#define SS_BITMAP 0xEu
#define SS_ETCHEDHORZ 0x10u
#define SS_ETCHEDVERT 0x11u
#define SS_ETCHEDFRAME 0x12u
// Static kinds are numbers from 0 to 0x12 and need this mask before a comparison: 0x20E & 0x1F is
// 0xE, SS_BITMAP with SS_CENTERIMAGE.
#define SS_TYPEMASK 0x1Fu
#define SS_NOPREFIX 0x80u
#define SS_NOTIFY 0x100u
#define SS_CENTERIMAGE 0x200u
#define SS_SUNKEN 0x1000u
#define SS_ENDELLIPSIS 0x4000u

// Edit styles
#define ES_LEFT 0x0u
#define ES_CENTER 0x1u
#define ES_RIGHT 0x2u
#define ES_MULTILINE 0x4u
#define ES_PASSWORD 0x20u
#define ES_AUTOVSCROLL 0x40u
#define ES_AUTOHSCROLL 0x80u
#define ES_READONLY 0x800u
#define ES_NUMBER 0x2000u

// Combo and list box styles
#define CBS_SIMPLE 0x1u
#define CBS_DROPDOWN 0x2u
// Equals CBS_SIMPLE and CBS_DROPDOWN together, so compare the low two bits as a number; testing
// the CBS_DROPDOWN bit also matches a drop-down list.
#define CBS_DROPDOWNLIST 0x3u
#define CBS_OWNERDRAWFIXED 0x10u
#define CBS_AUTOHSCROLL 0x40u
#define CBS_SORT 0x100u
#define CBS_HASSTRINGS 0x200u
#define LBS_NOTIFY 0x1u
#define LBS_SORT 0x2u
#define LBS_MULTIPLESEL 0x8u
#define LBS_OWNERDRAWFIXED 0x10u
#define LBS_HASSTRINGS 0x40u
#define LBS_NOINTEGRALHEIGHT 0x100u
#define LBS_EXTENDEDSEL 0x800u

// List view, progress, slider, tab styles
#define LVS_REPORT 0x1u
// Control styles reuse the same low bits from class to class: 0x1 is LVS_REPORT, PBS_SMOOTH and
// TBS_AUTOTICKS. Know the window class before reading them.
#define LVS_SINGLESEL 0x4u
#define LVS_SHOWSELALWAYS 0x8u
#define LVS_OWNERDRAWFIXED 0x400u
#define LVS_NOCOLUMNHEADER 0x4000u
// LVS_EX_ styles travel through LVM_SETEXTENDEDLISTVIEWSTYLE, not through exStyle, where
// LVS_EX_FULLROWSELECT would be taken for WS_EX_TRANSPARENT.
#define LVS_EX_GRIDLINES 0x1u
#define LVS_EX_CHECKBOXES 0x4u
#define LVS_EX_FULLROWSELECT 0x20u
#define PBS_SMOOTH 0x1u
#define TBS_HORZ 0x0u
#define TBS_AUTOTICKS 0x1u

// Messages
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_SETREDRAW 0x000Bu
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ERASEBKGND 0x0014u
#define WM_SHOWWINDOW 0x0018u
#define WM_SETCURSOR 0x0020u
#define WM_DRAWITEM 0x002Bu
#define WM_MEASUREITEM 0x002Cu
#define WM_COMPAREITEM 0x0039u
#define WM_SETFONT 0x0030u
#define WM_GETFONT 0x0031u
#define WM_NOTIFY 0x004Eu
#define WM_SETICON 0x0080u
#define WM_NCDESTROY 0x0082u
#define WM_NCHITTEST 0x0084u
#define WM_NCLBUTTONDOWN 0x00A1u
#define WM_SYSKEYDOWN 0x0104u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_SYSCOMMAND 0x0112u
#define WM_TIMER 0x0113u
#define WM_HSCROLL 0x0114u
#define WM_VSCROLL 0x0115u
// The seven WM_CTLCOLOR messages are consecutive, so a handler can test them as a range or
// subtract the first to get the kind: WM_CTLCOLORSTATIC gives 0x138 - 0x132 = 6.
#define WM_CTLCOLORMSGBOX 0x0132u
#define WM_CTLCOLOREDIT 0x0133u
#define WM_CTLCOLORLISTBOX 0x0134u
#define WM_CTLCOLORBTN 0x0135u
#define WM_CTLCOLORDLG 0x0136u
#define WM_CTLCOLORSCROLLBAR 0x0137u
#define WM_CTLCOLORSTATIC 0x0138u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_CAPTURECHANGED 0x0215u
// From here numbers belong to the window class that receives them, and the same number means
// different things to different controls.
#define WM_USER 0x0400u
// Lies above the control ranges used here, such as LVM_FIRST at 0x1000 and TCM_FIRST at 0x1300, so
// a program's own messages from here up do not collide with them.
#define WM_APP 0x8000u

#define MK_LBUTTON 0x1u
#define MK_RBUTTON 0x2u
#define MK_SHIFT 0x4u
#define MK_CONTROL 0x8u
#define HTCLIENT 1
#define HTCAPTION 2
#define HTTRANSPARENT (-1)
#define SC_CLOSE 0xF060u
#define ICON_SMALL 0
#define ICON_BIG 1

// Button messages and notifications
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_GETSTATE 0x00F2u
#define BM_SETSTATE 0x00F3u
#define BM_SETSTYLE 0x00F4u
#define BM_CLICK 0x00F5u
#define BM_SETIMAGE 0x00F7u
// Control notifications come in the high word of the wParam of WM_COMMAND, with the control id in
// the low word. The codes overlap between classes: 0 is also STN_CLICKED, and 4 is CBN_KILLFOCUS
// but LBN_SETFOCUS. Look at the control before the code.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
// BST_PUSHED and BST_FOCUS lie above the check values 0 to 2, so one BM_GETSTATE result can hold
// all of them: 0x9 is checked with the focus. Mask with 3 to get the check state alone.
#define BST_PUSHED 0x4
#define BST_FOCUS 0x8

// Edit
#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define EM_SCROLLCARET 0x00B7u
#define EM_SETREADONLY 0x00CFu
#define EM_LIMITTEXT 0x00C5u
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Static
#define STM_SETICON 0x0170u
#define STM_SETIMAGE 0x0172u
#define STN_CLICKED 0

// Combo box
#define CB_GETEDITSEL 0x0140u
#define CB_LIMITTEXT 0x0141u
#define CB_SETEDITSEL 0x0142u
#define CB_ADDSTRING 0x0143u
#define CB_DELETESTRING 0x0144u
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_INSERTSTRING 0x014Au
#define CB_RESETCONTENT 0x014Bu
#define CB_FINDSTRING 0x014Cu
#define CB_SELECTSTRING 0x014Du
#define CB_SETCURSEL 0x014Eu
#define CB_SHOWDROPDOWN 0x014Fu
#define CB_GETITEMDATA 0x0150u
#define CB_SETITEMDATA 0x0151u
#define CB_SETITEMHEIGHT 0x0153u
#define CB_GETITEMHEIGHT 0x0154u
#define CB_FINDSTRINGEXACT 0x0158u
#define CB_GETDROPPEDSTATE 0x0157u
// Compare as a signed value. Index 0 is a valid item, so testing a result for zero does not detect
// failure.
#define CB_ERR (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box
#define LB_ADDSTRING 0x0180u
#define LB_INSERTSTRING 0x0181u
#define LB_DELETESTRING 0x0182u
#define LB_RESETCONTENT 0x0184u
#define LB_SETSEL 0x0185u
#define LB_SETCURSEL 0x0186u
#define LB_GETSEL 0x0187u
#define LB_GETCURSEL 0x0188u
#define LB_GETTEXT 0x0189u
#define LB_GETTEXTLEN 0x018Au
#define LB_GETCOUNT 0x018Bu
#define LB_GETTOPINDEX 0x018Eu
#define LB_FINDSTRING 0x018Fu
#define LB_GETSELCOUNT 0x0190u
#define LB_GETITEMDATA 0x0199u
#define LB_SETITEMDATA 0x019Au
#define LB_GETITEMRECT 0x0198u
#define LB_SETITEMHEIGHT 0x01A0u
#define LB_GETITEMHEIGHT 0x01A1u
#define LB_FINDSTRINGEXACT 0x01A2u
#define LB_ERR (-1)
// A second negative result beside LB_ERR; testing for less than zero catches both.
#define LB_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Common-control notifications
#define NM_FIRST 0u
// The subtraction wraps in unsigned arithmetic, giving 0xFFFFFFFE, which is the form NMHDR::code
// holds as a UINT. Bases such as LVN_FIRST and TCN_FIRST keep each control's codes in a range of
// its own: LVN_ITEMCHANGED is 0xFFFFFF9B.
#define NM_CLICK (NM_FIRST - 2u)
#define NM_DBLCLK (NM_FIRST - 3u)
#define NM_RCLICK (NM_FIRST - 5u)
#define NM_CUSTOMDRAW (NM_FIRST - 12u)
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0u)
#define LVN_ITEMCHANGED (LVN_FIRST - 1u)
#define LVN_INSERTITEM (LVN_FIRST - 2u)
#define LVN_DELETEITEM (LVN_FIRST - 3u)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4u)
#define LVN_COLUMNCLICK (LVN_FIRST - 8u)
#define TCN_FIRST (0u - 550u)
#define TCN_SELCHANGE (TCN_FIRST - 1u)
#define TCN_SELCHANGING (TCN_FIRST - 2u)
#define CDDS_PREPAINT 0x1u
#define CDDS_ITEM 0x10000u
#define CDDS_SUBITEM 0x20000u
// A stage is a combination, 0x10001 here; a subitem adds CDDS_SUBITEM and makes 0x30001. Compare
// the whole value, since a test of the CDDS_PREPAINT bit matches all three stages.
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDRF_DODEFAULT 0x0
#define CDRF_NEWFONT 0x2
#define CDRF_SKIPDEFAULT 0x4
#define CDRF_NOTIFYITEMDRAW 0x20
// Has the same value as CDRF_NOTIFYITEMDRAW. The stage being answered decides the meaning: items
// when returned from CDDS_PREPAINT, subitems when returned from CDDS_ITEMPREPAINT.
#define CDRF_NOTIFYSUBITEMDRAW 0x20

// List view messages and fields
#define LVM_FIRST 0x1000u
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVIF_TEXT 0x1u
#define LVIF_IMAGE 0x2u
#define LVIF_PARAM 0x4u
#define LVIF_STATE 0x8u
#define LVIS_FOCUSED 0x1u
#define LVIS_SELECTED 0x2u
#define LVNI_ALL 0x0u
#define LVNI_FOCUSED 0x1u
#define LVNI_SELECTED 0x2u
#define LVCF_FMT 0x1u
#define LVCF_WIDTH 0x2u
#define LVCF_TEXT 0x4u
#define LVCF_SUBITEM 0x8u
#define LVCFMT_LEFT 0x0
#define LVCFMT_RIGHT 0x1
#define LVCFMT_CENTER 0x2
// LVCFMT_LEFT is 0 and cannot be tested as a bit. Mask the format with this and compare the
// result.
#define LVCFMT_JUSTIFYMASK 0x3
// The negative LVSCW_ values stand in place of a pixel width, so a width must stay signed on its
// way to the control.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3
// Covers three bits, one for each part of an item, so any overlap means a hit; it leaves out the
// bit of LVHT_NOWHERE.
#define LVHT_ONITEM 0xEu
#define LVHT_NOWHERE 0x1u

// Progress, slider, tab, tooltip
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TB_THUMBPOSITION 4
#define TB_ENDTRACK 8
// Same base as LVM_FIRST, so these too have a meaning only for the right class of window.
#define DTM_FIRST 0x1000u
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDTR_MIN 0x0001u
#define GDTR_MAX 0x0002u
#define DTN_DATETIMECHANGE (0u - 759u)
#define TCM_FIRST 0x1300u
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCIF_TEXT 0x1u
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_GETTEXTW (WM_USER + 56)
#define TTDT_AUTOMATIC 0
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)

// Owner draw
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_LISTVIEW 102
#define ODA_DRAWENTIRE 0x1u
// ODA_ values say what changed and go in itemAction; ODS_ values say how the item should look now
// and go in itemState. The numbers differ: focus is 0x4 as an action but 0x10 as a state.
#define ODA_SELECT 0x2u
#define ODA_FOCUS 0x4u
#define ODS_SELECTED 0x1u
#define ODS_GRAYED 0x2u
#define ODS_DISABLED 0x4u
#define ODS_CHECKED 0x8u
#define ODS_FOCUS 0x10u

// ShowWindow, SetWindowPos, RedrawWindow, GetWindow, GetWindowLong
#ifndef SW_HIDE
#define SW_HIDE 0
// The guard tests SW_HIDE alone, so a header that defines it earlier must supply SW_SHOWNORMAL,
// SW_NORMAL and SW_SHOW as well.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#endif
#define SW_SHOWNA 8
// The SWP_NO flags switch parts of SetWindowPos off: with flags 0 the position, size and z-order
// arguments all count. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER leaves all three as they are.
#define SWP_NOSIZE 0x1u
#define SWP_NOMOVE 0x2u
#define SWP_NOZORDER 0x4u
#define SWP_NOREDRAW 0x8u
#define SWP_NOACTIVATE 0x10u
#define SWP_SHOWWINDOW 0x40u
#define SWP_HIDEWINDOW 0x80u
#define RDW_INVALIDATE 0x1u
#define RDW_ERASE 0x4u
#define RDW_UPDATENOW 0x100u
#define RDW_ALLCHILDREN 0x80u
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_HWNDNEXT 2
// Negative indexes name built-in window fields. Indexes from 0 up address extra bytes of the
// class, which is why DWLP_MSGRESULT can be 0.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define MONITOR_DEFAULTTONEAREST 2
#define PM_NOREMOVE 0x0u
#define PM_REMOVE 0x1u

// Keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

// Resources, images, cursors
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0u
#define LR_DEFAULTSIZE 0x40u
#define LR_SHARED 0x8000u
// The same number as IDI_APPLICATION. The loading function tells them apart: LoadCursorW looks
// among cursors, LoadIconW among icons.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

// Menus
#define MF_STRING 0x0u
#define MF_GRAYED 0x1u
#define MF_DISABLED 0x2u
#define MF_CHECKED 0x8u
#define MF_POPUP 0x10u
#define MF_SEPARATOR 0x800u
// Zero, like MF_STRING, so it cannot be tested as a bit; it holds when MF_BYPOSITION is absent.
#define MF_BYCOMMAND 0x0u
#define MF_BYPOSITION 0x400u
#define TPM_LEFTALIGN 0x0u
#define TPM_LEFTBUTTON 0x0u
#define TPM_RIGHTBUTTON 0x2u
#define TPM_RETURNCMD 0x100u
#define TPM_NONOTIFY 0x80u

// Comes first in each notification structure below, so a WM_NOTIFY handler can read lParam as an
// NMHDR pointer, look at code and then cast to the full type. Keep it the first member.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

// The mask names the fields that count, by LVIF_ bits. A field that is filled in without its bit
// is ignored, so set both.
struct LVITEMW {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  // Selects the bits of state that count. To deselect an item, put LVIS_SELECTED here and leave
  // state 0; with both 0 nothing changes.
  UINT stateMask = 0;
  LPWSTR pszText = nullptr;
  // Size of the pszText buffer in characters, needed when text is read back; the caller provides
  // the buffer.
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};
using LVITEM = LVITEMW;

struct LVCOLUMNW {
  UINT mask = 0;
  int fmt = 0;
  int cx = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
using LVCOLUMN = LVCOLUMNW;

// Mouse tracking: TME_LEAVE asks for one WM_MOUSELEAVE when the mouse next leaves the window.
#define TME_HOVER 0x1u
#define TME_LEAVE 0x2u
#define TME_CANCEL 0x80000000u
#define HOVER_DEFAULT 0xFFFFFFFFu
struct TRACKMOUSEEVENT {
  // Taking sizeof here is allowed because the type counts as complete inside a default member
  // initializer.
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

// Files dropped on a window that accepts them (WS_EX_ACCEPTFILES): the handle of WM_DROPFILES.
struct Drop_Files_Record;
using HDROP = Drop_Files_Record*;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  // Comparing the two states shows the change: LVIS_SELECTED in uNewState but not in uOldState
  // means the item has just been selected.
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};
using NM_LISTVIEW = NMLISTVIEW;
using LPNMLISTVIEW = NMLISTVIEW*;

// Repeats the fields of NMLISTVIEW in the same order and adds uKeyFlags. Keep the two in step,
// since handlers may read either notification through the shorter type.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// The caller fills in pt and the hit test fills in the rest; iItem stays -1 when no item is hit.
struct LVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  RECT rc;
  std::uintptr_t dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};
// Starts with NMCUSTOMDRAW, which itself starts with NMHDR, so one pointer serves as all three
// types.
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  // Zero is black as a COLORREF, and clrTextBk starts at zero too. The sender has to set both
  // before notifying, or a handler that changes neither leaves black on black.
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iSubItem = 0;
};

struct TCITEMW {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  // Starts at -1 for no image, unlike LVITEMW::iImage, which starts at 0, a valid image index.
  int iImage = -1;
  LPARAM lParam = 0;
};
using TCITEM = TCITEMW;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  // Unsigned, so the -1 that Windows sends for an empty list or combo box appears as 0xFFFFFFFF.
  // Check for it before using the value as an index.
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  std::uintptr_t itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Holds no window handle, so the handler has to find the control by CtlID. It answers by writing
// the size into this structure.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// The handler answers with its return value: negative, zero or positive as item 1 sorts before,
// with or after item 2.
struct COMPAREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = nullptr;
  UINT itemID1 = 0;
  std::uintptr_t itemData1 = 0;
  UINT itemID2 = 0;
  std::uintptr_t itemData2 = 0;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

// BeginPaint fills this in, and the same structure goes back to EndPaint.
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

// The caller sets cbSize; GetMonitorInfoW refuses the structure without it.
struct MONITORINFO {
  // Starts at 0, whereas TRACKMOUSEEVENT and TOOLINFOW fill in their own size, so a default-made
  // MONITORINFO is not ready for use.
  DWORD cbSize = 0;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

struct TOOLINFOW {
  UINT cbSize = sizeof(TOOLINFOW);
  UINT uFlags = 0;
  HWND hwnd = nullptr;
  UINT_PTR uId = 0;
  RECT rect;
  HINSTANCE hinst = nullptr;
  LPWSTR lpszText = nullptr;
  LPARAM lParam = 0;
};

// Windows
ATOM RegisterClassW_Proc(LPCWSTR className, WNDPROC proc);
// idOrMenu has two uses: for a WS_CHILD window it carries the control id cast to HMENU, otherwise
// a menu.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU idOrMenu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled and reports only whether it was queued. What lParam points
// to must still exist when the message is dispatched, so a local buffer suits SendMessageW but not
// this.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Used for subclassing: SetWindowLongPtrW with GWLP_WNDPROC returns the previous procedure, and
// the new one passes on what it does not handle through this call.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// Maps to the pointer-wide form, so the result is a LONG_PTR and storing it in a LONG can cut it.
// As a macro it also renames any other function called GetWindowLongW.
#define GetWindowLongW GetWindowLongPtrW
#define SetWindowLongW SetWindowLongPtrW
int GetClassNameW(HWND window, LPWSTR name, int size);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// size counts the terminating null, but GetWindowTextLengthW does not: a text of 3 characters
// needs a buffer of 4.
int GetWindowTextW(HWND window, LPWSTR text, int size);
int GetWindowTextLengthW(HWND window);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size);
// The ANSI forms of multibyte programs: texts in the system's code page. GetWindowTextA writes at most size
// bytes with the null and cuts at a whole character.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// Returns one of three BST_ states, so a nonzero result can also mean BST_INDETERMINATE; compare
// with BST_CHECKED.
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL GetWindowRect(HWND window, RECT* rect);
// Client coordinates start at 0,0, so right and bottom are the width and height. GetWindowRect
// answers in screen coordinates; convert before mixing the two.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// A RECT can be converted as two points with count 2, since its four numbers lie in the order of
// two POINTs.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT point);

// Painting
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Each DC from here goes back through ReleaseDC, while one from BeginPaint goes back through
// EndPaint.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Input
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
BOOL GetCursorPos(POINT* point);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// Index 0xFFFFFFFF: the number of files; a null buffer: the length of name `index`; else the characters copied.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// Ends the life of the handle, so call it after the last DragQueryFileW.
void DragFinish(HDROP drop);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The top bit means the key is down, which makes the short negative; the low bit is the toggle
// state. Test for less than zero, because a nonzero result may be the toggle alone.
short GetKeyState(int key);
short GetAsyncKeyState(int key);
int GetSystemMetrics(int index);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);

// Resources
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// The type argument decides what the returned HANDLE is, so cast it to match: IMAGE_ICON to HICON,
// IMAGE_BITMAP to HBITMAP.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);

// Dialogs
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EndDialog(HWND dialog, std::intptr_t result);
// Converts in place from dialog units to pixels, so a second call on the same rectangle would
// scale it again.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Call it before TranslateMessage and DispatchMessageW. A nonzero result means the message has
// been dealt with, and passing it on would handle it twice.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

// Menus
HMENU CreatePopupMenu();
// With MF_POPUP the id argument carries the submenu's handle instead of a command, which is why it
// is as wide as a pointer.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
BOOL DestroyMenu(HMENU menu);
// With TPM_RETURNCMD the result is the chosen command id, or 0 when nothing was chosen, so keep it
// as a number and do not compare it with TRUE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);
