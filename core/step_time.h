// The times of a command's steps, printed on the command line while the timing flag is set.
#pragma once

extern bool G_Timing_Flag;
// With G_Timing_Flag set, prints "\n\n<step>--耗时 0.012 秒 !": the seconds since the step printed before, or
// since Start_Step_Time when none was.
void Start_Step_Time();
void Print_Step_Time(const wchar_t* step);
