// The stamp pictures of one frame-type run: written once, placed on each sheet at its frame's stamp places while
// it plots, and all erased when the run ends, however it ends.
#pragma once

#include "plot/stamp_services.h"

struct Sheet_Frame;

class Run_Stamps {
 public:
  // Removes an earlier run's image names and, unless the output is PLT, writes the chosen pictures. The first
  // attempt of a run with stamps also makes IMAGEFRAME 0, so no image plots its border, and records that in the
  // drawing's plot settings.
  explicit Run_Stamps(bool first_attempt);
  Run_Stamps(const Run_Stamps&) = delete;
  Run_Stamps& operator=(const Run_Stamps&) = delete;

  // The chosen stamps at the sheet's stamp places; nothing for PLT or with stamps off. The caller holds the
  // document lock and has made the sheet's space current.
  void Place(const Sheet_Frame& sheet);

 private:
  // Ending the set erases every image placed in the run.
  Stamp_Picture_Set set_;
};
