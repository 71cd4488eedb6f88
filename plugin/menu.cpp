/*
 * Turns one static layout of numbered commands into two forms: live pop-up items made through the
 * host's automation interface, and the text lines of a partial menu file. Both walk the same
 * tables recursively and take aliases from G_BPlot_Cfg, so the settings must be loaded first for
 * aliases to show. Build_Menu looks for the pop-up in the menu bar, else takes or makes it in the
 * host's menu group, fills it and only then inserts it. An automation object that cannot be
 * reached ends the work without a message.
 */
#include "plugin/menu.h"

#include <algorithm>
#include <functional>
#include <span>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/text_tokens.h"
#include "foundations/drawing_helper.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/documents.h"
#include "gcad/menus/gcad_automation.h"

namespace {

// One entry of the layout: a command item, a separator (no label) or a submenu (its entries).
struct Menu_Entry {
  // Becomes the N of KV_BatchPlot_N; separators and submenu heads hold 0, which is never turned
  // into a command.
  int number = 0;
  const wchar_t* label = nullptr;
  // Only views a table, so that table must be defined above the one that refers to it and must
  // outlive it.
  std::span<const Menu_Entry> submenu = {};
  bool Is_Separator() const { return label == nullptr; }
  bool Is_Submenu() const { return !submenu.empty(); }
};

constexpr Menu_Entry kSeparator{};

constexpr Menu_Entry kOther_Settings[] = {
    {9, L"快捷命令设置"}, kSeparator, {3, L"图框信息库管理"}, kSeparator, {6, L"签名库管理"}, kSeparator,
    {13, L"印章库管理"},  kSeparator, {12, L"卸载"},
};

constexpr Menu_Entry kTools[] = {
    {7, L"签名插入"},
    {8, L"签名授权"},
    kSeparator,
    {17, L"生成外框"},
    {22, L"插入图框"},
    kSeparator,
    {15, L"刷字符内容"},
    {19, L"刷图块属性"},
    kSeparator,
    {20, L"当前图形的字体文件检查"},
    {21, L"当前图形的字体文件导出"},
    kSeparator,
    {18, L"真彩色-->索引色"},
};

// An entry's index here is its position in the pop-up, with separators counted: command 14 stands
// at index 9. The number picks the command, so entries may be moved freely but not renumbered.
constexpr Menu_Entry kTop[] = {
    {1, L"单张打印到文件"},
    kSeparator,
    {2, L"批打到文件(通用型)"},
    kSeparator,
    {4, L"批打到文件(图框型)"},
    kSeparator,
    {5, L"批打到纸张(新版)"},
    {16, L"批打到纸张(旧版)"},
    kSeparator,
    {14, L"打印设置"},
    {0, L"其余设置", kOther_Settings},
    kSeparator,
    {0, L"辅助功能", kTools},
    kSeparator,
    {10, L"帮助..."},
    kSeparator,
    {11, L"关于..."},
};

// Item texts are formatted into 200 characters.
constexpr int kItem_Text_Limit = 199;
constexpr const wchar_t* kFile_Item_Prefix = L"ID_KBatchPlot1";
constexpr const wchar_t* kHost_Group_Names[] = {L"ACAD", L"GCAD", L"ZWCAD"};

// A string handed to an automation call, freed afterwards.
class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(text_); }
  // A copy would free the same string twice.
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  // Only lends the string. A temporary lives to the end of the full expression, so the automation
  // call has returned before the string is freed.
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// A VT_I4 variant owns no memory, so callers can pass it as a temporary without clearing it.
VARIANT Position(long position) {
  VARIANT at;
  VariantInit(&at);
  at.vt = VT_I4;
  at.lVal = static_cast<LONG>(position);
  return at;
}

// Takes over the string: it is copied and freed here, so the caller must not touch it again. Null
// gives an empty text.
CString Take_String(BSTR text) {
  CString out = text != nullptr ? text : L"";
  SysFreeString(text);
  return out;
}

// A failed read gives an empty name, which cannot match the plug-in's prefix.
CString Popup_Name(IGcadPopupMenu* menu) {
  BSTR name = nullptr;
  return SUCCEEDED(menu->get_Name(&name)) ? Take_String(name) : CString();
}

bool Is_Plugin_Popup(IGcadPopupMenu* menu) { return Popup_Name(menu).Find(kMenu_Popup_Name) == 0; }

// The trailing space acts as Enter in a menu macro: number 7 gives "KV_BatchPlot_7 ", which starts
// without a further key press.
CString Menu_Macro(int number) {
  CString macro;
  macro.Format(L"KV_BatchPlot_%d ", number);
  return macro;
}

// Positions start again from 0 in each submenu, because the recursion runs over that submenu's own
// table.
void Fill_Popup(Menu_Popup& popup, IGcadPopupMenu* menu, std::span<const Menu_Entry> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Menu_Entry& entry = entries[i];
    const int position = static_cast<int>(i);
    if (entry.Is_Separator()) {
      popup.Add_Separator(position);
    } else if (entry.Is_Submenu()) {
      CComPtr<IGcadPopupMenu> submenu;
      // Without a submenu object there is nothing to fill, so the entry is skipped with its whole
      // branch and the rest of the layout still goes in.
      if (FAILED(menu->AddSubMenu(Position(position), Bstr(entry.label), &submenu)) || submenu == nullptr) continue;
      Menu_Popup inner(submenu);
      Fill_Popup(inner, submenu, entry.submenu);
    } else {
      popup.Add_Item(position, entry.number, entry.label, Menu_Macro(entry.number));
    }
  }
}

// The menu file's lines for a list of entries; a submenu's head is "->label" and its last entry "<-label".
void Write_File_Entries(const std::function<void(const CString&)>& line, std::span<const Menu_Entry> entries,
                        bool in_submenu) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Menu_Entry& entry = entries[i];
    if (entry.Is_Separator()) {
      line(L"[--]");
      continue;
    }
    if (entry.Is_Submenu()) {
      // The head runs nothing itself, hence the number 0 and the empty command.
      line(Make_Menu_Item_Label(kFile_Item_Prefix, 0, CString(L"->") + entry.label, L""));
      Write_File_Entries(line, entry.submenu, true);
      continue;
    }
    CString label = entry.label;
    // The mark closes the submenu, so a submenu table must end in a plain item: separators and
    // nested heads leave the loop body earlier and would never write it. Without an alias, command
    // 12 gives "ID_KBatchPlot1_12   [<-卸载]KV_BatchPlot_12".
    if (in_submenu && i + 1 == entries.size()) label = L"<-" + label;
    CString command;
    command.Format(L"KV_BatchPlot_%d", entry.number);
    line(Make_Menu_Item_Label(kFile_Item_Prefix, entry.number, label, command));
  }
}

}  // namespace

// Numbers and names are parallel lists matched by index. The size test covers a names list that is
// too short: with numbers 1, 2, 7 and two names, number 7 is found at index 2 and gives an empty
// alias.
CString Get_Command_Alias(int number) {
  const auto& numbers = G_BPlot_Cfg.Alias_Numbers;
  const auto& names = G_BPlot_Cfg.Alias_Names;
  const auto first = std::find(numbers.begin(), numbers.end(), number);
  const auto index = static_cast<std::size_t>(first - numbers.begin());
  return first != numbers.end() && index < names.size() ? names[index] : CString();
}

// With the alias DY, number 14 and label 打印设置 give "ID_KBatchPlot1_14
// [打印设置--DY]KV_BatchPlot_14"; with no alias the two dashes are left out as well.
CString Make_Menu_Item_Label(const CString& prefix, int number, const CString& label, const CString& command) {
  CString line;
  line.Format(L"%s_%d   [", prefix.GetString(), number);
  line += label;
  const CString alias = Get_Command_Alias(number);
  if (!alias.IsEmpty()) line += L"--" + alias;
  line += L"]";
  line += command;
  return line;
}

IGcadApplication* Get_Host_Application() {
  CComPtr<IDispatch> dispatch;
  // Attach takes over the reference obtained here without adding one, so the local pointer
  // releases it on every return. QueryInterface adds the separate reference that goes to the
  // caller.
  dispatch.Attach(GcadGetIDispatch(true));
  if (dispatch == nullptr) return nullptr;
  IGcadApplication* application = nullptr;
  if (FAILED(dispatch->QueryInterface(IID_IGcadApplication, reinterpret_cast<void**>(&application)))) return nullptr;
  return application;
}

IGcadMenuGroup* Find_Host_Menu_Group() {
  CComPtr<IGcadApplication> application;
  application.Attach(Get_Host_Application());
  if (application == nullptr) return nullptr;
  CComPtr<IGcadMenuGroups> groups;
  if (FAILED(application->get_MenuGroups(&groups)) || groups == nullptr) return nullptr;
  // Kept as the fallback; if this fetch fails it stays null, and the final Detach then returns
  // null.
  CComPtr<IGcadMenuGroup> first;
  (void)groups->Item(Position(0), &first);
  LONG count = 0;
  (void)groups->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    // Declared inside the loop so that each group is released before the next fetch, which needs
    // an empty smart pointer to write into.
    CComPtr<IGcadMenuGroup> group;
    if (FAILED(groups->Item(Position(i), &group)) || group == nullptr) continue;
    BSTR name = nullptr;
    const CString text = SUCCEEDED(group->get_Name(&name)) ? Take_String(name) : CString();
    // The order of the host's groups decides, not the order of the names: the first group that
    // matches any of them wins.
    for (const wchar_t* host : kHost_Group_Names)
      if (text.CompareNoCase(host) == 0) return group.Detach();
  }
  return first.Detach();
}

IGcadPopupMenu* Find_Menu_Popup(long& count) {
  count = 0;
  CComPtr<IGcadApplication> application;
  application.Attach(Get_Host_Application());
  if (application == nullptr) return nullptr;
  CComPtr<IGcadMenuBar> bar;
  if (FAILED(application->get_MenuBar(&bar)) || bar == nullptr) return nullptr;
  LONG entries = 0;
  (void)bar->get_Count(&entries);
  // Set before the search, so that a miss still tells Build_Menu where the bar ends.
  count = entries;
  for (LONG i = 0; i < entries; ++i) {
    CComPtr<IGcadPopupMenu> menu;
    if (SUCCEEDED(bar->Item(Position(i), &menu)) && menu != nullptr && Is_Plugin_Popup(menu)) return menu.Detach();
  }
  return nullptr;
}

IGcadPopupMenu* Insert_Menu_Popup() {
  CComPtr<IGcadMenuGroup> group;
  group.Attach(Find_Host_Menu_Group());
  if (group == nullptr) return nullptr;
  CComPtr<IGcadPopupMenus> menus;
  if (FAILED(group->get_Menus(&menus)) || menus == nullptr) return nullptr;
  LONG count = 0;
  (void)menus->get_Count(&count);
  // A pop-up can exist in the group without being in the menu bar. Reusing it avoids a second one
  // of the same name.
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IGcadPopupMenu> menu;
    if (SUCCEEDED(menus->Item(Position(i), &menu)) && menu != nullptr && Is_Plugin_Popup(menu)) return menu.Detach();
  }
  CComPtr<IGcadPopupMenu> made;
  if (FAILED(menus->Add(Bstr(kMenu_Popup_Name), &made))) return nullptr;
  return made.Detach();
}

void Menu_Popup::Fill() { Fill_Popup(*this, menu_, kTop); }

void Menu_Popup::Add_Item(int position, int number, const CString& label, const CString& macro) {
  CString text = label;
  const CString alias = Get_Command_Alias(number);
  if (!alias.IsEmpty()) text += L"--" + alias;
  // The cut keeps the left part, so an overlong text loses the end of its alias first.
  if (text.GetLength() > kItem_Text_Limit) text = text.Left(kItem_Text_Limit);
  CComPtr<IGcadPopupMenuItem> item;
  (void)menu_->AddMenuItem(Position(position), Bstr(text), Bstr(macro), &item);
}

void Menu_Popup::Add_Separator(int position) {
  CComPtr<IGcadPopupMenuItem> item;
  (void)menu_->AddSeparator(Position(position), &item);
}

// Deleting moves the remaining entries up, so position 0 is taken each time and the count is read
// again.
void Menu_Popup::Remove_Items() {
  for (;;) {
    LONG count = 0;
    if (FAILED(menu_->get_Count(&count)) || count <= 0) return;
    CComPtr<IGcadPopupMenuItem> item;
    if (FAILED(menu_->Item(Position(0), &item)) || item == nullptr) return;
    // The preset makes an entry whose type cannot be read count as a plain item, which is deleted
    // without looking for a submenu.
    GcMenuItemType type = gcMenuItem;
    if (SUCCEEDED(item->get_Type(&type)) && type == gcMenuSubMenu) {
      CComPtr<IGcadPopupMenu> submenu;
      if (SUCCEEDED(item->get_SubMenu(&submenu)) && submenu != nullptr) Menu_Popup(submenu).Remove_Items();
    }
    // An entry that stays would be fetched again for ever.
    if (FAILED(item->Delete())) return;
  }
}

// Leaves the pop-up filled, not empty. The old entries must go first, or they would stand beside
// the new ones.
void Menu_Popup::Clear() {
  Remove_Items();
  Fill();
}

void Build_Menu(bool reload) {
  // A one-time request to switch the host's menu bar on; it is met even when the pop-up is already
  // there and nothing else is done.
  if (G_BPlot_Cfg.Menubar_Pending) {
    (void)G_Drawing_Helper.Set_Int_Var(L"MENUBAR", 1);
    G_BPlot_Cfg.Menubar_Pending = 0;
  }
  long count = 0;
  CComPtr<IGcadPopupMenu> popup;
  popup.Attach(Find_Menu_Popup(count));
  // An existing pop-up keeps its old texts here, so changed aliases appear only after a call with
  // reload true.
  if (popup != nullptr && !reload) return;
  // Recorded now because popup is about to be filled in either case, and only a pop-up missing
  // from the bar may be inserted below.
  const bool inserted = popup == nullptr;
  if (inserted) {
    popup.Attach(Insert_Menu_Popup());
    if (popup == nullptr) return;
  }
  Menu_Popup(popup).Clear();
  // Positions count from 0, so the number of entries is the place after the last: with 12 entries
  // the pop-up goes to position 12.
  if (inserted) (void)popup->InsertInMenuBar(Position(count));
}

void Hint_Or_Reload_Menu() {
  G_BPlot_Cfg.Menubar_Pending = 1;
  Build_Menu(false);
  long count = 0;
  CComPtr<IGcadPopupMenu> popup;
  // Build_Menu reports no result, so the bar is searched again to see whether the pop-up is there.
  popup.Attach(Find_Menu_Popup(count));
  if (popup != nullptr) {
    gcutPrintf(L"\n******* 若K-批打印菜单仍未显示，可输入kovrin_load命令调出菜单 *******");
    return;
  }
  GcApDocManager* documents = gcDocManagerPtr();
  // The text is queued for the command line and its newline enters it. With no current document
  // nothing is sent.
  if (GcApDocument* document = documents->curDocument())
    (void)documents->sendStringToExecute(document, L"Kovrin_Load\n", true, false, false);
}

CString Write_Menu_File() {
  CString path;
  path.Format(L"%s\\GKBP.mns", G_Data_Folder.GetString());
  Text_Writer writer;
  writer.Open(path);
  Token_Writer& out = writer.Stream();
  // Holds the stream by reference, so it may be called only until the writer is closed below.
  const auto line = [&out](const CString& text) {
    Write_Ansi_String(out, text);
    Write_Ansi_Chars(out, L"\n");
  };
  line(CString(L"***MENUGROUP=") + kMenu_Group_Name);
  line(L"");
  line(L"***POP1");
  line(L"**KBatchPlot1");
  // The first item under a POP section is the title shown in the menu bar, so this line must come
  // before the entries.
  line(CString(kFile_Item_Prefix) + L"   [" + kMenu_Popup_Name + L"]");
  Write_File_Entries(line, kTop, false);
  // The user hears of a failed write; the host is asked to load the path all the same.
  (void)writer.Close_And_Check(true);
  return path;
}
