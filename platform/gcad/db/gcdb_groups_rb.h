// Conversions between kept DXF groups, result-buffer chains and filed values; names without case.
#pragma once

#include <string>
#include <vector>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_filer.h"
#include "gcad/db/gcdb_types.h"

// A chain (restype = group code) of the groups: a point's X, Y and Z groups become one 3D node.
resbuf* gcdbGroupsToRb(const GcDbGroups& groups);
// The groups of a chain; false when a node has a type that is not a group code.
bool gcdbRbToGroups(const resbuf* chain, GcDbGroups& groups);

// Filed values as groups: each kind has one group code (bool 290, int8 280, int16 70, int32 90, int64 160,
// real 40, text 1, point 10, 2D point 12, vector 11, ids 360/330/340/350, bytes 310) and back.
void gcdbFiledToGroups(const std::vector<GcDbFiledValue>& values, GcDbGroups& out);
void gcdbGroupsToFiled(const GcDbGroups& groups, GcDbDatabase* db, std::vector<GcDbFiledValue>& out);

std::wstring gcdbUpper(std::wstring_view text);
int gcdbCompareNoCase(std::wstring_view a, std::wstring_view b);
bool gcdbFilesOwnFields(const GcDbObject* object);
GcDbDatabase* gcdbResolveDatabase(const GcDbObject* object);
