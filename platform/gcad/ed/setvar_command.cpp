/*
 * Puts a question-and-answer exchange on the command line in front of gcedGetVar and gcedSetVar.
 * Run_Setvar asks for a name and hands it to Prompt_New_Value, which reads the current value,
 * shows it in the prompt and parses the answer according to the type code of that value. The
 * current value thus serves twice, as the default shown and as the pattern for the new one. An
 * empty or missing answer changes nothing, and a failed parse and a refused set end in the same
 * message.
 */
#include "gcad/ed/setvar_command.h"

#include <charconv>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/sysvars.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_host {
namespace {

// The four decimals of the format guarantee a point in a finite number, so stripping zeros stops
// there and leaves the whole part intact: 100 becomes "100.0000", then "100.", then "100", while
// 2.5 becomes "2.5".
std::wstring Number_Text(double value) {
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%.4f", value);
  std::wstring shown = text;
  while (shown.back() == L'0') shown.pop_back();
  if (shown.back() == L'.') shown.pop_back();
  return shown;
}

// The value as the prompt shows it; a text in quotes.
std::wstring Shown_Value(const resbuf& value) {
  switch (value.restype) {
    case RTSHORT:
      return std::to_wstring(value.resval.rint);
    case RTLONG:
      return std::to_wstring(value.resval.rlong);
    case RTREAL:
    case RTANG:
      return Number_Text(value.resval.rreal);
    case RTSTR:
      return L"\"" + std::wstring(value.resval.rstring ? value.resval.rstring : L"") + L"\"";
    case RTPOINT:
      return Number_Text(value.resval.rpoint[0]) + L"," + Number_Text(value.resval.rpoint[1]);
    case RT3DPOINT:
      return Number_Text(value.resval.rpoint[0]) + L"," + Number_Text(value.resval.rpoint[1]) + L"," +
             Number_Text(value.resval.rpoint[2]);
    default:
      return L"";
  }
}

// Accepts the text only if from_chars consumes all of it, so "12a", "1.5" and an empty text fail,
// as does a number too large for int. The conversion to UTF-8 is needed because from_chars reads
// char, not wchar_t.
bool Parse_Whole(const std::wstring& typed, int& value) {
  const std::string text = win::Wide_To_Utf8(typed);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The typed text as a value of the variable's kind; false when it is none.
bool Typed_Value(const resbuf& current, const std::wstring& typed, resbuf& value, std::wstring& text) {
  value.rbnext = nullptr;
  value.restype = current.restype;
  switch (current.restype) {
    case RTSHORT:
    case RTLONG: {
      int number = 0;
      if (!Parse_Whole(typed, number)) return false;
      // A long is sent as a short too, so both kinds share the range test below.
      value.restype = RTSHORT;
      value.resval.rint = static_cast<short>(number);
      // The range is tested on the int, not on the narrowed copy: 40000 would have become -25536
      // and must be refused.
      return number >= -32768 && number <= 32767;
    }
    case RTREAL:
    case RTANG:
      return Parse_Real(typed, value.resval.rreal);
    case RTSTR:
      // "." stands for an empty text, as the host takes it.
      text = typed == L"." ? L"" : typed;
      // The buffer only borrows the characters of text, so the caller has to keep text alive and
      // unchanged until the value has been set.
      value.resval.rstring = text.data();
      return true;
    case RTPOINT:
    case RT3DPOINT: {
      double point[3] = {0, 0, 0};
      if (!Parse_Typed_Point(typed, point)) return false;
      value.restype = RT3DPOINT;
      for (int i = 0; i < 3; ++i) value.resval.rpoint[i] = point[i];
      return true;
    }
    default:
      return false;
  }
}

void Run_Setvar() {
  auto name = Read_Prompt_Answer(L"输入变量名: ");
  if (!name || name->empty()) return;
  Prompt_New_Value(*name);
}

}  // namespace

void Prompt_New_Value(const std::wstring& name) {
  resbuf current{};
  if (gcedGetVar(name.c_str(), &current) != RTNORM) {
    win::Transcript_Write(L"未知变量名。\n");
    return;
  }
  std::wstring upper = name;
  for (auto& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  const std::wstring shown = Shown_Value(current);
  auto typed = Read_Prompt_Answer(L"输入 " + upper + L" 的新值 <" + shown + L">: ");
  if (typed && !typed->empty()) {
    // Both live until gcedSetVar returns, since a string value points into text. Typed_Value runs
    // first, and its failure keeps the half-filled buffer from being sent.
    resbuf value{};
    std::wstring text;
    if (!Typed_Value(current, *typed, value, text) || gcedSetVar(name.c_str(), &value) != RTNORM)
      win::Transcript_Write(L"无法将 " + upper + L" 设置为该值。\n");
  }
  // A string read through gcedGetVar belongs to the caller and comes from malloc, so it is freed
  // here whether or not a new value was given.
  if (current.restype == RTSTR) std::free(current.resval.rstring);
}

void Register_Setvar_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"SETVAR", L"SETVAR", GCRX_CMD_MODAL, Run_Setvar);
}

}  // namespace gcad_host
