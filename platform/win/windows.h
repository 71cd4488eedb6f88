// The virtual Windows as plug-in code includes it.
#pragma once

#include "win/clock.h"
#include "win/code_page.h"
#include "win/environment.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/shell.h"
#include "win/win_files.h"
#include "win/win_registry.h"
#include "win/win_types.h"
