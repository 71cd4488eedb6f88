// The message shown when the host build is too old for the plug-in.
#pragma once

class CString;

// Shows the four texts of the refused host modally, owned by the host's main window.
void Show_Load_Message_Dialog(const CString texts[4]);
