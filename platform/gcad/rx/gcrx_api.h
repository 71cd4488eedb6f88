// The SDK generation a module is compiled against: answered through the module's own export, and written into the
// module file as a note a host reads before loading it.
#pragma once

#include <cstdint>

// The note: owner "GCAD", type 1, the generation as a 32-bit number, in a section of its own.
#define GCRX_SDK_NOTE_SECTION ".note.gcad.sdk"
constexpr char kGcRxSdkNoteOwner[] = "GCAD";
constexpr std::uint32_t kGcRxSdkNoteType = 1;

struct GcRxSdkNote {
  std::uint32_t owner_size = sizeof kGcRxSdkNoteOwner;
  std::uint32_t generation_size = sizeof(std::int32_t);
  std::uint32_t type = kGcRxSdkNoteType;
  char owner[8] = {'G', 'C', 'A', 'D', 0, 0, 0, 0};  // padded to four bytes
  std::int32_t generation = 0;
};

#ifdef GCAD_SDK_VERSION
inline int gcrxSdkApiVersion() { return GCAD_SDK_VERSION; }

// Placed once in a module's entry file.
#define GCRX_DECLARE_SDK_NOTE()                                                \
  extern "C" __attribute__((section(GCRX_SDK_NOTE_SECTION), used, aligned(4))) \
  const GcRxSdkNote gcrxSdkNote = {sizeof kGcRxSdkNoteOwner,                   \
                                   sizeof(std::int32_t),                       \
                                   kGcRxSdkNoteType,                           \
                                   {'G', 'C', 'A', 'D', 0, 0, 0, 0},           \
                                   GCAD_SDK_VERSION}
#endif
