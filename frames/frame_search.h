// The geometric frame search: candidates, rectangle tests, loose-line rectangles, clean-up, the search flow.
#pragma once

#include <vector>

#include "frames/frame_records.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class GcDbBlockReference;
class GcDbEntity;
class GcDbLine;
class GcDbPolyline;
class GcDb2dPolyline;
class GcDb3dPolyline;
class Plot_Job;
class Point_Tree;

using Transform_Stack = std::vector<GcGeMatrix3d>;

// Spaces of a search through the drawing. The picker of the spaces: -1 cancelled, else its item.
int Pick_Spaces();
GcDbObjectId Model_Space_Id();
// Every layout's space by tab order; equal tab orders keep the dictionary's order.
std::vector<GcDbObjectId> Layout_Spaces();

// Search flow. True when the job holds a frame afterwards.
[[nodiscard]] bool Search_Frames(Plot_Job& job);
// 1 entities picked, 2 Enter without a pick, 0 cancelled or nothing usable.
int Select_Frame_Entities(const CString& prompt, const wchar_t* t1, const wchar_t* t2, const wchar_t* t3,
                          const wchar_t* t4, GcDbObjectIdArray& ids);
// Appends the frames among the candidates to the job.
void Recognize_Frames(Plot_Job& job, const GcDbObjectIdArray& ids, GcDbObjectId space);

// Candidates and rectangle tests.
void Classify_Entities(const GcDbObjectIdArray& ids, Candidate_List& a, Candidate_List& b);
void Add_Candidate(int kind, GcDbObjectId id, Candidate_List& list);
[[nodiscard]] bool Frames_From_Plines(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer);
void Frames_From_Blocks(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer);
void Frames_From_Block_Borders(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer,
                               GcDbObjectIdArray& frame_cache, GcDbObjectIdArray& non_frame_cache);
bool Is_Rectangle_Outline(const GcDbEntity* entity);
bool Pline_Is_Rectangle(const GcDbEntity* entity, bool transform, const Transform_Stack& stack, GcGePoint3d& min,
                        GcGePoint3d& max, std::vector<GcGePoint2d>& vertices);
bool Block_Border_Is_Frame(const GcDbBlockReference* reference, const GcGePoint3d& p, const GcGePoint3d& q,
                           Transform_Stack& stack);
bool Segment_Matches_2d(const GcGePoint2d& p1, const GcGePoint2d& p2, const GcGePoint2d& a, const GcGePoint2d& b,
                        double t);
bool Segment_Matches_3d(const GcGePoint3d& p1, const GcGePoint3d& p2, const GcGePoint3d& a, const GcGePoint3d& b,
                        double t);
bool Collect_Pline_Vertices(std::vector<GcGePoint3d>& list, const GcDbPolyline* lw, const GcDb2dPolyline* p2d,
                            const GcDb3dPolyline* p3d);
GcDbBlockReference* As_Block_Reference(const GcDbEntity* entity);
GcDbLine* As_Line(const GcDbEntity* entity);
void Apply_Block_Transforms(const Transform_Stack& stack, GcGePoint3d& point);
void Apply_Block_Transforms_2d(const Transform_Stack& stack, GcGePoint2d& point);

// Rectangles from loose lines.
void Collect_Loose_Lines(Frame_List& frames, const Candidate_List& a, Segment_List& h, Segment_List& v);
void Add_Line_Segment(GcDbObjectId entity, GcGePoint3d p1, GcGePoint3d p2, Segment_List& h, Segment_List& v);
// How the segments of a group are dropped: each into the first frame in order whose inner box holds it, which
// gets has-content. Drop_Lines_In_Frames looks only at the frames whose inner box holds the segment's start; a
// test may try every frame instead.
using Line_Drop = void (*)(const Frame_Refs& frames, Segment_List& segments);
void Drop_Lines_In_Frames(const Frame_Refs& frames, Segment_List& segments);
void Remove_Lines_In_Frames(Frame_Refs& frames, Segment_List& segments, int depth,
                            Line_Drop drop = Drop_Lines_In_Frames);
void Compact_Lines(Segment_List& segments, std::size_t first);
// The rectangles closed by the horizontal and vertical segments (frames/rectangle_scan.h), through segment trees.
void Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer,
                           Frame_List& frames);

// Removal of tiny, duplicate, nested and empty frames.
// Check_Nested of p with q unless q is p or marked already; true when p is marked.
bool Check_Nested_Pair(Plot_Drawing1& p, Plot_Drawing1& q);
// How the removal compares the frames of a group: Check_Nested_Pair of each unmarked p of ps with each q of qs, in
// order, until p is marked. Check_Nested_Pairs tries only the qs near p; a test may compare every pair instead.
using Nested_Pair_Check = void (*)(Frame_List& ps, Frame_List& qs);
void Check_Nested_Pairs(Frame_List& ps, Frame_List& qs);
void Remove_Small_And_Nested(Frame_List& list, Nested_Pair_Check check = Check_Nested_Pairs);
void Remove_Nested_Split(Frame_List& list, int depth, Nested_Pair_Check check = Check_Nested_Pairs);
void Remove_Nested_Pairs(Frame_List& list, Nested_Pair_Check check = Check_Nested_Pairs);
// The candidates' minimum corners, for the content marks of a whole candidate loop.
Point_Tree Candidate_Corners(const Candidate_List& candidates);
// The same marks through the corners of the list as it stood when they were taken: the list must keep its
// places meanwhile, so the consumed candidates stay in it for the caller to compact. True when any went.
bool Mark_Frame_Content(Frame_List& frames, Candidate_List& candidates, std::size_t from, const Point_Tree& corners);
void Compact_Candidates(Candidate_List& candidates, std::size_t first);
void Remove_Empty_Frames(Frame_List& list);
bool Only_Marker_Found(const GcDbObjectIdArray& ids);
void Fence_Points(const GcGePoint3d& p1, const GcGePoint3d& p2, int n, std::vector<GcGePoint3d>& points);
