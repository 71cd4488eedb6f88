// Result buffers and the ADS-style functions of the host: codes, lists, printing to the command line.
#pragma once

#include "gcad/gcadstd.h"

#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTVOID 5014
#define RTLB 5016
#define RTLE 5017
#define RTDOTE 5018
#define RTNIL 5019
#define RTDXF0 5020
#define RTT 5021
#define RTRESBUF 5023
#define RTMODELESS 5027
#define RTLONG_PTR 5030
#define RTINT64 5031

#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)
#define RTINPUTTRUNCATED (-5008)

#define X 0
#define Y 1
#define Z 2

using gds_real = double;
using gds_point = gds_real[3];
using gds_name = std::int64_t[2];
using gds_namep = std::int64_t*;

struct gds_binary {
  short clen;
  char* buf;
};

union gds_u_val {
  gds_real rreal;
  gds_real rpoint[3];
  short rint;
  GCHAR* rstring;
  std::int64_t rlname[2];
  std::int32_t rlong;
  std::int64_t mnLongPtr;
  std::int64_t int64;
  gds_binary rbinary;
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  gds_u_val resval;
};

// Result buffer type of a DXF group code, as the host maps them (strings, reals, points, integers, ...).
int gcdbGroupCodeToType(int groupCode);

resbuf* gcutNewRb(int type);
// Frees a whole chain with the strings and binary chunks its buffers own.
int gcutRelRb(resbuf* chain);
// Builds a chain from (type, value) pairs ended by RTNONE or 0; RTSTR and string group codes take a
// wide string, RTREAL and real codes a double, points a double[3], integers an int.
resbuf* gcutBuildList(int type, ...);
// A deep copy of a chain.
resbuf* gcutDupRb(const resbuf* chain);

// Prints to the host's command line with the Windows printf rules (%s is a wide string).
int gcutPrintf(const GCHAR* format, ...);
