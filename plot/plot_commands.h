// The plot engine's own commands: the batch runs sent back to the host and the single-sheet commands.
#pragma once

void Run_Plot_Temp1();
void Run_Plot_Temp2();
void Run_Plot_Temp3();
void Run_SinglePlot_SelectP();
void Run_SinglePlot_SelectW();
void Run_SinglePlot_Plot_Standby();
void Run_Plot_BaseFun1_Standby();
void Run_Plot_BaseFun2_Standby();
