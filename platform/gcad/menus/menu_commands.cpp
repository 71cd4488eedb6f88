// The host's menu commands, the workspace switch, and the scripted user's menu bar.
#include <cstdlib>
#include <cwchar>

#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/file_dialogs.h"
#include "gcad/ed/setvar_command.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/menus/host_menus.h"
#include "win/file_dialogs.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace gcad_host {
namespace {

constexpr const wchar_t* kHostGroup = L"GCAD_HOST";
// Reset_Menus does not touch this name, so a fresh set of menus keeps the workspace set last.
std::wstring g_workspace = L"二维草图与注释";

// The same message serves both steps. Read_Menu_File fills it when the file cannot be read or
// parsed, and Add_Menu_Group fills it on success as well as for a duplicate group, so the write
// below has a text on each path.
void Menu_Load_Command() {
  std::wstring path;
  if (!Ask_Command_File(L"选择自定义文件", L"mns;mnu;cuix", L"输入要加载的自定义文件名: ", path)) return;
  Menu_Source source;
  std::wstring message;
  if (Read_Menu_File(path, source, message)) (void)Add_Menu_Group(source, message);
  win::Transcript_Write(message + L"\n");
}

// A cancelled or empty answer ends the command silently. Otherwise Remove_Menu_Group sets the
// message whether it succeeds or not, which is why its result can be dropped.
void Menu_Unload_Command() {
  auto typed = Read_Prompt_Answer(L"输入要卸载的自定义组名: ");
  if (!typed || typed->empty()) return;
  std::wstring message;
  (void)Remove_Menu_Group(*typed, message);
  win::Transcript_Write(message + L"\n");
}

// The options dialog, the customization editor and the menu chooser: a user closes them unchanged here.
void Opens_Nothing() {}

// The variable's name typed as a command asks for its new value.
void Menu_Bar_Command() { Prompt_New_Value(L"MENUBAR"); }

// MENUBAR is kept with the user's profile, as the host keeps it between sessions.
std::wstring Profile_Key() { return std::wstring(Product_Root_Key()) + L"\\Profiles\\<<Unnamed Profile>>\\General"; }

// True here means that the line was a menu action, not that it worked. The failure itself is
// reported through Script_Fail.
bool Fail_Action(const win::Script_Line& line, const std::wstring& why) {
  win::Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.text + L": " + why);
  return true;
}

}  // namespace

// "^C^Cline;" becomes ESC, ESC, "line" and one Enter, while "line" gains its Enter at the end. An
// empty macro types a single Enter.
std::wstring Macro_Input(const std::wstring& macro) {
  std::wstring typed;
  for (std::size_t i = 0; i < macro.size(); ++i) {
    // A "^" before another character, or as the last one, is typed as it stands. The length test
    // comes before the look at the next character.
    if (macro[i] == L'^' && i + 1 < macro.size() && (macro[i + 1] == L'C' || macro[i + 1] == L'c')) {
      typed += L'\x1B';
      ++i;
    } else if (macro[i] == L' ' || macro[i] == L';') {
      typed += L'\n';
    } else {
      typed += macro[i];
    }
  }
  // A macro already ending in a blank or ";" gets no second Enter, which could repeat a command or
  // accept a default.
  if (typed.empty() || typed.back() != L'\n') typed += L'\n';
  return typed;
}

void Register_Menu_Commands() {
  GcEdCommandStack* stack = gcedRegCmds();
  (void)stack->addCommand(kHostGroup, L"MENULOAD", L"MENULOAD", GCRX_CMD_MODAL, Menu_Load_Command);
  (void)stack->addCommand(kHostGroup, L"MENUUNLOAD", L"MENUUNLOAD", GCRX_CMD_MODAL, Menu_Unload_Command);
  (void)stack->addCommand(kHostGroup, L"MENUBAR", L"MENUBAR", GCRX_CMD_MODAL, Menu_Bar_Command);
  // The three names share one handler, so a script that runs them finds a known command that
  // changes nothing.
  for (const wchar_t* name : {L"OPTIONS", L"CUI", L"MENU"})
    (void)stack->addCommand(kHostGroup, name, name, GCRX_CMD_MODAL, Opens_Nothing);
  // A workspace brings its own menu bar: the customization is read again.
  Hook_Var(
      L"WSCURRENT",
      [](resbuf& out) {
        out.rbnext = nullptr;
        out.restype = RTSTR;
        // The result gets its own copy, terminator included, so a later workspace switch does not
        // change a value already handed out.
        out.resval.rstring = static_cast<wchar_t*>(std::malloc((g_workspace.size() + 1) * sizeof(wchar_t)));
        std::wmemcpy(out.resval.rstring, g_workspace.c_str(), g_workspace.size() + 1);
        return true;
      },
      [](const resbuf& in) {
        // A value of another type, or a null string, is refused before the stored name or the
        // menus change.
        if (in.restype != RTSTR || in.resval.rstring == nullptr) return false;
        g_workspace = in.resval.rstring;
        // The old and new names are not compared here, so the reload also runs when the setter
        // gets the current name again.
        Reload_Customization();
        return true;
      });
  Hook_Var(
      L"MENUBAR",
      [](resbuf& out) {
        DWORD shown = 0;
        // A profile without the value reads as 0, a hidden bar, and @menuitem then fails until
        // MENUBAR is set to 1.
        if (!win::Registry_Get_Dword(HKEY_CURRENT_USER, Profile_Key(), L"MenuBar", shown)) shown = 0;
        out.rbnext = nullptr;
        out.restype = RTSHORT;
        out.resval.rint = static_cast<short>(shown != 0 ? 1 : 0);
        return true;
      },
      [](const resbuf& in) {
        // Short and long integers are both accepted, each read from its own union member. Another
        // type becomes -1, which the range test below refuses.
        const int value = in.restype == RTSHORT ? in.resval.rint : in.restype == RTLONG ? in.resval.rlong : -1;
        if (value != 0 && value != 1) return false;
        return win::Registry_Set_Dword(HKEY_CURRENT_USER, Profile_Key(), L"MenuBar", static_cast<DWORD>(value));
      });
}

bool Run_Menu_Action(const win::Script_Line& line) {
  if (line.verb == L"menubar") {
    win::Transcript_Write(Menu_Bar_Text());
    return true;
  }
  if (line.verb != L"menuitem") return false;
  if (line.args.empty()) return Fail_Action(line, L"a path of menu labels is expected");
  if (Int_Var(L"MENUBAR") == 0) return Fail_Action(line, L"the menu bar is hidden (MENUBAR 0)");
  std::wstring macro;
  std::wstring why;
  if (!Find_Menu_Item(line.args[0], macro, why)) return Fail_Action(line, why);
  // The echo is written before the macro is queued, so the transcript shows the click ahead of
  // what it causes.
  win::Transcript_Write(L"@" + line.text + L"\n");
  // A click on a menu item types its macro, as input queued on the current document.
  if (GcApDocument* document = gcDocManagerPtr()->curDocument())
    (void)gcDocManagerPtr()->sendStringToExecute(document, Macro_Input(macro).c_str(), true, false, false);
  return true;
}

}  // namespace gcad_host
