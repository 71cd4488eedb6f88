/*
 * Builds, copies and frees linked chains of typed values, and formats messages for the transcript.
 * A buffer's type may be an RT code or a DXF group code; Effective_Type reduces both to an RT
 * code, so building, copying and freeing agree on which buffers own a string. Strings come from
 * malloc and buffers from calloc, so a chain has to be released through gcutRelRb.
 */
#include "gcad/ads/gcads.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "win/format.h"
#include "win/transcript.h"

namespace {

// Null becomes an empty string, and the count includes the terminator. The memory comes from
// malloc because gcutRelRb gives it back with free.
wchar_t* Copy_String(const wchar_t* text) {
  if (text == nullptr) text = L"";
  const std::size_t n = std::wcslen(text) + 1;
  auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  std::wmemcpy(copy, text, n);
  return copy;
}

// RTDXF0 stands for group 0 where 0 would end a list.
bool Is_String_Type(int type) { return type == RTSTR || type == RTDXF0; }
bool Is_Point_Type(int type) { return type == RTPOINT || type == RT3DPOINT; }

}  // namespace

// The first match wins, so up to 99 an upper limit is enough: 40 fails the test for 39 and passes
// the one for 59, giving RTREAL. Above that the ranges have gaps, and a code in a gap, such as
// 150, falls through to RTNONE.
int gcdbGroupCodeToType(int code) {
  if (code == -4) return RTSTR;  // a filter's conditional operator ("<or", "or>", ...)
  if (code < 0) return RTLONG;
  if (code <= 9) return RTSTR;
  if (code <= 39) return RT3DPOINT;
  if (code <= 59) return RTREAL;
  if (code <= 79) return RTSHORT;
  if (code <= 89) return RTNONE;
  if (code <= 99) return RTLONG;
  if (code == 100 || code == 101 || code == 102 || code == 105) return RTSTR;
  if (code >= 110 && code <= 119) return RT3DPOINT;
  if (code >= 120 && code <= 149) return RTREAL;
  if (code >= 160 && code <= 169) return RTINT64;
  if (code >= 170 && code <= 179) return RTSHORT;
  if (code >= 210 && code <= 239) return RT3DPOINT;
  if (code >= 270 && code <= 289) return RTSHORT;
  if (code >= 290 && code <= 299) return RTSHORT;
  if (code >= 300 && code <= 369) return RTSTR;
  if (code >= 370 && code <= 389) return RTSHORT;
  if (code >= 390 && code <= 399) return RTSTR;
  if (code >= 400 && code <= 409) return RTSHORT;
  if (code >= 410 && code <= 419) return RTSTR;
  if (code >= 420 && code <= 429) return RTLONG;
  if (code >= 430 && code <= 439) return RTSTR;
  if (code >= 440 && code <= 459) return RTLONG;
  if (code >= 460 && code <= 469) return RTREAL;
  if (code >= 470 && code <= 481) return RTSTR;
  if (code == 999) return RTSTR;
  if (code >= 1000 && code <= 1009) return RTSTR;
  if (code >= 1010 && code <= 1039) return RT3DPOINT;
  if (code >= 1040 && code <= 1059) return RTREAL;
  if (code >= 1060 && code <= 1070) return RTSHORT;
  if (code == 1071) return RTLONG;
  return RTNONE;
}

namespace {

// Values from 5000 to 5031 pass unchanged and others are read as group codes: 5010 stays RTLONG,
// while 8 becomes RTSTR.
int Effective_Type(int type) {
  if (type >= RTNONE && type <= RTINT64) return type;
  return gcdbGroupCodeToType(type);
}

}  // namespace

resbuf* gcutNewRb(int type) {
  auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  rb->restype = static_cast<short>(type);
  return rb;
}

int gcutRelRb(resbuf* chain) {
  while (chain != nullptr) {
    resbuf* next = chain->rbnext;
    const int type = Effective_Type(chain->restype);
    if (Is_String_Type(type)) std::free(chain->resval.rstring);
    std::free(chain);
    chain = next;
  }
  return RTNORM;
}

// The type decides how the next argument is read, so a value of the wrong C type puts the rest of
// the list out of step. A type with no branch here, such as RTLB, takes no value: the argument
// after it is read as the next type.
resbuf* gcutBuildList(int type, ...) {
  va_list args;
  va_start(args, type);
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  while (type != RTNONE && type != 0) {
    resbuf* rb = gcutNewRb(type);
    const int effective = Effective_Type(type);
    if (Is_String_Type(effective)) {
      rb->resval.rstring = Copy_String(va_arg(args, const wchar_t*));
    } else if (Is_Point_Type(effective)) {
      const double* p = va_arg(args, const double*);
      for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p ? p[i] : 0.0;
    } else if (effective == RTREAL || effective == RTANG) {
      rb->resval.rreal = va_arg(args, double);
    } else if (effective == RTSHORT) {
      rb->resval.rint = static_cast<short>(va_arg(args, int));
    } else if (effective == RTLONG) {
      rb->resval.rlong = va_arg(args, int);
    } else if (effective == RTINT64 || effective == RTLONG_PTR) {
      rb->resval.int64 = va_arg(args, long long);
    } else if (effective == RTENAME || effective == RTPICKS) {
      const std::int64_t* name = va_arg(args, const std::int64_t*);
      rb->resval.rlname[0] = name ? name[0] : 0;
      rb->resval.rlname[1] = name ? name[1] : 0;
    }
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
    type = va_arg(args, int);
  }
  va_end(args);
  return head;
}

resbuf* gcutDupRb(const resbuf* chain) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (; chain != nullptr; chain = chain->rbnext) {
    resbuf* rb = gcutNewRb(chain->restype);
    // The union copy leaves the string pointer shared with the source. It is then replaced by a
    // copy, or releasing both chains would free the same text twice.
    rb->resval = chain->resval;
    if (Is_String_Type(Effective_Type(chain->restype))) rb->resval.rstring = Copy_String(chain->resval.rstring);
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  return head;
}

int gcutPrintf(const GCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const std::wstring text = win::Format_V(format, args);
  va_end(args);
  win::Transcript_Write(text);
  return RTNORM;
}
