// The host's command line: typed input runs commands; prompts read answers in a fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gcad/ads/gcads.h"
#include "win/script_input.h"
#include "win/win_types.h"

// Runs a host command synchronously; the arguments after the command name answer its prompts in order:
// RTSTR wide strings ("" is Enter), RTSHORT/RTLONG integers, RTREAL reals, RTPOINT/RT3DPOINT points; RTNONE ends.
int gcedCommandS(int type, ...);

int gcedGetString(int allowSpaces, const GCHAR* prompt, GCHAR* result, std::size_t size);
int gcedGetInt(const GCHAR* prompt, int* result);

Gcad::ErrorStatus gcedPspace();
Gcad::ErrorStatus gcedMspace();

using GcedWatchWinMsgFn = void (*)(const MSG*);
bool gcedRegisterWatchWinMsg(GcedWatchWinMsgFn watcher);
bool gcedRemoveWatchWinMsg(GcedWatchWinMsgFn watcher);

namespace gcad_host {

// One line typed at the command prompt: "命令: LINE" in the transcript, then the command runs; a name the
// stack does not know gets the host's unknown-command message.
void Execute_Command_Line(const std::wstring& line);
// Runs what sendStringToExecute queued on the current document, until nothing is left.
void Run_Pending_Input();
// Reads the answer to a prompt: the running gcedCommandS arguments first, then input queued on the
// document, then the script's next typed line. Nothing means the prompt was cancelled (ESC or no answer).
std::optional<std::wstring> Read_Prompt_Answer(const std::wstring& prompt);
// One answer to a prompt that also takes user actions (points, picks, windows).
struct Prompt_Input {
  enum class Kind { Typed, Action, Cancelled };
  Kind kind = Kind::Cancelled;
  std::wstring text;        // typed text (Typed)
  win::Script_Line action;  // the action taken (Action)
};
// Reads an answer as Read_Prompt_Answer does, also taking the script's next action when its verb is one of
// verbs. "@key NAME" reaches the window-message watchers while the prompt waits; Esc then cancels it. With
// blank_ends, queued input answers up to its first blank (the rest stays queued), as the host's command line
// takes a word; a gcedCommandS argument is one answer, blanks and all.
Prompt_Input Read_Prompt_Input(const std::wstring& prompt, const std::vector<std::wstring>& verbs,
                               bool blank_ends = false);
// gcedCommandS arguments naming an entity (RTENAME) or a selection set (RTPICKS) reach the prompt as a
// token no one can type; a selection prompt takes it as that entity or set.
std::wstring Name_Token(int type, const std::int64_t name[2]);
bool Parse_Name_Token(const std::wstring& text, int& type, std::int64_t name[2]);
// Delivers a key press to the registered window-message watchers.
void Deliver_Key(int virtualKey);
// "@key NAME [shift] [ctrl]" to the watchers, the modifiers held meanwhile; the key's code, 0 (and a script
// failure) for an unknown key.
int Deliver_Key_Action(const win::Script_Line& line);
bool Command_Active();
// Counts the commands run from the command prompt (not those a command runs): with Command_Active, tells
// whether two moments fall in the same command.
std::uint64_t Outer_Command_Serial();
// The unknown-command message of the host, for a name as typed.
std::wstring Unknown_Command_Message(const std::wstring& name);

}  // namespace gcad_host
