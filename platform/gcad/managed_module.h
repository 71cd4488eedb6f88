// A managed module as the host's "_NetLoad" takes it: a module with the two entry points below and no plug-in
// entry. Loading calls the first, which registers the module's commands; the host calls the second when it ends.
#pragma once

#define GC_MANAGED_INITIALIZE "gcmgdInitialize"
#define GC_MANAGED_TERMINATE "gcmgdTerminate"

extern "C" {
using Gc_Managed_Initialize = void (*)();
using Gc_Managed_Terminate = void (*)();
}
