// The host's graphics system: what the drawing window measures on the screen.
#pragma once

// The drawing area in pixels and the aspect of one pixel (width to height).
void gcgsGetDisplayInfo(int& drawingWidth, int& drawingHeight, int& aspectWidth, int& aspectHeight);
