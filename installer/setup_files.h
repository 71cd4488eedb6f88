// The files the installer places: the Data folder into the install folder, fonts and loaders into host folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A text of the installer's sources (UTF-8) in the system's ANSI code page.
std::string Setup_Text(const char* utf8);

// 0 when nothing is found at the path, 2 for a folder, 1 otherwise.
int Setup_Get_Path_Kind(const std::string& path);
void Setup_Clear_Read_Only(const std::string& path);
// Creates one level; a folder that exists already is no error.
[[nodiscard]] bool Setup_Create_Folder(const std::string& path);

// The folder holding what is installed: Data beside the installer, else the installer's own folder when the
// 2023 module lies there; false after a message when there is none.
[[nodiscard]] bool Find_Source_Folder(std::string& folder);

// Copies the source folder's files into target; step is called once per directory entry. False when the user
// aborts or there is no source; files that could not be placed without a question (paths too long for the
// installer's buffers) are appended to failed.
[[nodiscard]] bool Copy_Data_Folder(const std::string& target, const std::function<void()>& step,
                                    std::vector<std::string>& failed);

// Fonts, itextsharp.dll and the loader modules into one host folder; what could not be copied goes to failed.
void Copy_To_Host_Folder(const std::string& source, const std::string& hostFolder, std::vector<std::string>& failed);
