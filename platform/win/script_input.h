// The scripted user: the host's script is one sequence of typed lines and "@" actions, read in order
// by whoever waits for the user (the command line, a message box, a dialog).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

struct Script_Line {
  int number = 0;                  // line in the script file, from 1
  bool action = false;             // an "@" line
  std::wstring text;               // typed text, or the action line without its "@"
  std::wstring verb;               // action verb, lower case
  std::vector<std::wstring> args;  // action arguments, split at blanks ("..." keeps blanks)
};

// Parses a whole script; an unknown "@" verb fails with a message naming the line.
bool Parse_Script(const std::wstring& text, std::vector<Script_Line>& lines, std::wstring& error);

// Verbs the stand-in understands, each with its use, for the parser and docs/scripting.md.
struct Action_Verb {
  const wchar_t* verb;
  const wchar_t* usage;
};
const std::vector<Action_Verb>& Action_Verbs();

// Settings that another part of the stand-in applies when the script reaches them, as the clock is set
// (the screen and the cursor of the UI kit).
using Setting_Handler = void (*)(const Script_Line& line);
void Script_Register_Setting(const std::wstring& verb, Setting_Handler handler);

void Script_Load(std::vector<Script_Line> lines);
bool Script_At_End();
// The next line without taking it; clock and random settings on the way are applied and passed.
const Script_Line* Script_Peek();
void Script_Skip();

// Takes the next line when it is an action with one of the verbs; otherwise records the failure, naming
// what waited for an answer, and returns nothing.
std::optional<Script_Line> Script_Take_Action(const std::vector<std::wstring>& verbs, const std::wstring& waiting);
// Takes the next line when it is typed input; otherwise records the failure.
std::optional<std::wstring> Script_Take_Typed(const std::wstring& waiting);

// A modal dialog hidden for a pick in the drawing (its description); a dialog action meanwhile is a failure
// that names it. Pops undo pushes; nesting is allowed.
void Script_Push_Hidden_Dialog(const std::wstring& description);
void Script_Pop_Hidden_Dialog();

// The first script failure is kept; the host stops the script after the command that met it.
void Script_Fail(const std::wstring& message);
bool Script_Failed();
const std::wstring& Script_Failure();
void Script_Reset();

}  // namespace win
