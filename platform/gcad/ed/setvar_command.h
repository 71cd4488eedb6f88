// Setting system variables from the command line: SETVAR, and a variable's own name typed as a command.
#pragma once

#include <string>

namespace gcad_host {

// Asks "输入 NAME 的新值 <current>: " and sets the variable to the answer; Enter keeps its value.
void Prompt_New_Value(const std::wstring& name);
// SETVAR in the host's command group: asks for a variable's name, then for its new value.
void Register_Setvar_Command();

}  // namespace gcad_host
