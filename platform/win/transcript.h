// The host's command-line transcript: everything the user would read, in order, also kept for tests.
#pragma once

#include <string>
#include <string_view>

namespace win {

void Transcript_Write(std::wstring_view text);
// A line of its own for events that are not command-line text (message boxes, shell opens, errors).
void Transcript_Event(std::wstring_view text);
const std::wstring& Transcript_Text();
void Transcript_Clear();
// Whether the transcript is also printed to standard output (the host program turns it on).
void Transcript_Echo(bool on);

}  // namespace win
