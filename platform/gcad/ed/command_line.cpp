/*
 * Runs commands by their typed names and gets answers for their prompts. A prompt looks first at
 * the answers handed to the innermost gcedCommandS call, then at the document's queued input, then
 * at the script. Run_Command surrounds a command with reactor notices and counts nesting; a prompt
 * cancelled meanwhile sets g_cancelled, which picks the closing notice. Script keys go to the
 * registered watchers, which may queue input for the waiting prompt. All this state sits in
 * globals without locks, so the calls must not overlap on different threads.
 */
#include "gcad/ed/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cwchar>
#include <deque>
#include <vector>

#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/input_points.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/sysvars.h"
#include "win/format.h"
#include "win/keys.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_host {
namespace {

constexpr wchar_t kEsc = 0x1B;
// Ctrl+C in queued input cancels as ESC does.
constexpr wchar_t kCtrlC = 0x03;
// Starts a name token: a private-use character nobody types.
constexpr wchar_t kNameMark = 0xE000;

// Answers handed to gcedCommandS, innermost call last.
std::vector<std::deque<std::wstring>> g_argument_frames;
// Kept in order of registration, without nulls or duplicates.
std::vector<GcedWatchWinMsgFn> g_watchers;
// Commands now running, nested ones included; 0 at the command prompt.
int g_command_depth = 0;
std::uint64_t g_outer_commands = 0;
// Set by a cancelled prompt and read by Run_Command once the command's function returns.
bool g_cancelled = false;

// "_NAME" asks for the global name, "." for the built-in one; both are the same names here.
GcEdCommand* Lookup(const std::wstring& typed, bool& global) {
  std::wstring name = typed;
  global = false;
  // Strips the marks in any order: "_.LINE" and "._LINE" both give "LINE" with global set, while
  // ".LINE" leaves it unset.
  while (!name.empty() && (name[0] == L'_' || name[0] == L'.')) {
    if (name[0] == L'_') global = true;
    name.erase(0, 1);
  }
  GcEdCommandStack* stack = gcedRegCmds();
  GcEdCommand* cmd = global ? stack->lookupGlobalCmd(name.c_str()) : stack->lookupLocalCmd(name.c_str());
  if (cmd == nullptr) cmd = stack->lookupCmd(name.c_str(), !global);
  return cmd;
}

// Runs a command by its typed name; false when the stack does not know it.
bool Run_Command(const std::wstring& typed) {
  bool global = false;
  GcEdCommand* cmd = Lookup(typed, global);
  if (cmd == nullptr) {
    win::Transcript_Write(Unknown_Command_Message(typed) + L"\n");
    const std::wstring name = typed;
    gcedEditor()->Notify([&](GcEditorReactor* r) { r->unknownCommand(name.c_str(), nullptr); });
    return false;
  }
  // A copy, so the closing notices need nothing from cmd after its function has run.
  const std::wstring name = cmd->globalName();
  const bool outerCancelled = g_cancelled;
  g_cancelled = false;
  gcedEditor()->Notify([&](GcEditorReactor* r) { r->commandWillStart(name.c_str()); });
  // Counts only commands started at depth 0: one that runs two others through gcedCommandS adds 1,
  // not 3.
  if (g_command_depth == 0) ++g_outer_commands;
  ++g_command_depth;
  cmd->functionAddr()();
  --g_command_depth;
  if (g_cancelled)
    gcedEditor()->Notify([&](GcEditorReactor* r) { r->commandCancelled(name.c_str()); });
  else
    gcedEditor()->Notify([&](GcEditorReactor* r) { r->commandEnded(name.c_str()); });
  // Must come after the closing notices, which depend on this command's own flag. Restoring the
  // saved value keeps a cancel in a nested command from ending the outer one as cancelled.
  g_cancelled = outerCancelled;
  return true;
}

bool Is_Cancel_Char(wchar_t c) { return c == kEsc || c == kCtrlC; }

// Takes one line of queued input: text up to a line end (with blank_ends, up to a blank too, as the host's
// command line ends a command name or a word answer there); leading ESC or Ctrl+C characters come back as one
// ESC.
std::optional<std::wstring> Take_Pending_Line(GcApDocument* doc, bool blank_ends = false) {
  if (doc == nullptr || doc->Pending_Input().empty()) return std::nullopt;
  std::wstring& pending = doc->Pending_Input();
  // A whole run of cancel characters counts as one cancel, so pressing ESC twice does not also
  // cancel the next prompt.
  if (Is_Cancel_Char(pending[0])) {
    std::size_t end = 0;
    while (end < pending.size() && Is_Cancel_Char(pending[end])) ++end;
    pending.erase(0, end);
    return std::wstring(1, kEsc);
  }
  const std::wstring stops = std::wstring(blank_ends ? L"\n\r \t" : L"\n\r") + kEsc + kCtrlC;
  std::size_t end = pending.find_first_of(stops);
  std::wstring line = pending.substr(0, end);
  // The line end is used up with its line, but a cancel character stays queued, so the next call
  // returns it as an ESC of its own.
  if (end != std::wstring::npos && !Is_Cancel_Char(pending[end])) ++end;
  pending.erase(0, end == std::wstring::npos ? pending.size() : end);
  return line;
}

// "@point X Y [Z]" (and a jig's "@move"): the cursor gets to the point before the click; a malformed one is
// the prompt's to refuse.
void Move_Cursor_For(const win::Script_Line& action) {
  if ((action.verb != L"point" && action.verb != L"move") || action.args.size() < 2 || action.args.size() > 3) return;
  // With X and Y alone, Z stays 0. The cursor moves only once all the numbers have parsed, so a
  // bad one never moves it part of the way.
  double point[3] = {0, 0, 0};
  for (std::size_t i = 0; i < action.args.size(); ++i)
    if (!Parse_Real(action.args[i], point[i])) return;
  Move_Cursor_To_Ucs_Point(point);
}

}  // namespace

int Deliver_Key_Action(const win::Script_Line& line) {
  // A missing key name and an unknown one both give 0, which fails the script and tells the
  // calling prompt to stop waiting.
  const int code = line.args.empty() ? 0 : win::Key_Code(line.args[0]);
  if (code == 0) {
    win::Script_Fail(L"script line " + std::to_wstring(line.number) + L": unknown key in @" + line.text);
    return 0;
  }
  bool shift = false;
  bool ctrl = false;
  for (std::size_t i = 1; i < line.args.size(); ++i) {
    const std::wstring mod = win::To_Lower(line.args[i]);
    shift = shift || mod == L"shift";
    ctrl = ctrl || mod == L"ctrl";
  }
  // The modifiers must be down before the key is delivered, so that a watcher asking for their
  // state finds them held.
  if (shift) win::Set_Key_Held(VK_SHIFT, true);
  if (ctrl) win::Set_Key_Held(VK_CONTROL, true);
  Deliver_Key(code);
  // Both are released whether or not this line pressed them, so neither stays held for the next
  // action.
  win::Set_Key_Held(VK_SHIFT, false);
  win::Set_Key_Held(VK_CONTROL, false);
  return code;
}

std::wstring Unknown_Command_Message(const std::wstring& name) {
  return L"未知命令\"" + gcdbUpper(name) + L"\"。按 F1 查看帮助。";
}

bool Command_Active() { return g_command_depth > 0; }

// Two equal values, taken at different moments, mean that no outermost command started in between.
std::uint64_t Outer_Command_Serial() { return g_outer_commands; }

void Execute_Command_Line(const std::wstring& line) {
  win::Transcript_Write(L"命令: " + line + L"\n");
  std::wstring name = line;
  while (!name.empty() && (name.back() == L' ' || name.back() == L'\t')) name.pop_back();
  while (!name.empty() && (name.front() == L' ' || name.front() == L'\t')) name.erase(0, 1);
  // A line of blanks is still echoed above but runs nothing.
  if (name.empty()) return;
  Run_Command(name);
}

void Run_Pending_Input() {
  for (;;) {
    // Checked on every turn, so a script that fails inside a command stops the loop and leaves the
    // remaining input queued.
    if (win::Script_Failed()) return;
    // Asked for again each time, since the command just run may have changed the current document.
    // That command's prompts take from the same queue, and the loop goes on with what they leave.
    GcApDocument* doc = gcDocManagerPtr()->curDocument();
    auto line = Take_Pending_Line(doc, true);
    if (!line) return;
    if (*line == std::wstring(1, kEsc)) continue;  // nothing to cancel at the command prompt
    Execute_Command_Line(*line);
  }
}

std::optional<std::wstring> Read_Prompt_Answer(const std::wstring& prompt) {
  Prompt_Input input = Read_Prompt_Input(prompt, {});
  // Nothing comes back only for a cancel; a bare Enter is a typed answer with empty text, and
  // callers tell the two apart.
  if (input.kind != Prompt_Input::Kind::Typed) return std::nullopt;
  return std::move(input.text);
}

Prompt_Input Read_Prompt_Input(const std::wstring& prompt, const std::vector<std::wstring>& verbs, bool blank_ends) {
  Prompt_Input input;
  std::optional<std::wstring> typed;
  // An answer handed with the command is there at once: the prompt is written with it, one line in one write.
  const bool handed = !g_argument_frames.empty() && !g_argument_frames.back().empty();
  // Only the innermost frame counts. Once it is used up the prompt turns to queued input and never
  // to the answers of an outer call.
  if (handed) {
    typed = g_argument_frames.back().front();
    g_argument_frames.back().pop_front();
  } else {
    win::Transcript_Write(prompt);
    for (;;) {
      // Looked at again after every key, because a watcher's queued input goes before the next
      // script line.
      if (auto pending = Take_Pending_Line(gcDocManagerPtr()->curDocument(), blank_ends)) {
        typed = *pending;
        break;
      }
      const win::Script_Line* next = win::Script_Peek();
      if (next != nullptr && next->action && next->verb == L"key") {
        // Copied first, as the pointer is not relied on once the script has moved on.
        const win::Script_Line key = *next;
        win::Script_Skip();
        const int code = Deliver_Key_Action(key);
        // Leaves typed without a value, which counts as a cancel below.
        if (code == 0) break;
        if (code == VK_ESCAPE) {
          typed = std::wstring(1, kEsc);
          break;
        }
        continue;  // a watcher may have queued input; the prompt still waits
      }
      // Only the actions the caller named are accepted here; any other line is left to
      // Script_Take_Typed.
      if (next != nullptr && next->action && std::find(verbs.begin(), verbs.end(), next->verb) != verbs.end()) {
        input.kind = Prompt_Input::Kind::Action;
        input.action = *next;
        win::Script_Skip();
        Move_Cursor_For(input.action);
        win::Transcript_Write(L"@" + input.action.text + L"\n");
        return input;
      }
      typed = win::Script_Take_Typed(L"prompt \"" + prompt + L"\"");
      break;
    }
  }
  // Empty unless the answer was handed over, since otherwise the prompt was already written above
  // and would show twice.
  const std::wstring shown_prompt = handed ? prompt : std::wstring();
  // A missing answer and a lone ESC are the same cancel. The input goes back without being marked
  // Typed, so callers must test its kind before using the text.
  if (!typed || *typed == std::wstring(1, kEsc)) {
    win::Transcript_Write(shown_prompt + L"*取消*\n");
    g_cancelled = true;
    return input;
  }
  int type = 0;
  std::int64_t name[2] = {0, 0};
  // A name token is shown as a plain word for a selection set or an entity, as its mark and
  // numbers mean nothing to a reader.
  win::Transcript_Write(
      shown_prompt +
      (Parse_Name_Token(*typed, type, name) ? std::wstring(type == RTPICKS ? L"(选择集)" : L"(图元)") : *typed) +
      L"\n");
  input.kind = Prompt_Input::Kind::Typed;
  input.text = std::move(*typed);
  return input;
}

// The mark, a letter for the type and both numbers: an entity name of 12 and 5 gives the mark
// followed by "E12,5". Parse_Name_Token must be kept in step with this form.
std::wstring Name_Token(int type, const std::int64_t name[2]) {
  return std::wstring(1, kNameMark) + (type == RTPICKS ? L"S" : L"E") + std::to_wstring(name[0]) + L"," +
         std::to_wstring(name[1]);
}

bool Parse_Name_Token(const std::wstring& text, int& type, std::int64_t name[2]) {
  if (text.size() < 3 || text[0] != kNameMark || (text[1] != L'S' && text[1] != L'E')) return false;
  const std::string digits = win::Wide_To_Utf8(text.substr(2));
  const char* end = digits.data() + digits.size();
  std::int64_t first = 0, second = 0;
  auto [p, ec] = std::from_chars(digits.data(), end, first);
  // The end is tested before *p is read, since digits alone with no comma would stop there.
  if (ec != std::errc() || p == end || *p != ',') return false;
  auto [q, ec2] = std::from_chars(p + 1, end, second);
  if (ec2 != std::errc() || q != end) return false;
  // The outputs are written only after both numbers have parsed to the very end, so a false result
  // leaves the caller's values alone.
  type = text[1] == L'S' ? RTPICKS : RTENAME;
  name[0] = first;
  name[1] = second;
  return true;
}

void Deliver_Key(int virtualKey) {
  MSG msg;
  msg.message = WM_KEYDOWN;
  msg.wParam = static_cast<WPARAM>(virtualKey);
  // Goes through a copy because a watcher may register or remove watchers while it runs. One
  // removed meanwhile is skipped by the check below; one added waits for the next key.
  const auto watchers = g_watchers;
  for (auto* w : watchers)
    if (std::find(g_watchers.begin(), g_watchers.end(), w) != g_watchers.end()) w(&msg);
}

}  // namespace gcad_host

int gcedCommandS(int type, ...) {
  std::deque<std::wstring> tokens;
  va_list args;
  va_start(args, type);
  // Arguments come as pairs of type and value, and the list must end with RTNONE or 0, or va_arg
  // would read past it.
  while (type != RTNONE && type != 0) {
    switch (type) {
      case RTSTR: {
        const wchar_t* s = va_arg(args, const wchar_t*);
        // A null string becomes an empty answer, the same as a bare Enter.
        tokens.emplace_back(s ? s : L"");
        break;
      }
      case RTSHORT:
      case RTLONG:
        // A short is promoted to int when passed through "...", so both types are read as int.
        tokens.push_back(std::to_wstring(va_arg(args, int)));
        break;
      case RTREAL:
      case RTANG:
        // Sixteen digits keep 0.1 as "0.1", where seventeen would give "0.10000000000000001".
        tokens.push_back(win::Format(L"%.16g", va_arg(args, double)));
        break;
      case RTPOINT: {
        const double* p = va_arg(args, const double*);
        tokens.push_back(win::Format(L"%.16g,%.16g", p[0], p[1]));
        break;
      }
      case RT3DPOINT: {
        const double* p = va_arg(args, const double*);
        tokens.push_back(win::Format(L"%.16g,%.16g,%.16g", p[0], p[1], p[2]));
        break;
      }
      case RTENAME:
      case RTPICKS:
        tokens.push_back(gcad_host::Name_Token(type, va_arg(args, const std::int64_t*)));
        break;
      default:
        // The value of an unknown type cannot be stepped over, as its size is not known. No
        // command has run yet, so the whole call is refused.
        va_end(args);
        return RTERROR;
    }
    type = va_arg(args, int);
  }
  va_end(args);
  if (tokens.empty()) return RTNORM;
  gcad_host::g_argument_frames.push_back(std::move(tokens));
  int result = RTNORM;
  // Answers left after a command ends are typed at the command prompt, as a host would take them.
  while (!gcad_host::g_argument_frames.back().empty()) {
    // The frame is fetched through back() each time: a nested call pushes its own frame, which can
    // move the vector's storage and would leave a held reference dangling.
    const std::wstring name = gcad_host::g_argument_frames.back().front();
    // Taken off before the command runs, so that its first prompt gets the next token: of "LINE",
    // "0,0", "5,5" the command's prompts see the two points.
    gcad_host::g_argument_frames.back().pop_front();
    const bool outer = gcad_host::g_cancelled;
    gcad_host::g_cancelled = false;
    // An unknown name makes the result RTERROR, but the tokens after it are still tried as
    // commands.
    if (!gcad_host::Run_Command(name))
      result = RTERROR;
    else if (gcad_host::g_cancelled && result == RTNORM)
      result = RTCAN;
    gcad_host::g_cancelled = outer;
  }
  gcad_host::g_argument_frames.pop_back();
  return result;
}

int gcedGetString(int, const GCHAR* prompt, GCHAR* result, std::size_t size) {
  auto answer = gcad_host::Read_Prompt_Answer(prompt ? prompt : L"");
  if (!answer) return RTCAN;
  // size includes the terminating null, so a size of 10 takes at most 9 characters. A longer
  // answer is not copied and result stays untouched.
  if (answer->size() >= size) return RTINPUTTRUNCATED;
  std::wmemcpy(result, answer->c_str(), answer->size() + 1);
  return RTNORM;
}

int gcedGetInt(const GCHAR* prompt, int* result) {
  for (;;) {
    auto answer = gcad_host::Read_Prompt_Answer(prompt ? prompt : L"");
    if (!answer) return RTCAN;
    // Enter alone leaves *result as it was, so the caller can keep its default.
    if (answer->empty()) return RTNONE;
    const std::string text = win::Wide_To_Utf8(*answer);
    // from_chars does not accept a leading plus, so it is stepped over here: "+5" gives 5. A lone
    // "+" stays and is refused below.
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    int v = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    // Trailing text such as "12x" and numbers outside int fail here, and the prompt is asked
    // again.
    if (ec == std::errc() && end == text.data() + text.size()) {
      *result = v;
      return RTNORM;
    }
    win::Transcript_Write(L"需要整数。\n");
  }
}

Gcad::ErrorStatus gcedPspace() {
  if (gcad_host::Int_Var(L"TILEMODE") == 1) return Gcad::eNotInPaperspace;
  // Viewport 1 is paper space itself, the one that GcDbViewport draws without a frame.
  gcad_host::Force_Int_Var(L"CVPORT", 1);
  return Gcad::eOk;
}

Gcad::ErrorStatus gcedMspace() {
  if (gcad_host::Int_Var(L"TILEMODE") == 1) return Gcad::eOk;
  // Moves to viewport 2 only when coming from paper space; any other current viewport is kept.
  if (gcad_host::Int_Var(L"CVPORT") == 1) gcad_host::Force_Int_Var(L"CVPORT", 2);
  return Gcad::eOk;
}

bool gcedRegisterWatchWinMsg(GcedWatchWinMsgFn watcher) {
  if (watcher == nullptr) return false;
  // Registering a watcher again keeps its one entry and still succeeds, so a single removal is
  // enough.
  if (std::find(gcad_host::g_watchers.begin(), gcad_host::g_watchers.end(), watcher) == gcad_host::g_watchers.end())
    gcad_host::g_watchers.push_back(watcher);
  return true;
}

bool gcedRemoveWatchWinMsg(GcedWatchWinMsgFn watcher) {
  auto& w = gcad_host::g_watchers;
  const auto before = w.size();
  w.erase(std::remove(w.begin(), w.end(), watcher), w.end());
  // True only when the watcher was registered. A removal made during Deliver_Key already holds for
  // the key being delivered.
  return w.size() != before;
}
