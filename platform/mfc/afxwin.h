// The MFC stand-in in one include: windows, dialogs, controls, drawing, images, arrays, common dialogs.
#pragma once

#include "mfc/afx_app.h"
#include "mfc/afx_arrays.h"
#include "mfc/afx_controls.h"
#include "mfc/afx_gdi.h"
#include "mfc/afx_geometry.h"
#include "mfc/afx_image.h"
#include "mfc/afx_window.h"
#include "mfc/commdlg.h"
#include "mfc/cstring.h"
#include "mfc/extension_module.h"
#include "mfc/gcui_dialogs.h"
