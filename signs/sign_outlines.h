// Signature outlines built from the closed boundary curves a user picks in the drawing.
#pragma once

class KV_Sign;

// Lets the user pick the boundary curves of a signature and makes the record's outlines from them, centred on
// the origin and at least 200 in width plus height. False when the record received no outline.
[[nodiscard]] bool Pick_Sign_Outline(KV_Sign& record);
