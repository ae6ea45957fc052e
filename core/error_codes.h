// core/error_codes.h: every code of the system, each named once with its
// value. Nobody writes a code inline; a new code is added here.
//   - A positive code is a script error: item n of the script error list
//     (string list 99). Failures raised through the frames carry these.
//   - -1 raised as a failure says the text is in the failure message buffer.
//   - Service routines answer negative codes of their own domain: memory,
//     file system, clipboard, resources. The domains reuse small numbers
//     (-1 is both a memory and a failure code), so a code is read together
//     with the routine that answered it.
#pragma once
#include <cstdint>

using ErrorCode = int16_t;

constexpr ErrorCode kNoError = 0;

// Failures.
constexpr ErrorCode kFailureMessageText = -1;  // text in the failure message buffer

// Memory manager (last error and answers).
constexpr ErrorCode kMemStartupFailed = -1;  // the manager could not be started
constexpr ErrorCode kMemNotEnough = -2;      // not enough memory
constexpr ErrorCode kMemBadHandle = -3;      // null or not a live handle, null pointer
constexpr ErrorCode kMemNoBlock = -5;        // the handle has no block

// File system.
constexpr ErrorCode kFileReadError = -19;
constexpr ErrorCode kFileWriteError = -20;
constexpr ErrorCode kFileCloseError = -24;
constexpr ErrorCode kDirectoryFull = -33;
constexpr ErrorCode kDiskFull = -34;
constexpr ErrorCode kNoSuchVolume = -35;       // no such volume or path
constexpr ErrorCode kInputOutputError = -36;
constexpr ErrorCode kEndOfFile = -39;           // also raised by a stream read or write past its block
constexpr ErrorCode kPositionError = -40;      // a seek failed
constexpr ErrorCode kTooManyFilesOpen = -42;
constexpr ErrorCode kFileNotFound = -43;
constexpr ErrorCode kWriteProtected = -44;     // volume or file locked
constexpr ErrorCode kFileBusy = -49;           // already open for writing
constexpr ErrorCode kBadFileReference = -51;
constexpr ErrorCode kUnknownMedium = -58;
constexpr ErrorCode kNoWritePermission = -61;
// The whole-file service's own answers, positive unlike the codes above.
constexpr ErrorCode kFileRecordSeekElsewhere = 1;  // a seek landed off the offset
constexpr ErrorCode kFileRecordBadMode = 28;       // an open mode other than 1 or 2
constexpr ErrorCode kFileRecordCloseFailed = -1;

// File references (MakeFileReference, CheckWriteAccess, OpenReferencedFile).
constexpr ErrorCode kReferenceAccessFailed = -2;  // attributes, open or close failed
constexpr ErrorCode kReferenceNameTooLong = -3;   // a name of more than 12 characters
constexpr ErrorCode kReferenceNoDirectory = -4;   // the directory cannot be entered
constexpr ErrorCode kReferenceFileMissing = -5;   // no file there, or a directory
constexpr ErrorCode kReferenceFileBusy = -8;      // open for writing elsewhere

// Path names.
constexpr ErrorCode kResolveNameTooLong = 2;     // ResolvePath: a name of more than 12
constexpr ErrorCode kDirectoryNotEntered = 3;    // ChangeDirectory, ResolvePath
constexpr ErrorCode kSplitBadSeparator = -3;     // SplitPathName: a separator first or last

// ParsePath and ValidateDosFileName: the failing part's code, low byte the
// bits found so far (kPathHasName, kPathHasWildcards in core/files/paths.h).
constexpr ErrorCode kPathBadDrive = static_cast<ErrorCode>(0x8001);
constexpr ErrorCode kPathBadDirectory = static_cast<ErrorCode>(0x8002);
constexpr ErrorCode kPathNameTooLong = static_cast<ErrorCode>(0x8004);
constexpr ErrorCode kPathRefusedChar = static_cast<ErrorCode>(0x8100);
constexpr ErrorCode kPathControlChar = static_cast<ErrorCode>(0x8200);
constexpr ErrorCode kPathSecondDot = static_cast<ErrorCode>(0x8300);
constexpr ErrorCode kPathMisplacedDot = static_cast<ErrorCode>(0x8400);  // first, or after 8
constexpr ErrorCode kPathLongExtension = static_cast<ErrorCode>(0x8500);
constexpr ErrorCode kPathLongBaseName = static_cast<ErrorCode>(0x8600);   // no ".", more than 8

// The stack file store: its blocks, cache, free space, directories and
// records. Positive, a domain of its own; the store passes file-system and
// memory codes on beside them.
constexpr ErrorCode kStoreKeyTaken = 2;            // the key is already in a directory tree
constexpr ErrorCode kStoreNotFound = 3;            // not in a tree; a block that owns no directory
constexpr ErrorCode kStoreBadBlockNumber = 4;      // 0 or above the block table's capacity
constexpr ErrorCode kStoreNeverWritten = 5;        // the block has no place yet
constexpr ErrorCode kStoreUnsupportedKind = 6;     // a record descriptor of kind 4 or 6
constexpr ErrorCode kStoreNoStore = 7;             // a null store or reference, or block number 0
constexpr ErrorCode kStoreBadAnchor = 8;           // not a 512-byte "INFO" block
constexpr ErrorCode kStoreBlockNotInUse = 9;       // the number is free, or not as the call needs it
constexpr ErrorCode kStoreOutOfMemory = 10;        // a block buffer could not be had
constexpr ErrorCode kStoreNoDirectory = 11;        // the block owns no record directory
constexpr ErrorCode kStoreBadKind = 13;            // a record descriptor kind outside 1 to 6
constexpr ErrorCode kStoreBadBlockSize = 15;       // not a non-zero multiple of 512
constexpr ErrorCode kStoreBadNode = 16;            // not a 512-byte "BNOD" block
constexpr ErrorCode kStoreMissing = 17;            // not cached, not in a tree or an order list
constexpr ErrorCode kStoreBadOrderList = 18;       // not a "LIST" block
constexpr ErrorCode kStoreBadPosition = 19;        // outside an order list
constexpr ErrorCode kStoreCacheFull = 20;          // no cache slot can be freed
constexpr ErrorCode kStoreBadSlot = 21;            // a cache slot index outside 0 to 520
constexpr ErrorCode kStoreBrokenTree = 23;         // a directory tree whose links go wrong
constexpr ErrorCode kStoreNotEmpty = 24;           // a directory or order list that still lists records
constexpr ErrorCode kStoreNotStackFile = 31;       // fixed blocks that do not match, a damaged layout

// Clipboard.
constexpr ErrorCode kClipboardNotOpen = -100;  // cannot be opened, or text conversion failed
constexpr ErrorCode kClipboardNoType = -102;   // no data of that type
constexpr ErrorCode kClipboardNoMemory = -108;

// Line-end conversion of text (ConvertTextLineEnds).
constexpr ErrorCode kLineEndsRefused = 2;      // asked to refuse: nothing converted

// Resource manager.
constexpr ErrorCode kResourceNotFound = -192;
constexpr ErrorCode kResourceFileNotOpen = -193;
constexpr ErrorCode kLibraryLoadFailed = 1;  // LoadLibraryChecked: the platform refused it

// Script errors (items of string list 99).
constexpr ErrorCode kScriptErrorSilentCancel = 1;   // nothing shown: a user abort, a cancelled dialog
constexpr ErrorCode kScriptErrorIntegerTooLarge = 5;
constexpr ErrorCode kScriptErrorNotInteger = 9;
constexpr ErrorCode kScriptErrorNotBoolean = 10;
constexpr ErrorCode kScriptErrorBadModifier = 11;   // also a bad colour platform name
constexpr ErrorCode kScriptErrorSyntax = 12;
constexpr ErrorCode kScriptErrorNoData = 41;        // a text value without its text handle
constexpr ErrorCode kScriptErrorProgramNotStarted = 57;
constexpr ErrorCode kScriptErrorNotPoint = 66;
constexpr ErrorCode kScriptErrorNotRect = 67;
constexpr ErrorCode kScriptErrorChunkDimension = 4;  // an ordinal before a chunk of points
// Expressions, factors and properties.
constexpr ErrorCode kScriptErrorNoOperand = 6;        // an expression or operand is required
constexpr ErrorCode kScriptErrorExpectedCloseParen = 7;
constexpr ErrorCode kScriptErrorBadChunk = 8;         // no contents or chunk from a container
constexpr ErrorCode kScriptErrorBadTextAlign = 19;
constexpr ErrorCode kScriptErrorBadTextStyle = 20;
constexpr ErrorCode kScriptErrorNoSuchObject = 35;
constexpr ErrorCode kScriptErrorUnknownProperty = 39;
constexpr ErrorCode kScriptErrorDivideByZero = 43;
constexpr ErrorCode kScriptErrorNotOneCharacter = 58;
constexpr ErrorCode kScriptErrorBadColor = 61;
constexpr ErrorCode kScriptErrorBadObjectReference = 62;  // a number or ID that is not positive
constexpr ErrorCode kScriptErrorNoSuchFunction = 65;
constexpr ErrorCode kScriptErrorBadRulerStyle = 97;
// Global properties.
constexpr ErrorCode kScriptErrorBadLockWord = 38;        // "lock" before a property it does not lock
constexpr ErrorCode kScriptErrorTooManyParameters = 71;
constexpr ErrorCode kScriptErrorBadNumberFormat = 72;
constexpr ErrorCode kScriptErrorBadWindowType = 74;
constexpr ErrorCode kScriptErrorUnnamedWindowType = 69;  // a window type no name stands for
constexpr ErrorCode kScriptErrorExpectedOf = 113;
constexpr ErrorCode kScriptErrorConflictingStyles = 121;
// Palettes.
constexpr ErrorCode kScriptErrorPointerNotAllocated = 91;  // a standard colour table that cannot be loaded
constexpr ErrorCode kScriptErrorUnknownType = 118;        // a palette kind other than 0, 1 and 2
// Stack parts' properties.
constexpr ErrorCode kScriptErrorNoSuchStyle = 18;     // a background style name not in the list
constexpr ErrorCode kScriptErrorBadColorDepth = 84;  // a colour depth name not in the list, or one not allowed
constexpr ErrorCode kScriptErrorCantImport = 110;    // the object takes no file import
constexpr ErrorCode kScriptErrorCantSetProperty = 60;  // "id", "reference", a bad name
constexpr ErrorCode kScriptErrorNoSuchDirectory = 69;  // a stack's long name without its directory
constexpr ErrorCode kScriptErrorNoSuchTool = 69;       // a paint tool number without a name
constexpr ErrorCode kScriptErrorScriptRefused = 103;   // the script object did not take the text
constexpr ErrorCode kScriptErrorCardNameTaken = 114;
constexpr ErrorCode kScriptErrorBackgroundNameTaken = 115;
// Raised by the statement interpreter and the handler runner.
constexpr ErrorCode kScriptErrorSilentExit = 2;      // "exit to" the top: every handler ends silently
constexpr ErrorCode kScriptErrorShowResult = 3;      // the text of "the result" is shown
constexpr ErrorCode kScriptErrorCantUnderstand = 13;
constexpr ErrorCode kScriptErrorExpectedThen = 14;
constexpr ErrorCode kScriptErrorExpectedEquals = 16;
constexpr ErrorCode kScriptErrorExpectedVariable = 17;
constexpr ErrorCode kScriptErrorExpectedEndIf = 21;
constexpr ErrorCode kScriptErrorElseWithoutIf = 22;
constexpr ErrorCode kScriptErrorThenWithoutIf = 23;
constexpr ErrorCode kScriptErrorExpectedEndRepeat = 24;
constexpr ErrorCode kScriptErrorBadPass = 26;
constexpr ErrorCode kScriptErrorNoHandlerEnd = 27;
constexpr ErrorCode kScriptErrorExpectedHandlerName = 28;
constexpr ErrorCode kScriptErrorTooManyEnds = 36;
constexpr ErrorCode kScriptErrorExpectedMessage = 50;
constexpr ErrorCode kScriptErrorClassNameAsVariable = 90;
constexpr ErrorCode kScriptErrorTooDeep = 85;       // handler nesting or stack space
constexpr ErrorCode kScriptErrorNegativeSize = 117; // a rectangle with right < left or bottom < top
// Containers and the assignment commands.
constexpr ErrorCode kScriptErrorExpectedPutMode = 33;       // "into", "after" or "before"
constexpr ErrorCode kScriptErrorExpectedContainer = 34;
constexpr ErrorCode kScriptErrorExpectedPropertyName = 37;
constexpr ErrorCode kScriptErrorExpectedBy = 42;
constexpr ErrorCode kScriptErrorAlreadyLocal = 44;
constexpr ErrorCode kScriptErrorNoSelection = 88;
constexpr ErrorCode kScriptErrorStandardProperty = 95;
constexpr ErrorCode kScriptErrorPlaceUnavailable = 128;
// Script menus.
constexpr ErrorCode kScriptErrorExpectedTo = 15;
constexpr ErrorCode kScriptErrorExpectedFrom = 32;
// Dialog commands: a "with" or "or" clause without its operand.
constexpr ErrorCode kScriptErrorExpectedReply = 53;
constexpr ErrorCode kScriptErrorExpectedIn = 46;
constexpr ErrorCode kScriptErrorNoSuchMenuItem = 78;
constexpr ErrorCode kScriptErrorNoSuchMenu = 99;
constexpr ErrorCode kScriptErrorSubmenuTooDeep = 100;
constexpr ErrorCode kScriptErrorNoMenuLeft = 101;
constexpr ErrorCode kScriptErrorNoSubmenuLeft = 102;
constexpr ErrorCode kScriptErrorMenuFull = 116;        // 128 items
constexpr ErrorCode kScriptErrorMenuNameTooLong = 122; // 32 characters or more
constexpr ErrorCode kScriptErrorItemTextTooLong = 123; // 64 characters or more
// The key, pointer, selection and scroll commands and the built-in functions.
constexpr ErrorCode kScriptErrorExpectedComma = 25;
constexpr ErrorCode kScriptErrorExpectedKey = 30;         // a modifier word other than shiftkey, optionkey, commandkey
constexpr ErrorCode kScriptErrorExpectedAt = 31;
constexpr ErrorCode kScriptErrorExpectedCard = 45;        // no card to count or list in
constexpr ErrorCode kScriptErrorBadFunctionKey = 68;      // function keys are 1 to 15
constexpr ErrorCode kScriptErrorNoFieldSelected = 73;     // the object takes no chunk selection
constexpr ErrorCode kScriptErrorBadArrowKey = 75;
constexpr ErrorCode kScriptErrorCantCount = 76;
constexpr ErrorCode kScriptErrorExpectedClassName = 96;
constexpr ErrorCode kScriptErrorCantScroll = 110;         // the object does not scroll (as kScriptErrorCantImport)
constexpr ErrorCode kScriptErrorExpectedCase = 127;       // "using" without "case"
constexpr ErrorCode kScriptErrorExpectedWhole = 129;      // "match" without "whole"

// Compressed pixel streams (CheckCompressedPixels, DecompressWorldPixels):
// the damage found first; a damaged stream decodes nothing.
constexpr ErrorCode kPixelStreamTruncated = -270;     // a record runs past the stream's end
constexpr ErrorCode kPixelStreamBadRecord = -271;     // a record kind byte of 0x03 to 0x7F
constexpr ErrorCode kPixelStreamItemsMisfit = -272;   // items do not fill their record's length exactly
constexpr ErrorCode kPixelStreamItemsOverrun = -273;  // items cover more units than a row holds
constexpr ErrorCode kPixelStreamTooFewRows = -274;    // the stream ends before its last row

// Dialog templates ('DLOG', 'ALRT', 'DITL'): the damage found first; a
// damaged template opens nothing (LastDialogTemplateError).
constexpr ErrorCode kTemplateTooShort = -280;       // shorter than its fixed fields
constexpr ErrorCode kTemplateBadItemCount = -281;   // an item count below 0 (a count word below -1)
constexpr ErrorCode kTemplateItemTruncated = -282;  // an item's fields or data run past the list's end
constexpr ErrorCode kTemplateNoDataWord = -283;     // an icon, picture or control item without its 2 data bytes

// Images from outside (icon and cursor resources, picture files): the damage
// found first. A damaged image draws or decodes nothing.
constexpr ErrorCode kImageTruncated = -290;      // a field, table, row or chunk runs past the data's end
constexpr ErrorCode kImageBadSignature = -291;   // not the kind it claims: type word, magic, form
constexpr ErrorCode kImageUnsupported = -292;    // a layout not read: depth, planes, compression, resolution, opcode
constexpr ErrorCode kImageBadDimensions = -293;  // empty, inverted or beyond the size limits
constexpr ErrorCode kImageBadData = -294;        // a count, length or offset that contradicts the rest
constexpr ErrorCode kImageNotPlaced = -295;      // read whole, but the layer had no world to draw it into
// A PICT import answers -61 for any failure of the platform's picture services.
constexpr ErrorCode kPictImportFailed = kNoWritePermission;

// A field's stored style data (msgReadObjectStream): the damage found first.
// Damaged styles are not read: the field keeps its text, plain.
constexpr ErrorCode kFieldStylesTruncated = -300;  // the counts' bytes pass the data's end
constexpr ErrorCode kFieldStylesBadCounts = -301;  // H or S does not match n and m, or no run or style
constexpr ErrorCode kFieldStylesBadRuns = -302;    // runs not rising from 0 to the text's end, or a missing style
