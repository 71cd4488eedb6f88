// The SDK generation a module is compiled against, answered through the module's own export.
#pragma once

#ifdef GCAD_SDK_VERSION
inline int gcrxSdkApiVersion() { return GCAD_SDK_VERSION; }
#endif
