// Point, corner, distance, keyword and number prompts of the host's command line. Answers are typed lines
// ("x,y" or "x,y,z" for points, in the current UCS) or "@point X Y [Z]" actions of the script.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "gcad/ads/gcads.h"

namespace win {
struct Script_Line;
}

// gcedInitGet flags.
#define RSG_NONULL 0x01
#define RSG_NOZERO 0x02
#define RSG_NONEG 0x04
#define RSG_NOLIM 0x08
#define RSG_GETZ 0x10
#define RSG_DASH 0x20
#define RSG_2D 0x40
#define RSG_OTHER 0x80

// Flags and keywords for the next prompt only. Keywords are separated by blanks; the capitals of each are
// its shortest abbreviation; "_" starts the global names, one for each local one in order.
int gcedInitGet(int flags, const GCHAR* keywords);
// RTNORM with the keyword (its global name), RTNONE for Enter, RTCAN for Esc.
int gcedGetKword(const GCHAR* prompt, GCHAR* result, std::size_t size);
// The keyword (or with RSG_OTHER the text) of the last prompt that answered RTKWORD.
int gcedGetInput(GCHAR* result, std::size_t size);
// RTNORM with the point in the current UCS, RTKWORD for a keyword, RTNONE for Enter, RTCAN for Esc.
int gcedGetPoint(const gds_point base, const GCHAR* prompt, gds_point result);
// The other corner of a rectangle from base; base is required.
int gcedGetCorner(const gds_point base, const GCHAR* prompt, gds_point result);
// A typed distance, or the distance from base (without base, from a first point to a second point).
int gcedGetDist(const gds_point base, const GCHAR* prompt, gds_real* result);
int gcedGetReal(const GCHAR* prompt, gds_real* result);
// The host's alert box: the text with an OK button and the host's name as caption; answered as a message box
// ("@answer ok"). RTNORM.
int gcedAlert(const GCHAR* text);

namespace gcad_host {

bool Parse_Real(std::wstring_view text, double& value);
// "x,y" or "x,y,z" as typed at the command line; z is 0 when left out.
bool Parse_Typed_Point(std::wstring_view text, double point[3]);
// The action's arguments from first on as numbers; their count must lie between fewest and most. Otherwise
// a script failure naming the line and its form.
bool Action_Numbers(const win::Script_Line& line, std::size_t fewest, std::size_t most, std::vector<double>& out,
                    const wchar_t* form);

}  // namespace gcad_host
