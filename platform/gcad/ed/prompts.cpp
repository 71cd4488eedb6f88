/*
 * Reads the host's prompts from scripted or typed input and turns the answers into numbers, points
 * and keywords. gcedInitGet sets flags and keywords, which the next prompt function takes, leaving
 * the defaults behind. The input loops try an empty answer, then a value where one is wanted, then
 * a keyword, then free text if RSG_OTHER allows it, and ask again after a refusal. Keywords and
 * free text go to g_last_input, which gcedGetInput hands out after RTKWORD.
 */
#include "gcad/ed/prompts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

#include "gcad/ed/command_line.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_host {
namespace {

// What gcedInitGet set for the next prompt.
struct Init_Get {
  int flags = 0;
  std::vector<std::wstring> local, global;
};
Init_Get g_init;
std::wstring g_last_input;

// Moves the settings out and resets them, so they serve one prompt even if it ends in a cancel.
Init_Get Take_Init() {
  Init_Get init = std::move(g_init);
  g_init = Init_Get();
  return init;
}

wchar_t Up(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

// "LType" takes "LT", "LTY" ... "LTYPE"; "eXit" takes "X" or "EXIT"; a keyword without capitals only whole.
bool Keyword_Matches(const std::wstring& keyword, const std::wstring& typed) {
  if (typed.empty() || typed.size() > keyword.size()) return false;
  // Counts the capitals at the start, the shortest abbreviation allowed: for "LType" it is 2, so
  // "L" fails and "lt" passes.
  std::size_t lead = 0;
  while (lead < keyword.size() && std::iswupper(static_cast<wint_t>(keyword[lead]))) ++lead;
  bool prefix = true;
  for (std::size_t i = 0; i < typed.size() && prefix; ++i) prefix = Up(typed[i]) == Up(keyword[i]);
  if (prefix && (typed.size() == keyword.size() || (lead > 0 && typed.size() >= lead))) return true;
  std::wstring capitals;
  for (wchar_t c : keyword)
    if (std::iswupper(static_cast<wint_t>(c))) capitals += c;
  // Capitals further in count only when the keyword does not start with one: "eXit" yields "X", so
  // "x" matches and "e" does not.
  if (lead > 0 || capitals.empty() || capitals.size() != typed.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (Up(typed[i]) != capitals[i]) return false;
  return true;
}

// The keyword typed, by its global name when the list has global names; "_" before it asks for a global one.
bool Find_Keyword(const Init_Get& init, const std::wstring& typed, std::wstring& keyword) {
  const bool global = !typed.empty() && typed[0] == L'_';
  const std::wstring word = global ? typed.substr(1) : typed;
  // Without a global list the "_" is simply dropped and the local names are searched.
  const auto& names = global && !init.global.empty() ? init.global : init.local;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Keyword_Matches(names[i], word)) {
      // Local and global names pair by position: with "Above Under _A U", typing "Under" gives
      // "U". A local name beyond the end of the global list is returned as it stands.
      keyword = i < init.global.size() ? init.global[i] : names[i];
      return true;
    }
  return false;
}

int Copy_Out(const std::wstring& text, GCHAR* result, std::size_t size) {
  // The size includes the terminator, so a text of 31 characters just fits a buffer of 32.
  if (result == nullptr || text.size() >= size) return RTINPUTTRUNCATED;
  std::wmemcpy(result, text.c_str(), text.size() + 1);
  return RTNORM;
}

// One answer to a point prompt: a point, a keyword, Enter, or cancel; other input is refused and asked again.
enum class Answer { Point, Keyword, Enter, Cancel };

Answer Read_Point(const std::wstring& prompt, const Init_Get& init, double point[3]) {
  for (;;) {
    Prompt_Input in = Read_Prompt_Input(prompt, {L"point"});
    if (in.kind == Prompt_Input::Kind::Cancelled) return Answer::Cancel;
    if (in.kind == Prompt_Input::Kind::Action) {
      std::vector<double> n;
      // Action_Numbers has already reported the bad form as a script failure, so the prompt ends
      // instead of asking again.
      if (!Action_Numbers(in.action, 2, 3, n, L"@point X Y [Z]")) return Answer::Cancel;
      point[0] = n[0];
      point[1] = n[1];
      point[2] = n.size() > 2 ? n[2] : 0.0;
      return Answer::Point;
    }
    if (in.text.empty()) {
      // With RSG_NONULL an empty answer falls through to the message and the prompt is repeated.
      if ((init.flags & RSG_NONULL) == 0) return Answer::Enter;
    } else if (Parse_Typed_Point(in.text, point)) {
      return Answer::Point;
    } else if (Find_Keyword(init, in.text, g_last_input)) {
      return Answer::Keyword;
    } else if ((init.flags & RSG_OTHER) != 0) {
      // Free text is handed back the same way as a keyword; the caller fetches it with
      // gcedGetInput.
      g_last_input = in.text;
      return Answer::Keyword;
    }
    win::Transcript_Write(L"需要点或选项关键字。\n");
  }
}

// Only a point writes to result; the other answers leave the caller's value alone.
int Point_Result(Answer answer, const double p[3], gds_point result) {
  switch (answer) {
    case Answer::Point:
      for (int i = 0; i < 3; ++i) result[i] = p[i];
      return RTNORM;
    case Answer::Keyword:
      return RTKWORD;
    case Answer::Enter:
      return RTNONE;
    case Answer::Cancel:
      return RTCAN;
  }
  return RTERROR;
}

// A number the flags allow; false (and the reason shown) otherwise.
bool Number_Allowed(const Init_Get& init, double value) {
  if ((init.flags & RSG_NOZERO) != 0 && value == 0) {
    win::Transcript_Write(L"值必须非零。\n");
    return false;
  }
  if ((init.flags & RSG_NONEG) != 0 && value < 0) {
    win::Transcript_Write(L"值必须为正。\n");
    return false;
  }
  return true;
}

}  // namespace

bool Parse_Real(std::wstring_view text, double& value) {
  // std::from_chars accepts no leading plus sign, so one is dropped first.
  if (!text.empty() && text[0] == L'+') text.remove_prefix(1);
  const std::string narrow = win::Wide_To_Utf8(text);
  if (narrow.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
  // The whole text must be used up, so "12abc" is refused, as are infinity and NaN, which
  // from_chars can read. value is set on success only.
  if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Reads two or three numbers split by commas: "1,2" gives 1, 2, 0, while "1" and "1,2,3,4" are
// refused. point is written only when the whole text is valid.
bool Parse_Typed_Point(std::wstring_view text, double point[3]) {
  double p[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const std::size_t comma = text.find(L',');
    if (!Parse_Real(text.substr(0, comma), p[count++])) return false;
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
    if (count == 3) return false;
  }
  if (count < 2) return false;
  for (int i = 0; i < 3; ++i) point[i] = p[i];
  return true;
}

bool Action_Numbers(const win::Script_Line& line, std::size_t fewest, std::size_t most, std::vector<double>& out,
                    const wchar_t* form) {
  out.clear();
  // After a false return out may be empty or partly filled, so callers index it only on success.
  bool ok = line.args.size() >= fewest && line.args.size() <= most;
  for (std::size_t i = 0; ok && i < line.args.size(); ++i) {
    double v = 0;
    ok = Parse_Real(line.args[i], v);
    out.push_back(v);
  }
  if (!ok)
    win::Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.text + L": the form is " + form);
  return ok;
}

}  // namespace gcad_host

int gcedInitGet(int flags, const GCHAR* keywords) {
  gcad_host::Init_Get init;
  init.flags = flags;
  const std::wstring list = keywords ? keywords : L"";
  bool global = false;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = std::min(list.find(L' ', start), list.size());
    std::wstring word = list.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (word[0] == L'_') {
      // One "_" sends this word and all that follow to the global list, whether it stands alone or
      // is joined to a word as in "_A U".
      global = true;
      word.erase(0, 1);
      if (word.empty()) continue;
    }
    (global ? init.global : init.local).push_back(word);
  }
  gcad_host::g_init = std::move(init);
  return RTNORM;
}

int gcedGetInput(GCHAR* result, std::size_t size) { return gcad_host::Copy_Out(gcad_host::g_last_input, result, size); }

int gcedGetKword(const GCHAR* prompt, GCHAR* result, std::size_t size) {
  using namespace gcad_host;
  const Init_Get init = Take_Init();
  for (;;) {
    auto answer = Read_Prompt_Answer(prompt ? prompt : L"");
    if (!answer) return RTCAN;
    if (answer->empty()) {
      if ((init.flags & RSG_NONULL) == 0) return RTNONE;
    } else if (Find_Keyword(init, *answer, g_last_input)) {
      // The caller gets the global name if there is one, not what was typed; a buffer that is too
      // small ends the prompt.
      return Copy_Out(g_last_input, result, size);
    } else if ((init.flags & RSG_OTHER) != 0) {
      g_last_input = *answer;
      return Copy_Out(g_last_input, result, size);
    }
    win::Transcript_Write(L"无效选项关键字。\n");
  }
}

int gcedGetPoint(const gds_point, const GCHAR* prompt, gds_point result) {
  using namespace gcad_host;
  const Init_Get init = Take_Init();
  double p[3];
  return Point_Result(Read_Point(prompt ? prompt : L"", init, p), p, result);
}

int gcedGetCorner(const gds_point base, const GCHAR* prompt, gds_point result) {
  using namespace gcad_host;
  // The settings are taken before base is checked, so an RTERROR return uses them up too.
  const Init_Get init = Take_Init();
  if (base == nullptr) return RTERROR;
  double p[3];
  return Point_Result(Read_Point(prompt ? prompt : L"", init, p), p, result);
}

// Takes a typed number as the distance itself, or a point measured from base; without a base a
// second point is asked for.
int gcedGetDist(const gds_point base, const GCHAR* prompt, gds_real* result) {
  using namespace gcad_host;
  const Init_Get init = Take_Init();
  for (;;) {
    Prompt_Input in = Read_Prompt_Input(prompt ? prompt : L"", {L"point"});
    if (in.kind == Prompt_Input::Kind::Cancelled) return RTCAN;
    double first[3] = {0, 0, 0};
    bool point = false;
    if (in.kind == Prompt_Input::Kind::Action) {
      std::vector<double> n;
      if (!Action_Numbers(in.action, 2, 3, n, L"@point X Y [Z]")) return RTCAN;
      first[0] = n[0];
      first[1] = n[1];
      first[2] = n.size() > 2 ? n[2] : 0.0;
      point = true;
    } else if (in.text.empty()) {
      if ((init.flags & RSG_NONULL) == 0) return RTNONE;
      win::Transcript_Write(L"需要距离、两点或选项关键字。\n");
      continue;
    } else if (double d = 0; Parse_Real(in.text, d)) {
      if (!Number_Allowed(init, d)) continue;
      *result = d;
      return RTNORM;
    } else if (Parse_Typed_Point(in.text, first)) {
      point = true;
    } else if (Find_Keyword(init, in.text, g_last_input)) {
      return RTKWORD;
    } else if ((init.flags & RSG_OTHER) != 0) {
      g_last_input = in.text;
      return RTKWORD;
    } else {
      win::Transcript_Write(L"需要距离、两点或选项关键字。\n");
      continue;
    }
    if (!point) continue;
    double from[3] = {0, 0, 0}, to[3] = {first[0], first[1], first[2]};
    if (base != nullptr) {
      for (int i = 0; i < 3; ++i) from[i] = base[i];
    } else {
      for (int i = 0; i < 3; ++i) from[i] = first[i];
      const Answer second = Read_Point(L"指定第二点: ", Init_Get(), to);
      if (second == Answer::Cancel) return RTCAN;
      // The second prompt has no flags or keywords, so what is left here is Enter, which ends the
      // whole call.
      if (second != Answer::Point) return RTNONE;
    }
    // RSG_2D leaves height out: from 0,0,0 to 3,4,12 the distance is 5 with the flag and 13
    // without it.
    const double dz = (init.flags & RSG_2D) != 0 ? 0.0 : to[2] - from[2];
    const double d = std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) + dz * dz);
    // A refused distance, such as two equal points under RSG_NOZERO, starts over from the first
    // prompt.
    if (!Number_Allowed(init, d)) continue;
    *result = d;
    return RTNORM;
  }
}

int gcedGetReal(const GCHAR* prompt, gds_real* result) {
  using namespace gcad_host;
  const Init_Get init = Take_Init();
  for (;;) {
    auto answer = Read_Prompt_Answer(prompt ? prompt : L"");
    if (!answer) return RTCAN;
    double v = 0;
    if (answer->empty()) {
      if ((init.flags & RSG_NONULL) == 0) return RTNONE;
    } else if (Parse_Real(*answer, v)) {
      // Number_Allowed has shown its own reason, so continue skips the general message below.
      if (!Number_Allowed(init, v)) continue;
      *result = v;
      return RTNORM;
    } else if (Find_Keyword(init, *answer, g_last_input)) {
      return RTKWORD;
    } else if ((init.flags & RSG_OTHER) != 0) {
      g_last_input = *answer;
      return RTKWORD;
    }
    win::Transcript_Write(L"需要数值或选项关键字。\n");
  }
}

// Null text shows an empty message, and the box's answer is dropped.
int gcedAlert(const GCHAR* text) {
  (void)MessageBoxW(nullptr, text != nullptr ? text : L"", L"GstarCAD", MB_OK | MB_ICONWARNING);
  return RTNORM;
}
