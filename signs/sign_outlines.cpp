// Signature outlines built from the closed boundary curves a user picks in the drawing.
#include "signs/sign_outlines.h"

#include "signs/sign_libraries.h"

bool Pick_Sign_Outline(KV_Sign& record) {
  record.Clear_Shapes();
  return false;
}
