/*
 * Plays a message box without a window: the text goes to the transcript and the answer comes from
 * the script. MessageBoxA converts its strings and calls MessageBoxW, which records the box, logs
 * it, asks for an answer and matches its word against the buttons the type allows. Without a
 * usable answer it returns the cancelling button.
 */
#include "win/message_box.h"

#include <string>
#include <vector>

#include "win/code_page.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

struct Button {
  const wchar_t* word;
  int id;
};

const Button kButtons[] = {{L"ok", IDOK},         {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},
                           {L"ignore", IDIGNORE}, {L"yes", IDYES},       {L"no", IDNO}};

std::vector<int> Buttons_Of(UINT type) {
  // The low four bits choose the button set and the icon flags sit above them, so MB_YESNO |
  // MB_ICONQUESTION, 0x24, is masked to 4.
  switch (type & 0xF) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

// What closing the box without a choice gives: Cancel where there is one, else No, Abort or OK.
int Cancelling_Button(UINT type) {
  switch (type & 0xF) {
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_OK:
      return IDOK;
    default:
      return IDCANCEL;
  }
}

const wchar_t* Word_Of(int id) {
  for (const auto& b : kButtons)
    if (b.id == id) return b.word;
  return L"?";
}

win::Message_Box_Record& Last_Box() {
  static win::Message_Box_Record box;
  return box;
}

}  // namespace

namespace win {

const Message_Box_Record& Last_Message_Box() { return Last_Box(); }
void Clear_Last_Message_Box() { Last_Box() = Message_Box_Record{}; }

}  // namespace win

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::wstring shownCaption = caption ? caption : L"错误";
  const std::wstring shownText = text ? text : L"";
  // Recorded before the script is asked, so the box can be inspected even when no answer comes.
  Last_Box() = win::Message_Box_Record{owner, shownCaption, shownText};
  win::Transcript_Event(L"[消息框 " + shownCaption + L"] " + shownText);
  const std::wstring waiting = L"message box \"" + shownCaption + L"\" (" + shownText + L")";
  auto answer = win::Script_Take_Action({L"answer"}, waiting);
  if (!answer) return Cancelling_Button(type);
  // An answer without a word becomes empty text, which matches no button and ends in Script_Fail.
  const std::wstring word = answer->args.empty() ? L"" : win::To_Lower(answer->args[0]);
  for (const int id : Buttons_Of(type)) {
    if (word == Word_Of(id)) {
      win::Transcript_Event(L"[消息框 " + shownCaption + L"] -> " + word);
      return id;
    }
  }
  win::Script_Fail(L"script line " + std::to_wstring(answer->number) + L": @answer " + word + L" is not a button of " +
                   waiting);
  return Cancelling_Button(type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::wstring t = text ? win::Ansi_To_Wide(text) : std::wstring();
  const std::wstring c = caption ? win::Ansi_To_Wide(caption) : std::wstring();
  // A null caption is passed on as null so that MessageBoxW puts in its default one.
  return MessageBoxW(owner, t.c_str(), caption ? c.c_str() : nullptr, type);
}
