/*
 * Turns script text into numbered lines and hands them out in order to whoever waits for the user.
 * Parse_Script builds the list, Script_Load installs it, and the two take functions consume it
 * through Script_Peek. Setting lines are never handed out: Script_Peek applies them as it passes,
 * so a setting takes effect when the next reader looks for its input. The list, the position in it
 * and the first failure are shared by all callers until Script_Reset clears them.
 */
#include "win/script_input.h"

#include <cstdlib>
#include <ctime>
#include <map>

#include "win/clock.h"
#include "win/keys.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace win {
namespace {

std::vector<Script_Line> g_lines;
std::size_t g_next = 0;
std::wstring g_failure;

// Parse_Script accepts no verb outside this table. A verb given to Script_Register_Setting must
// therefore be listed here too, or a script that uses it is refused before the handler can run.
const std::vector<Action_Verb> kVerbs = {
    {L"answer", L"@answer ok|cancel|yes|no|abort|retry|ignore — the button pressed in the next message box"},
    {L"key",
     L"@key NAME [shift] [ctrl] — a key pressed at the command line (PageUp, PageDown, Left, Right, Up, "
     L"Down, Tab, S, Esc, ...)"},
    {L"keydown",
     L"@keydown NAME — the key goes down and stays held (GetKeyState) until @keyup NAME; no key "
     L"message is sent"},
    {L"keyup", L"@keyup NAME — releases a key held by @keydown"},
    {L"clock", L"@clock YYYY-MM-DD HH:MM:SS — fix the local time from here on (\"@clock real\" frees it)"},
    {L"random", L"@random SEED — fix the random source"},
    {L"fail", L"@fail open|write|rename [COUNT] — the next COUNT (1) file operations of that kind fail from here on"},
    {L"hold",
     L"@hold PATH — from here on the file is open in another program: deleting, renaming or overwriting it "
     L"fails with a sharing violation (a Windows or Linux path)"},
    {L"release", L"@release PATH — the other program closes the file held by @hold"},
    {L"wait",
     L"@wait PATH — while a command pumps messages, waits until the file exists (another program got "
     L"there); a script error after ten minutes"},
    {L"file", L"@file PATH|cancel — the file chosen in the next host file dialog (a Windows or Linux path)"},
    {L"folder", L"@folder PATH|cancel — the folder chosen in the next folder chooser (a Windows or Linux path)"},
    {L"click", L"@click ID — click control ID of the open dialog (button, check, radio)"},
    {L"set",
     L"@set ID VALUE — VALUE is the rest of the line: type it into edit ID, choose combo item VALUE "
     L"(text or index), tick check ID (1/0), select list-box row VALUE or move slider ID"},
    {L"pick", L"@pick ID ROW [COL] [ctrl] — left click on a cell of list ID (ROW -1: the empty part)"},
    {L"rpick", L"@rpick ID ROW [COL] — right click on a cell of list ID"},
    {L"dblpick", L"@dblpick ID ROW [COL] — double click on a cell of list ID"},
    {L"header", L"@header ID COL — click the column header COL of list ID"},
    {L"mouse", L"@mouse X Y — move the mouse to client point (X, Y) of the open dialog"},
    {L"lclick", L"@lclick X Y [ctrl] — left click at client point (X, Y) of the open dialog"},
    {L"rclick", L"@rclick X Y — right click at client point (X, Y) of the open dialog"},
    {L"close", L"@close — the open dialog's close box"},
    {L"snapshot", L"@snapshot FILE — save a PNG of the open dialog"},
    {L"menu", L"@menu ID|cancel — the item chosen in the next pop-up menu"},
    {L"menubar", L"@menubar — at the command prompt, writes the menu bar and its pop-ups to the transcript"},
    {L"menuitem",
     L"@menuitem PATH — at the command prompt, clicks the menu bar item at PATH (labels joined by "
     L"\"/\", such as K-批打印/其余设置/快捷命令设置)"},
    {L"expect",
     L"@expect ID TEXT — fails the script unless control ID of the open dialog shows TEXT (the rest of "
     L"the line)"},
    {L"pagesetup",
     L"@pagesetup DEVICE PAPER|cancel — the device and paper chosen in the host's page-setup dialog "
     L"(names with blanks in double quotes; the paper by its canonical or its shown name)"},
    {L"colour", L"@colour R G B|cancel — the colour chosen in the next standard colour chooser"},
    {L"cursor", L"@cursor X Y — puts the mouse cursor at screen point (X, Y) from here on"},
    {L"screen", L"@screen W H — makes the monitor W x H pixels (the cursor goes to its centre)"},
    {L"point",
     L"@point X Y [Z] — a click at point (X, Y, Z) of the current UCS at a point or selection prompt "
     L"(a selection takes the entity on top under the pick box)"},
    {L"move",
     L"@move X Y [Z] — while a drag waits, moves the pointer to point (X, Y, Z) of the current UCS "
     L"without clicking: the drag samples it and goes on"},
    {L"handle", L"@handle H — at a selection prompt, a click on the entity whose handle is H (hexadecimal)"},
    {L"window", L"@window X1 Y1 X2 Y2 — at a selection prompt, a window: the entities entirely inside it"},
    {L"crossing",
     L"@crossing X1 Y1 X2 Y2 — at a selection prompt, a crossing window: the entities inside it or "
     L"crossing its border"},
    {L"fence", L"@fence X1 Y1 X2 Y2 [X Y]... — at a selection prompt, a fence: the entities it crosses"},
};

// Built on the first call, so a handler can be registered from another file's static initialiser
// whatever the initialisation order.
std::map<std::wstring, Setting_Handler>& Setting_Handlers() {
  static std::map<std::wstring, Setting_Handler> handlers;
  return handlers;
}

// Tells the lines that apply themselves from those somebody must take. A verb served by a handler
// counts as a setting only once it is registered; until then its line waits like an ordinary
// action.
bool Is_Setting(const Script_Line& line) {
  return line.action && (line.verb == L"clock" || line.verb == L"random" || line.verb == L"fail" ||
                         line.verb == L"keydown" || line.verb == L"keyup" || line.verb == L"hold" ||
                         line.verb == L"release" || Setting_Handlers().count(line.verb));
}

// Quotes switch blank splitting off and on and are dropped, even inside a word. The text a "b c"
// "" gives three arguments: a, then b c, then an empty one. A quote left open runs to the end of
// the line.
std::vector<std::wstring> Split_Args(std::wstring_view text) {
  std::vector<std::wstring> args;
  std::wstring current;
  bool quoted = false;
  // Set by a quote as well as by a character, which is what lets "" count as an argument while a
  // run of blanks adds none.
  bool any = false;
  for (const wchar_t c : text) {
    if (c == L'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == L' ' || c == L'\t') && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

void Apply_Setting(const Script_Line& line) {
  if (line.verb == L"clock") {
    if (line.args.size() == 1 && line.args[0] == L"real") {
      Free_Clock();
      return;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const std::string text = Wide_To_Utf8(line.args.size() >= 2 ? line.args[0] + L" " + line.args[1] : L"");
    // The size test guards the arguments, and all six numbers must be read: 2024-01-02 10:30
    // yields five and is refused. The blank between date and time has already split them, so they
    // are joined again above.
    if (line.args.size() < 2 ||
        std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
      Script_Fail(L"script line " + std::to_wstring(line.number) + L": @clock wants YYYY-MM-DD HH:MM:SS");
      return;
    }
    Fix_Clock(Local_Time(year, month, day, hour, minute, second));
  } else if (line.verb == L"fail") {
    const std::wstring kind = line.args.empty() ? L"" : To_Lower(line.args[0]);
    wchar_t* end = nullptr;
    const long count = line.args.size() >= 2 ? std::wcstol(line.args[1].c_str(), &end, 10) : 1;
    // No digits leave end at the start of the argument, and a tail as in 3x leaves it on the x;
    // both are refused. Without a COUNT end stays null, so the size test has to come first. The
    // upper bound also keeps the cast to int below in range.
    const bool count_ok =
        line.args.size() < 2 || (end != line.args[1].c_str() && *end == 0 && count >= 0 && count <= 1000000);
    if (line.args.size() > 2 || !count_ok || (kind != L"open" && kind != L"write" && kind != L"rename")) {
      Script_Fail(L"script line " + std::to_wstring(line.number) + L": @fail wants open|write|rename [COUNT]");
      return;
    }
    Fail_Next(kind == L"open" ? Fault::Open : kind == L"write" ? Fault::Write : Fault::Rename, static_cast<int>(count));
  } else if (line.verb == L"hold" || line.verb == L"release") {
    if (line.args.size() != 1) {
      Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.verb + L" wants one PATH");
      return;
    }
    const std::wstring& path = line.args[0];
    // A leading slash marks a Linux path, which is used as it stands; anything else, an empty path
    // included, goes through the Windows path mapping.
    const std::string host = !path.empty() && path[0] == L'/' ? Wide_To_Utf8(path) : To_Host_Path(path);
    if (line.verb == L"hold")
      Hold_File(host);
    else
      Release_File(host);
  } else if (line.verb == L"keydown" || line.verb == L"keyup") {
    // Zero stands for both a wrong number of arguments and a name without a code, so one test
    // below covers the two.
    const int code = line.args.size() == 1 ? Key_Code(line.args[0]) : 0;
    if (code == 0) {
      Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.verb + L" wants one known key NAME");
      return;
    }
    Set_Key_Down(code, line.verb == L"keydown");
  } else if (line.verb == L"random") {
    Fix_Random(line.args.empty() ? 0u : static_cast<unsigned>(std::wcstoul(line.args[0].c_str(), nullptr, 10)));
  } else if (auto it = Setting_Handlers().find(line.verb); it != Setting_Handlers().end()) {
    // Reached only when no branch above matched, so a handler registered under a built-in verb
    // such as clock is not called.
    it->second(line);
  }
}

std::wstring Describe(const Script_Line& line) {
  return L"script line " + std::to_wstring(line.number) + (line.action ? L" (@" : L" (\"") + line.text +
         (line.action ? L")" : L"\")");
}

}  // namespace

const std::vector<Action_Verb>& Action_Verbs() { return kVerbs; }

// Lines are counted before any is dropped, so the numbers match the file even after comments. On
// failure the list keeps the lines parsed before the bad one.
bool Parse_Script(const std::wstring& text, std::vector<Script_Line>& lines, std::wstring& error) {
  lines.clear();
  std::size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring raw = text.substr(start, end - start);
    ++number;
    start = end + 1;
    if (!raw.empty() && raw.back() == L'\r') raw.pop_back();
    // Text after the last newline is a line only when it is not empty. "a\n\n" gives the line a
    // and one empty line, and the empty rest is dropped here. Empty lines before the end are kept
    // as typed input.
    if (end == text.size() && raw.empty()) break;
    Script_Line line;
    line.number = number;
    if (!raw.empty() && raw[0] == L'@') {
      line.action = true;
      line.text = raw.substr(1);
      auto parts = Split_Args(line.text);
      // Empty when only blanks follow the "@"; the check has to precede parts[0].
      if (parts.empty()) {
        error = L"script line " + std::to_wstring(number) + L": \"@\" without an action";
        return false;
      }
      // Lower case lets @KEY match the table and the later comparisons, while the error message
      // shows the verb as it was written.
      line.verb = To_Lower(parts[0]);
      line.args.assign(parts.begin() + 1, parts.end());
      bool known = false;
      for (const auto& v : kVerbs) known = known || line.verb == v.verb;
      if (!known) {
        error = L"script line " + std::to_wstring(number) + L": unknown action \"@" + parts[0] + L"\"";
        return false;
      }
    } else if (!raw.empty() && raw[0] == L';') {
      // Skips the push below, so a comment never reaches a reader as typed text.
      continue;  // comment
    } else {
      line.text = raw;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

// A second registration of the same verb replaces the first.
void Script_Register_Setting(const std::wstring& verb, Setting_Handler handler) { Setting_Handlers()[verb] = handler; }

// Starts at the first line again but keeps a recorded failure; only Script_Reset clears that.
void Script_Load(std::vector<Script_Line> lines) {
  g_lines = std::move(lines);
  g_next = 0;
}

// Looking is not free of effects: settings at the current position are applied and consumed. The
// position moves on before Apply_Setting runs, so each setting is applied once, even if its
// handler peeks. The pointer leads into the shared list and must not be used after Script_Load or
// Script_Reset.
const Script_Line* Script_Peek() {
  while (g_next < g_lines.size() && Is_Setting(g_lines[g_next])) Apply_Setting(g_lines[g_next++]);
  return g_next < g_lines.size() ? &g_lines[g_next] : nullptr;
}

// Goes through Script_Peek, so settings at the tail are applied and do not count as lines left.
bool Script_At_End() { return Script_Peek() == nullptr; }

void Script_Skip() {
  if (Script_Peek()) ++g_next;
}

namespace {
// Used as a stack; the last entry is the dialog hidden most recently, the one a message names.
std::vector<std::wstring> g_hidden_dialogs;

// Why the line does not answer: the dialog it was meant for is hidden for a pick.
std::wstring Hidden_Note(const Script_Line& line) {
  // Typed text gets no note, since it was not meant for a dialog.
  if (!line.action || g_hidden_dialogs.empty()) return L"";
  return L"; " + g_hidden_dialogs.back() + L" is hidden for a pick in the drawing and takes no dialog action";
}
}  // namespace

void Script_Push_Hidden_Dialog(const std::wstring& description) { g_hidden_dialogs.push_back(description); }
// Script_Reset may have emptied the list since the push, so a pop with nothing left does nothing.
void Script_Pop_Hidden_Dialog() {
  if (!g_hidden_dialogs.empty()) g_hidden_dialogs.pop_back();
}

// A line that does not fit stays in place, so the next reader meets it again. The verbs must be
// given in lower case, as the parser stores them. The result is a copy and outlives the list.
std::optional<Script_Line> Script_Take_Action(const std::vector<std::wstring>& verbs, const std::wstring& waiting) {
  const Script_Line* line = Script_Peek();
  if (line == nullptr) {
    Script_Fail(waiting + L": no answer in the script (it has ended)");
    return std::nullopt;
  }
  if (line->action)
    for (const auto& v : verbs)
      if (line->verb == v) return g_lines[g_next++];
  Script_Fail(waiting + L": no answer in the script (" + Describe(*line) + L" comes next)" + Hidden_Note(*line));
  return std::nullopt;
}

// An empty line is valid input and comes back as an empty string, so callers must test the
// optional and not the text. An action is left in place for the next reader.
std::optional<std::wstring> Script_Take_Typed(const std::wstring& waiting) {
  const Script_Line* line = Script_Peek();
  if (line == nullptr) {
    Script_Fail(waiting + L": no input in the script (it has ended)");
    return std::nullopt;
  }
  if (line->action) {
    Script_Fail(waiting + L": no input in the script (" + Describe(*line) + L" comes next)" + Hidden_Note(*line));
    return std::nullopt;
  }
  return g_lines[g_next++].text;
}

// An empty message would not register, because Script_Failed tests only whether the text is empty.
void Script_Fail(const std::wstring& message) {
  if (g_failure.empty()) g_failure = message;
}

bool Script_Failed() { return !g_failure.empty(); }
const std::wstring& Script_Failure() { return g_failure; }

// Also lets go of files and keys the script still held, so they do not carry over into the next
// script. Registered handlers stay.
void Script_Reset() {
  g_lines.clear();
  g_next = 0;
  g_failure.clear();
  g_hidden_dialogs.clear();
  Release_All_Files();
  Release_All_Keys();
}

}  // namespace win
