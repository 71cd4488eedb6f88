// One sheet plotted by the host's "-plot" with a fixed list of answers, and the paper fit of raster sheets.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class MyPaper;

// The signature switches: display 1 at rest (0 hides every signature); plotting 1 while a sheet is plotted,
// which hides unauthorised signatures.
extern int G_Sign_Display;
extern int G_Sign_Hide_Unauthorised;

// Paths this long or longer are reported before the plot is tried anyway.
inline constexpr int kMax_Output_Path = 256;

// The answers after "-plot" for a file sheet of the active output type; an empty answer keeps the layout's value.
std::vector<CString> Sheet_Answers(bool layout, const CString& path, const CString& paper, const CString& vector_offset,
                                   const CString& raster_scale, const CString& raster_offset);
// The answers after "-plot" for a printer sheet; orientation "P" or "L".
std::vector<CString> Printer_Answers(bool layout, bool to_file, const CString& orientation, const CString& path);
// Runs "-plot" with the answers, the command name first; the host command's status.
int Run_Plot_Command(const std::vector<CString>& answers);

// True when the sheet counts as plotted; the signature switches are at rest again on return.
bool Plot_One_Sheet(bool layout, const CString& path, int sign_display, bool portrait, const CString& paper,
                    const CString& vector_offset, const CString& raster_scale, const CString& raster_offset);
int Plot_Model_Sheet(const CString& path, const CString& paper, const CString& vector_offset,
                     const CString& raster_scale, const CString& raster_offset);
int Plot_Layout_Sheet(const CString& path, const CString& paper, const CString& vector_offset,
                      const CString& raster_scale, const CString& raster_offset);
void Plot_Printer_Sheet(bool layout, const CString& path, int sign_display, bool portrait);
int Plot_Printer_Model_Sheet(const CString& orientation, const CString& path);
int Plot_Printer_Layout_Sheet(const CString& orientation, const CString& path);

// The scale (paper mm per drawing unit) and the offset (mm) that fit a frame inside the paper's margins;
// false without a frame size or without margins.
bool Fit_Frame(const MyPaper& paper, double width, double height, double& scale, double& x, double& y);
// The vector offset answer: only a PDF sheet on a 2007 host gets a computed one.
CString Paper_Offset_Answer(const MyPaper* paper, double width, double height);
// The raster sheet's scale ("1:k", pixels) and offset answers; both empty when nothing is fitted.
void Raster_Answers(const MyPaper* paper, double width, double height, CString& scale, CString& offset);
// The folder of the current drawing, or the user's profile folder for a drawing never saved.
CString Get_Source_Folder();
