// The pull-down menu "K-批打印" in the host's menu bar and the partial menu file GKBP.mns: two forms of one
// layout, both showing each command's alias beside its label.
#pragma once

#include "mfc/cstring.h"

struct IGcadApplication;
struct IGcadMenuGroup;
struct IGcadPopupMenu;

// The pop-up's name; an existing pop-up is one whose name begins with it.
inline constexpr const wchar_t* kMenu_Popup_Name = L"K-批打印";
// The menu group the partial menu file defines.
inline constexpr const wchar_t* kMenu_Group_Name = L"KBatchPlot";

// Makes sure the pop-up is in the menu bar; with reload its items are rebuilt even when it is there.
void Build_Menu(bool reload);
// After the host's "Kovrin" command: the menu hint when the pop-up shows, else the menu file is loaded.
void Hint_Or_Reload_Menu();
// Writes the partial menu file of the data folder whole and returns its path (also when writing failed,
// which the user is told).
CString Write_Menu_File();

// The alias of the first entry of the command number in the settings' alias list, or empty.
CString Get_Command_Alias(int number);
// One item line of the menu file: "PREFIX_N   [label--alias]command", without its line break.
CString Make_Menu_Item_Label(const CString& prefix, int number, const CString& label, const CString& command);

// The host's automation objects; each result carries one reference that the caller releases.
IGcadApplication* Get_Host_Application();
// The host's own menu group ("ACAD", "GCAD" or "ZWCAD" without case), else the first group, else none.
IGcadMenuGroup* Find_Host_Menu_Group();
// The menu bar's pop-up named "K-批打印..." or none; count is always the menu bar's number of entries.
IGcadPopupMenu* Find_Menu_Popup(long& count);
// The host group's pop-up named "K-批打印...", made when it has none.
IGcadPopupMenu* Insert_Menu_Popup();

// The layout written into one pop-up of the host.
class Menu_Popup {
 public:
  explicit Menu_Popup(IGcadPopupMenu* menu) : menu_(menu) {}
  // Adds the entries of the top pop-up, each submenu at its place and filled the same way.
  void Fill();
  // Item text: the label, or "label--alias"; the macro runs the command.
  void Add_Item(int position, int number, const CString& label, const CString& macro);
  void Add_Separator(int position);
  // Deletes every entry from the top, each submenu's entries first; stops at an entry it cannot fetch.
  void Remove_Items();
  void Clear();

 private:
  IGcadPopupMenu* menu_;  // borrowed
};
