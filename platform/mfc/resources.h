// Resources of a module: dialog templates, menus, string tables, icons, bitmaps and cursors, read from the
// resource scripts (DIALOGEX syntax) that the build embeds in the module.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mfc/winuser.h"

namespace ui {

struct Dialog_Item {
  std::wstring window_class;  // "Button", "Static", "Edit", "ComboBox", "ListBox", "SysListView32", ...
  std::wstring text;
  int id = -1;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  DWORD ex_style = 0;
};

struct Dialog_Template {
  int id = 0;
  std::wstring caption;
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int point_size = 9;
  std::wstring face = L"宋体";
  int weight = FW_NORMAL;
  std::vector<Dialog_Item> items;
};

struct Menu_Entry {
  std::wstring text;
  UINT id = 0;
  UINT flags = 0;
  std::vector<Menu_Entry> popup;  // for MF_POPUP entries
};

struct Module_Resources {
  std::string host_file;  // the module file that holds them
  std::map<int, Dialog_Template> dialogs;
  std::map<int, std::vector<Menu_Entry>> menus;
  std::map<int, std::wstring> strings;
  std::map<int, std::vector<unsigned char>> icons, bitmaps, cursors;
};

// A file that a resource script names (ICON, BITMAP, CURSOR), embedded beside it.
struct Resource_File {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// Called by the generated source of each module; anchor is any address inside that module.
bool Register_Resource_Script(const void* anchor, const char* script, std::size_t size, const Resource_File* files,
                              std::size_t count);

// Parses one script; errors name the line. Files are looked up by the name written in the script.
bool Parse_Resource_Script(const std::string& script, const Resource_File* files, std::size_t count,
                           Module_Resources& out, std::wstring& error);

// The resources of a module handle (null: the main program); none when the module has no scripts.
const Module_Resources* Resources_Of(HINSTANCE module);
// A template searched in the current resource module first, then in the extension modules' chain.
const Dialog_Template* Find_Dialog(HINSTANCE preferred, int id);

// Pixels of the dialog units of a template's font: x = du * base_x / 4, y = du * base_y / 8.
struct Dialog_Units {
  int base_x = 6;
  int base_y = 12;
};
Dialog_Units Units_Of(const Dialog_Template& t);

// The extension modules whose resources dialogs also search (MFC's resource chain).
void Chain_Add(HINSTANCE module);
void Chain_Remove(HINSTANCE module);

}  // namespace ui
