// Turning a plotted single-sheet PDF by a quarter turn: the page's "/Rotate 0" patched in its bytes.
#pragma once

// Turns by 90 degrees for the angle 90 and by 270 for any other angle; files it cannot patch stay as they are.
void Rotate_Pdf(const wchar_t* path, int angle);
// The entry of the per-sheet plot.
void Rotate_Pdf_If_Needed(const wchar_t* path, int angle);
