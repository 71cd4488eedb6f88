// Where the host finds the file of a raster picture: as the drawing names it, beside the drawing, or in the
// support folders.
#pragma once

#include <string>
#include <vector>

namespace gcad_host {

// The picture's file as the host looks it up: the path saved in the drawing (a relative one taken from the
// drawing's folder), then its file name in the drawing's folder and in the support folders. drawing is the
// drawing's Windows path, empty for a drawing never saved. Empty when none holds the file.
std::wstring Find_Picture_File(const std::wstring& saved, const std::wstring& drawing);

}  // namespace gcad_host
