/*
 * Turns the text of a partial menu file into a Menu_Source tree of pop-ups, entries and submenus.
 * Read_Menu_File loads the bytes, widens them from the ANSI code page and hands the text to
 * Parse_Menu_File, which makes one pass over the lines. The parser tracks the open pop-up and a
 * stack of entry lists, and the list on top receives the next entry. A parse that fails leaves in
 * the result what was read up to that point, so callers use the result only after true.
 */
#include "gcad/menus/menu_files.h"

#include <cwctype>
#include <fstream>
#include <iterator>

#include "gcad/db/gcdb_groups_rb.h"
#include "win/code_page.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring::npos) return L"";
  const std::size_t last = text.find_last_not_of(L" \t\r");
  return text.substr(first, last - first + 1);
}

bool Starts_With(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool Parse_Menu_File(const std::wstring& text, Menu_Source& out, std::wstring& error) {
  out = Menu_Source();
  Menu_Source_Popup* popup = nullptr;  // the open ***POP section, titled or not
  bool titled = false;
  // The pointers stay valid because entries are added only to the last list, so a parent list
  // cannot grow and move its children while a submenu is open. The stack is cleared before another
  // pop-up is added.
  std::vector<std::vector<Menu_Source_Item>*> levels;  // the pop-up's entries, then each open submenu's
  int number = 0;
  std::size_t start = 0;
  auto fail = [&](const std::wstring& why) {
    error = L"line " + std::to_wstring(number) + L": " + why;
    return false;
  };
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring raw = text.substr(start, end - start);
    // The macro is cut from the raw line, so a carriage return left here would be typed with it.
    if (!raw.empty() && raw.back() == L'\r') raw.pop_back();
    const std::wstring line = Trim(raw);
    start = end + 1;
    ++number;
    if (line.empty() || Starts_With(line, L"//")) continue;
    if (Starts_With(line, L"***")) {
      if (popup != nullptr && !titled) return fail(L"the pop-up has no [name]");
      // Section keywords match in either case, while the group name is taken from the original
      // line and keeps its spelling.
      const std::wstring section = gcdbUpper(line);
      popup = nullptr;
      levels.clear();
      if (Starts_With(section, L"***MENUGROUP")) {
        const std::size_t eq = line.find(L'=');
        out.group = eq == std::wstring::npos ? L"" : Trim(line.substr(eq + 1));
        if (out.group.empty()) return fail(L"***MENUGROUP names no group");
      } else if (Starts_With(section, L"***POP")) {
        out.popups.emplace_back();
        popup = &out.popups.back();
        titled = false;
        levels.push_back(&popup->items);
      }
      continue;
    }
    if (popup == nullptr || Starts_With(line, L"**")) continue;  // other sections, and pop-up aliases
    // A macro keeps its trailing blanks: each one is an Enter.
    const std::size_t open = raw.find(L'[');
    if (open == std::wstring::npos) return fail(L"an entry without [label]");
    // The first "]" closes the label, so a macro may hold brackets itself. "ID_A [Plot]^C^Cplot "
    // gives the label "Plot" and the macro "^C^Cplot " with its blank.
    const std::size_t close = raw.find(L']', open + 1);
    if (close == std::wstring::npos) return fail(L"the [label] is not closed");
    std::wstring label = raw.substr(open + 1, close - open - 1);
    const std::wstring macro = raw.substr(close + 1);
    if (!titled) {
      popup->name = label;
      titled = true;
      continue;
    }
    Menu_Source_Item item;
    item.macro = macro;
    if (label == L"--") {
      item.type = gcMenuSeparator;
      item.macro.clear();
      levels.back()->push_back(std::move(item));
      continue;
    }
    if (Starts_With(label, L"->")) {
      item.type = gcMenuSubMenu;
      item.label = label.substr(2);
      item.macro.clear();
      levels.back()->push_back(std::move(item));
      // The address is taken after the entry is in its list, since the local item has been moved
      // from.
      levels.push_back(&levels.back()->back().children);
      continue;
    }
    int closing = 0;
    // Each "<-" closes one level: "<-<-Last" puts "Last" in the innermost submenu and then closes
    // two.
    while (Starts_With(label, L"<-")) {
      label.erase(0, 2);
      ++closing;
    }
    item.label = label;
    levels.back()->push_back(std::move(item));
    // The pop-up's own list is never popped, so surplus "<-" marks have no effect.
    for (; closing > 0 && levels.size() > 1; --closing) levels.pop_back();
  }
  // The last pop-up has no following section to trigger this check, so it is made again here.
  if (popup != nullptr && !titled) return fail(L"the pop-up has no [name]");
  if (out.group.empty()) {
    number = 0;
    error = L"no ***MENUGROUP";
    return false;
  }
  return true;
}

bool Read_Menu_File(const std::wstring& path, Menu_Source& out, std::wstring& error) {
  std::ifstream file(win::To_Host_Path(path), std::ios::binary);
  std::string bytes;
  if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // An empty file opens normally and fails later in the parser for want of a group. When the file
  // cannot be opened, the caller's result is left untouched.
  if (!file.is_open() || file.bad()) {
    error = L"无法打开自定义文件 \"" + path + L"\"。";
    return false;
  }
  std::wstring why;
  if (!Parse_Menu_File(win::Ansi_To_Wide(bytes), out, why)) {
    error = L"自定义文件 \"" + path + L"\" 有误: " + why;
    return false;
  }
  return true;
}

}  // namespace gcad_host
