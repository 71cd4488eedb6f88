// The stand-in host's own ltypeshp.shx: the shapes its complex linetypes name (TRACK1, ZIG, BOX, CIRC1, BAT),
// in our own designs, as a compiled shape file.
#pragma once

#include <string>

namespace gcad_host {

// The file's name in the installation's program folder.
constexpr const wchar_t* kLinetypeShapeFile = L"ltypeshp.shx";

// The bytes of our ltypeshp.shx. Each shape starts at its linetype element's end and runs along +x, one
// shape unit being the element's scale: TRACK1 (130) a tie two units across the line; ZIG (131) a peak one
// unit high over two; BOX (132) a square of two about the line; CIRC1 (133) a circle of radius one on the
// line, ahead of its start; BAT (134) an arch two wide and two high, a line, a half circle and a line.
std::string Linetype_Shape_File_Bytes();

// Writes ltypeshp.shx into the folder (the installation's program folder, where shape files are looked for
// after the support path) where it is missing; false with the file's name when it cannot be written. Not on
// the support path: the file holds no font, and the plug-in offers every SHX file there as one.
bool Install_Linetype_Shape_File(const std::wstring& folder, std::wstring& failed_file);

}  // namespace gcad_host
