// Selection sets of the host: gcedSSGet asks the script for picks, windows and fences or selects without
// asking; sets are named by two machine words, entities by their names; the pick-first set.
#pragma once

#include <cstddef>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_types.h"

class GcDbEntity;

// Modes ("_" before a mode is allowed):
//   null or ""   the user selects until Enter, with the host's prompt;
//   ":$"         the same with pt1 an array of two prompts (select, remove); ":S" ends with the first
//                selection that takes an entity; "_:S:$" combines both;
//   "X"          every entity of the drawing (model space and every layout) that passes the filter;
//   "W", "C"     window and crossing window from corner pt1 to corner pt2 (gds_point, current UCS);
//   "F"          fence through the points of the chain pt1 (RTPOINT or RT3DPOINT nodes, current UCS).
// RTNORM with a new set in ss; RTERROR when nothing was selected (Enter before any pick), for an unknown mode
// or a bad filter; RTCAN when the user pressed Esc.
int gcedSSGet(const GCHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, gds_name ss);
int gcedSSFree(const gds_name ss);
int gcedSSLength(const gds_name ss, Gc::Int32* length);
int gcedSSName(const gds_name ss, Gc::Int32 index, gds_name entity);
// Adds the entity to the set (a new set when ss is null; a new empty set when the entity is null too).
int gcedSSAdd(const gds_name entity, const gds_name ss, gds_name result);
int gcedSSDel(const gds_name entity, const gds_name ss);
// RTNORM when the entity is in the set, RTERROR when not.
int gcedSSMemb(const gds_name entity, const gds_name ss);
// The pick-first set as an RTPICKS node holding a new set (null when nothing is picked first); the grip set
// is always null here.
int gcedSSGetFirst(resbuf** grips, resbuf** pickFirst);
// Makes the set's entities the pick-first selection (null clears it); the caller still frees its set.
int gcedSSSetFirst(const gds_name pickFirst, const gds_name unused);

Gcad::ErrorStatus gcdbGetAdsName(gds_name& name, GcDbObjectId id);
Gcad::ErrorStatus gcdbGetObjectId(GcDbObjectId& id, const gds_name name);

namespace gcad_host {

// Sets made and not yet freed: what a leak would grow.
std::size_t Open_Selection_Sets();

// The user selects with the host's prompt; each entity selected that opens in the mode is given to the action
// and closed. The set is freed.
void For_Each_Selected_Entity(GcDb::OpenMode mode, void (*action)(GcDbEntity& entity));

}  // namespace gcad_host
