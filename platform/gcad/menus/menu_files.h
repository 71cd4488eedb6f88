// Partial menu files (.mns): a menu group and its pop-up menus, as the host reads them.
#pragma once

#include <string>
#include <vector>

#include "gcad/menus/gcad_automation.h"

namespace gcad_host {

struct Menu_Source_Item {
  GcMenuItemType type = gcMenuItem;
  std::wstring label;  // without the "->" and "<-" marks
  std::wstring macro;
  std::vector<Menu_Source_Item> children;  // a submenu's entries
};

struct Menu_Source_Popup {
  std::wstring name;
  std::vector<Menu_Source_Item> items;
};

// What a customization source defines: the group's name and its pop-ups in order.
struct Menu_Source {
  std::wstring group;
  std::vector<Menu_Source_Popup> popups;
};

// Reads the text of a menu file: "***MENUGROUP=name"; each "***POPn" section is one pop-up whose first
// labelled line gives its name; later lines "ID   [label]macro" are items, "[--]" separators, a label
// beginning "->" opens a submenu and one beginning "<-" is the last entry of the open submenu. Other
// sections are skipped. False with a message naming the line when the file cannot be a menu.
bool Parse_Menu_File(const std::wstring& text, Menu_Source& out, std::wstring& error);

// Reads a file in the system's ANSI code page and parses it; false with the host's message.
bool Read_Menu_File(const std::wstring& path, Menu_Source& out, std::wstring& error);

}  // namespace gcad_host
