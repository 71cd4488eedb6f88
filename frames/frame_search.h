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
// Appends the frames among the candidates to the job; the candidate list is emptied.
void Recognize_Frames(Plot_Job& job, GcDbObjectIdArray& ids, GcDbObjectId space);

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
// With indexed off, every segment is tested against the frames in order; both drop the same segments and
// give the same frames has-content.
void Remove_Lines_In_Frames(Frame_Refs& frames, Segment_List& segments, int depth, bool indexed = true);
void Drop_Lines_In_Frames(const Frame_Refs& frames, Segment_List& segments, bool indexed = true);
void Compact_Lines(Segment_List& segments, std::size_t first);
// With indexed off, every walk and every drop goes through the lists in order and every bottom segment is
// compared with every later horizontal; both find the same rectangles in the same order.
void Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer, Frame_List& frames,
                           bool indexed = true);
void Drop_Lines_In_Found(std::size_t first, Frame_List& found, Segment_List& h, Segment_List& v);

// Removal of tiny, duplicate, nested and empty frames.
// With indexed off, every frame is compared with every other of its group; both remove the same frames.
void Remove_Small_And_Nested(Frame_List& list, bool indexed = true);
void Remove_Nested_Split(Frame_List& list, int depth, bool indexed = true);
void Remove_Nested_Pairs(Frame_List& list, bool indexed = true);
// With indexed off, every frame is tested against every candidate from `from` on.
void Mark_Frame_Content(Frame_List& frames, Candidate_List& candidates, std::size_t from, bool indexed = true);
// The candidates' minimum corners, for the content marks of a whole candidate loop.
Point_Tree Candidate_Corners(const Candidate_List& candidates);
// The same marks through the corners of the list as it stood when they were taken: the list must keep its
// places meanwhile, so the consumed candidates stay in it for the caller to compact. True when any went.
bool Mark_Frame_Content(Frame_List& frames, Candidate_List& candidates, std::size_t from, const Point_Tree& corners);
void Compact_Candidates(Candidate_List& candidates, std::size_t first);
void Remove_Empty_Frames(Frame_List& list);
bool Only_Marker_Found(const GcDbObjectIdArray& ids);
void Fence_Points(const GcGePoint3d& p1, const GcGePoint3d& p2, int n, std::vector<GcGePoint3d>& points);
