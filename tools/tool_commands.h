// The drawing tools' commands, each the body of one numbered menu command.
#pragma once

void Run_Copy_Text();
void Run_Outer_Frame();
void Run_True_Colour_To_Index();
void Run_Attribute_Brush();
void Run_Font_Check();
void Run_Font_Export();
void Run_Insert_Frame();
