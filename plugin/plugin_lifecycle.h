// Start-up and unload of the plug-in, and the test of the host's build date that guards both.
#pragma once

void Init_Plugin();
void Unload_Plugin();
// True when the host build is supported; with show_message a refused build first shows the load message.
bool Check_Host_Version(bool show_message);

// The build-date test on a VERNUM text alone: the six characters from the 14th are yymmdd, and only builds
// after 15 December 2024 are supported.
bool Is_Supported_Build(const wchar_t* vernum);
