// Base types of the host SDK: character type, integer sizes, status codes.
#pragma once

#include <cstdint>

#include "win/win_types.h"

using GCHAR = wchar_t;

namespace Gc {
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
}  // namespace Gc

namespace Gcad {

// The host's status codes; the subset the stand-in reports.
enum ErrorStatus : int {
  // Zero is the one success value, so a status used as a bare condition is true on failure;
  // compare it with eOk by name. The enum is unscoped with an int base, so a status also converts
  // to int without a cast.
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eAmbiguousInput = 4,
  eAmbiguousOutput = 5,
  eOutOfMemory = 6,
  eBufferTooSmall = 7,
  eInvalidOpenState = 8,
  eEntityInInactiveLayout = 9,
  eHandleExists = 10,
  eNullHandle = 11,
  eBrokenHandle = 12,
  eUnknownHandle = 13,
  eHandleInUse = 14,
  eNullObjectPointer = 15,
  eNullObjectId = 16,
  eNullBlockName = 17,
  eContainerNotEmpty = 18,
  // 19 is left out here. Each enumerator carries its own number, so a gap doesn't shift the codes
  // after it, and a new one must be given a number not yet taken.
  eNullEntityPointer = 20,
  eIllegalEntityType = 21,
  eKeyNotFound = 22,
  eDuplicateKey = 23,
  eInvalidIndex = 24,
  eDuplicateIndex = 25,
  eAlreadyInDb = 26,
  eOutOfDisk = 27,
  eDeletedEntry = 28,
  eNegativeValueNotAllowed = 29,
  eInvalidExtents = 30,
  eInvalidAdsName = 31,
  eInvalidSymbolTableName = 32,
  eInvalidKey = 33,
  eWrongObjectType = 34,
  eWrongDatabase = 35,
  eObjectToBeDeleted = 36,
  eInvalidDwgVersion = 37,
  eAnonymousEntry = 38,
  eIllegalReplacement = 39,
  eEndOfObject = 40,
  eEndOfFile = 41,
  eIsReading = 42,
  eIsWriting = 43,
  eNotOpenForRead = 44,
  eNotOpenForWrite = 45,
  eNotThatKindOfClass = 46,
  eInvalidBlockName = 47,
  eMissingDxfField = 48,
  eDuplicateDxfField = 49,
  eInvalidDxfCode = 50,
  eInvalidResBuf = 51,
  eBadDxfSequence = 52,
  eFilerError = 53,
  eVertexAfterFace = 54,
  eInvalidFaceVertexIndex = 55,
  eInvalidMeshVertexIndex = 56,
  eOtherObjectsBusy = 57,
  eMustFirstAddBlockToDb = 58,
  eCannotNestBlockDefs = 59,
  eDwgRecoveredOK = 60,
  eDwgNotRecoverable = 61,
  eDxfPartiallyRead = 62,
  eDxfReadAborted = 63,
  eDxbPartiallyRead = 64,
  eDwgCRCDoesNotMatch = 65,
  eDwgSentinelDoesNotMatch = 66,
  eDwgObjectImproperlyRead = 67,
  eNoInputFiler = 68,
  eDwgNeedsAFullSave = 69,
  eDxbReadAborted = 70,
  eFileLockedByAutoCAD = 71,
  eFileAccessErr = 72,
  eFileSystemErr = 73,
  eFileInternalErr = 74,
  eFileTooManyOpen = 75,
  eFileNotFound = 76,
  eDwgShareDemandLoad = 77,
  eUnknownFileType = 78,
  // 79 is left out in the same way.
  eWasErased = 80,
  ePermanentlyErased = 81,
  eWasOpenedForRead = 82,
  eWasOpenedForWrite = 83,
  eWasOpenedForUndo = 84,
  eWasNotifying = 85,
  eWasOpenedForNotify = 86,
  eOnLockedLayer = 87,
  eMustOpenThruOwner = 88,
  eSubentitiesStillOpen = 89,
  eAtMaxReaders = 90,
  eIsWriteProtected = 91,
  eIsXRefObject = 92,
  eNotAnEntity = 93,
  eHadMultipleReaders = 94,
  eDuplicateRecordName = 95,
  eXRefDependent = 96,
  eSelfReference = 97,
  eMissingSymbolTable = 98,
  eMissingSymbolTableRec = 99,
  eWasNotOpenForWrite = 100,
  eCloseWasNotifying = 101,
  eCloseModifyAborted = 102,
  eClosePartialFailure = 103,
  eCloseFailObjectDamaged = 104,
  eCannotBeErasedByCaller = 105,
  eCannotBeResurrected = 106,
  eWasNotErased = 107,
  eInsertAfter = 108,
  eFixedAllErrors = 109,
  // The numbers jump from 109 to 120, and further gaps follow below: 124 to 129, 133 to 139, 141
  // to 149 and 155 to 159.
  eLockViolation = 120,
  eLockConflict = 121,
  eDatabaseObjectsOpen = 122,
  eLockChangeInProgress = 123,
  eNotInPaperspace = 130,
  eCommandWasInProgress = 131,
  eGeneralModelingFailure = 132,
  eInvalidPlotInfo = 140,
  eNotCurrentDatabase = 150,
  eNoDocument = 151,
  eInvalidLayout = 152,
  eLayoutNotCurrent = 153,
  eNoLayout = 154,
  eDeviceNotFound = 160,
  eMediaNotFound = 161,
  eStyleNotFound = 162,
  eInvalidWindowArea = 163,
  ePlotCancelled = 164,
  // The highest code. Because of the gaps, the number of enumerators is smaller than this value
  // plus one, so a table indexed by status needs 166 slots, some of them unused.
  eNoPlotDevice = 165,
};

}  // namespace Gcad

namespace GcRx {

// Messages the host sends to a module's entry.
enum AppMsgCode : int {
  // A zero-initialised AppMsgCode equals this value and not kInitAppMsg, which is 1.
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
  // Unlike the status codes, the messages run from 0 to 16 without a gap, so a table indexed by
  // message needs 17 entries.
  kSuspendMsg = 16,
};

// The two results are 0 and 3, with nothing at 1 or 2, so compare with the names instead of taking
// 1 for failure.
enum AppRetCode : int { kRetOK = 0, kRetError = 3 };

}  // namespace GcRx
