/*
 * Keeps all output in one string and, while echo is on, copies each write to standard output as
 * flushed UTF-8.
 */
#include "win/transcript.h"

#include <cstdio>

#include "win/unicode.h"

namespace win {
namespace {

std::wstring g_text;
bool g_echo = false;
bool g_at_line_start = true;

}  // namespace

void Transcript_Write(std::wstring_view text) {
  // Also guards back() below, which needs at least one character.
  if (text.empty()) return;
  g_text.append(text);
  g_at_line_start = text.back() == L'\n';
  if (g_echo) {
    const std::string utf8 = Wide_To_Utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
}

void Transcript_Event(std::wstring_view text) {
  std::wstring line;
  // Ends an unfinished line first, so the event starts its own.
  if (!g_at_line_start) line = L"\n";
  line += text;
  line += L"\n";
  Transcript_Write(line);
}

const std::wstring& Transcript_Text() { return g_text; }

void Transcript_Clear() {
  g_text.clear();
  g_at_line_start = true;
}

void Transcript_Echo(bool on) { g_echo = on; }

}  // namespace win
