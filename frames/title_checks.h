// Checks of the titles read from the title blocks of frame-type sheets: blank titles, and titles that repeat
// on two sheets.
#pragma once

#include <vector>

#include "frames/library_frames.h"
#include "mfc/cstring.h"

// The remarks of the checks.
inline constexpr const wchar_t* kBlank_Title_Remark = L"图名空白";
inline constexpr const wchar_t* kRepeated_Title_Remark = L"图名重复";

// Whether the frame's sheet name carries its title: a definition whose naming rule fills in field C and whose
// title range is a real box.
bool Uses_Title(const Plot_Drawing2& frame);

// The titles a title text holds: the pieces between the line tokens "[++}", each with blanks trimmed, empty
// pieces dropped. A token at the very start separates nothing.
std::vector<CString> Split_Titles(const CString& title);

// Whether some title of one list equals some title of the other exactly.
bool Titles_Overlap(const std::vector<CString>& a, const std::vector<CString>& b);

// The remark of every frame, in order: the blank-title remark for a sheet that uses its blank title, the
// repeated-title remark for two sheets that use their titles and share one, else empty.
std::vector<CString> Check_Titles(const Frame_List2& frames);
