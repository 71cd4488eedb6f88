// The furniture of small modal dialogs lives in foundations/, where the one-line text editor uses it too.
#pragma once

#include "foundations/modal_furniture.h"
