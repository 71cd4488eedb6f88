// The plain forms of the indexed frame searches, that the tests hold them to: every frame against every other,
// every segment and candidate against every frame, every list walked in order.
#pragma once

#include <cstddef>

#include "frames/frame_records.h"

namespace frames_test {

// Check_Nested_Pair of each unmarked frame of ps with every frame of qs, in order, until it is marked.
void Check_Every_Pair(Frame_List& ps, Frame_List& qs);
// Each segment into the first frame in order whose inner box holds it.
void Drop_Into_First_Frame(const Frame_Refs& frames, Segment_List& segments);
// Each frame in order takes every candidate from `from` on that its inner box holds; consumed candidates are
// compacted after every 100 and at the end.
void Mark_Content_Plain(Frame_List& frames, Candidate_List& candidates, std::size_t from);
// The rectangle scan with every join walk, top and drop going through the lists in order, every bottom compared
// with every later horizontal.
void Plain_Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer,
                                 Frame_List& frames);

}  // namespace frames_test
