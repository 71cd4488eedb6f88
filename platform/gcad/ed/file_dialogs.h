// The host's file dialogs, answered by the script's "@file" lines, and the calling module's name.
#pragma once

#include <string>

#include "gcad/ads/gcads.h"

// The host's file dialog; flags bit 1 makes it a save dialog. Shows "[文件对话框 title] default" in the
// transcript and takes "@file PATH" (a Windows or Linux path) or "@file cancel". The chosen path is put into
// result as a string the caller frees with the node (gcutRelRb); RTNORM when chosen, RTCAN on cancel.
int gcedGetFileD(const GCHAR* title, const GCHAR* defaultName, const GCHAR* extensions, int flags, resbuf* result);
// The host's file navigation dialog: the same answer, into *result (made when null).
int gcedGetFileNavDialog(const GCHAR* title, const GCHAR* defaultName, const GCHAR* extensions, const GCHAR* dialogName,
                         int flags, resbuf** result);

// The full path of the module that calls it, as the host loaded it.
const GCHAR* gcedGetAppName();

namespace gcad_host {

// The file a host command asks for: with FILEDIA 1 in the host file dialog, otherwise on the command line (as a
// program that runs the command with its answers sets FILEDIA to 0 first). False on cancel or an empty answer.
bool Ask_Command_File(const std::wstring& title, const std::wstring& extensions, const std::wstring& prompt,
                      std::wstring& path);

}  // namespace gcad_host
