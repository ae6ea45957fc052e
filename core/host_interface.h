// core/host_interface.h: the one table of host services that every class
// record points to; a plug-in library reaches the player only through it.
// Slots are named by their byte offset in the 32-bit layout (+0x004 to
// +0x454, four bytes apart); here each slot is a pointer, so a slot's index
// is (offset - 4) / 4. Every argument and answer of a slot is one
// pointer-sized unit. A slot without a service leads to HostUnusedSlot,
// which does nothing.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

using HostSlot = void (*)();

constexpr uint32_t kHostInterfaceVersion = 0x00010001;
constexpr int kHostSlotCount = 277;

struct HostInterfaceTable {
    uint32_t version;
    HostSlot slots[kHostSlotCount];
};

constexpr int HostSlotIndex(int byteOffset) { return (byteOffset - 4) / 4; }

// The slots, by byte offset. Suite slots hold a ServiceSuite pointer, which
// a plug-in reads as data; kHostSlotMap lists every slot.
constexpr int kHostSendToSuperclass = 0x004;
constexpr int kHostSendMessage = 0x008;
constexpr int kHostRaiseFailure = 0x00C;
constexpr int kHostRaiseFailureFromList = 0x010;
constexpr int kHostCreateObjectClass = 0x014;
constexpr int kHostNewChunkReferenceObject = 0x018;
constexpr int kHostAddHandler = 0x01C;
constexpr int kHostAddClassSynonym = 0x020;
constexpr int kHostInternAtom = 0x024;
constexpr int kHostRegisterChunkName = 0x028;
constexpr int kHostRegisterChunkCounter = 0x02C;
constexpr int kHostRegisterProperty = 0x030;
constexpr int kHostRegisterGlobalProperty = 0x034;
constexpr int kHostRegisterCommand = 0x038;
constexpr int kHostRegisterFunction = 0x03C;
constexpr int kHostNewScrollBar = 0x06C;
constexpr int kHostDisposeScrollBar = 0x070;
constexpr int kHostUpdateFontMenu = 0x080;
constexpr int kHostUpdateStyleMenu = 0x084;
constexpr int kHostUpdateSizeMenu = 0x088;
constexpr int kHostApplyStyleMenuItem = 0x08C;
constexpr int kHostSizeForSizeMenuItem = 0x090;
constexpr int kHostAddMenuNames = 0x094;
constexpr int kHostSetMenuItemEnabled = 0x098;
constexpr int kHostFindMenuItem = 0x09C;
constexpr int kHostDisposeValue = 0x0A0;
constexpr int kHostCoerceValue = 0x0A4;
constexpr int kHostCopyValue = 0x0A8;
constexpr int kHostGetValueType = 0x0AC;
constexpr int kHostValueIsEmpty = 0x0B0;
constexpr int kHostSetValueEmpty = 0x0B4;
constexpr int kHostSetValueInteger = 0x0B8;
constexpr int kHostSetValueReal = 0x0BC;
constexpr int kHostSetValueBoolean = 0x0C0;
constexpr int kHostSetValuePascalText = 0x0C4;
constexpr int kHostSetValueTextCopy = 0x0C8;
constexpr int kHostSetValueTextHandle = 0x0CC;
constexpr int kHostGetValueInteger = 0x0D0;
constexpr int kHostGetValueReal = 0x0D4;
constexpr int kHostGetValueBoolean = 0x0D8;
constexpr int kHostGetValuePascalText = 0x0DC;
constexpr int kHostGetValueTextInto = 0x0E0;
constexpr int kHostGetValueTextHandle = 0x0E4;
constexpr int kHostGetValueChunk = 0x0E8;
constexpr int kHostNewList = 0x0EC;
constexpr int kHostDisposeList = 0x0F0;
constexpr int kHostClearList = 0x0F4;
constexpr int kHostCountListItems = 0x0F8;
constexpr int kHostInsertListItem = 0x0FC;
constexpr int kHostGetListItem = 0x100;
constexpr int kHostRemoveListItem = 0x104;
constexpr int kHostLockListItem = 0x108;
constexpr int kHostUnlockList = 0x10C;
constexpr int kHostFirstListItem = 0x110;
constexpr int kHostLastListItem = 0x114;
constexpr int kHostPreviousListItem = 0x118;
constexpr int kHostNextListItem = 0x11C;
constexpr int kHostNthListItem = 0x120;
constexpr int kHostSetLocalVariable = 0x124;
constexpr int kHostSetGlobalVariable = 0x128;
constexpr int kHostGetLocalVariable = 0x12C;
constexpr int kHostGetGlobalVariable = 0x130;
constexpr int kHostDoCommandLine = 0x134;
constexpr int kHostSendScriptMessage = 0x138;
constexpr int kHostGetTokenStart = 0x13C;
constexpr int kHostScanFrom = 0x140;
constexpr int kHostSetScanPointer = 0x144;
constexpr int kHostGetScanPointer = 0x148;
constexpr int kHostNextToken = 0x14C;
constexpr int kHostTokenIsWord = 0x150;
constexpr int kHostTokenIsReservedWord = 0x154;
constexpr int kHostTokenIsNumber = 0x158;
constexpr int kHostTokenIsSymbol = 0x15C;
constexpr int kHostGetTokenText = 0x160;
constexpr int kHostGetTokenSource = 0x164;
constexpr int kHostGetTokenFirstChar = 0x168;
constexpr int kHostSkipBlanks = 0x16C;
constexpr int kHostSetAccumulator = 0x170;
constexpr int kHostGetAccumulator = 0x174;
constexpr int kHostEvaluateExpression = 0x178;
constexpr int kHostEvaluateOperand = 0x17C;
constexpr int kHostEvaluatePoint = 0x180;
constexpr int kHostEvaluateRect = 0x184;
constexpr int kHostParseObjectReference = 0x188;
constexpr int kHostParseCardReference = 0x18C;
constexpr int kHostParseBackgroundReference = 0x190;
constexpr int kHostParseStackReference = 0x194;
constexpr int kHostParseTextStyle = 0x198;
constexpr int kHostTextStyleToText = 0x19C;
constexpr int kHostParseNumberFormat = 0x1A0;
constexpr int kHostMakeNumberFormat = 0x1A4;
constexpr int kHostTextToInteger = 0x1A8;
constexpr int kHostTextToReal = 0x1AC;
constexpr int kHostIntegerToText = 0x1B0;
constexpr int kHostRealToText = 0x1B4;
constexpr int kHostFormatReal = 0x1B8;
constexpr int kHostParseChunkList = 0x1BC;
constexpr int kHostDisposeChunkList = 0x1C0;
constexpr int kHostCountChunks = 0x1C4;
constexpr int kHostGetChunk = 0x1C8;
constexpr int kHostChunkListIsEmpty = 0x1CC;
constexpr int kHostCreateDialogFromResource = 0x1D4;
constexpr int kHostAlertMessage = 0x1D8;
constexpr int kHostSetDialogItemProc = 0x1DC;
constexpr int kHostUpdateCheckBox = 0x1E0;
constexpr int kHostUpdateRadioButton = 0x1E4;
constexpr int kHostEnableDialogItem = 0x1E8;
constexpr int kHostWriteDialogItemText = 0x1EC;
constexpr int kHostReadDialogItemText = 0x1F0;
constexpr int kHostPopUpMenuAtItem = 0x1F4;
constexpr int kHostDrawPopUpMenuItem = 0x1F8;
constexpr int kHostInsertIntoHandle = 0x1FC;
constexpr int kHostDeleteFromHandle = 0x200;
constexpr int kHostReplaceInHandle = 0x204;
constexpr int kHostCopyLowerPascal = 0x208;
constexpr int kHostEqualPascal = 0x20C;
constexpr int kHostEqualTextFolded = 0x210;
constexpr int kHostCheckUserLevel = 0x214;
constexpr int kHostMayModify = 0x218;
constexpr int kHostSendOptionalRequest = 0x21C;
constexpr int kHostSelectPart = 0x220;
constexpr int kHostGetSelectedPart = 0x224;
constexpr int kHostBeginUpdate = 0x228;
constexpr int kHostEndUpdate = 0x22C;
constexpr int kHostPostChanges = 0x230;
constexpr int kHostPostAllChanges = 0x234;
constexpr int kHostPostRedraw = 0x238;
constexpr int kHostPushClipRect = 0x23C;
constexpr int kHostPopClip = 0x240;
constexpr int kHostSetColorIndexes = 0x244;
constexpr int kHostResetColors = 0x248;
constexpr int kHostGetDisplayDepth = 0x24C;
constexpr int kHostPickColor = 0x250;
constexpr int kHostIsPrinting = 0x254;
constexpr int kHostGetWindowHandles = 0x258;
constexpr int kHostGetPortRect = 0x25C;
constexpr int kHostAllocateHandle = 0x260;
constexpr int kHostFreeHandle = 0x264;
constexpr int kHostResizeHandle = 0x268;
constexpr int kHostHandleSize = 0x26C;
constexpr int kHostAppendToHandle = 0x270;
constexpr int kHostLockHandle = 0x274;
constexpr int kHostUnlockHandle = 0x278;
constexpr int kHostMoveBytes = 0x27C;
constexpr int kHostPortPointToGlobal = 0x280;
constexpr int kHostSetPenSize = 0x284;
constexpr int kHostSetPenMode = 0x288;
constexpr int kHostSetPenPattern = 0x28C;
constexpr int kHostResetPen = 0x290;
constexpr int kHostMovePenBy = 0x294;
constexpr int kHostMovePenTo = 0x298;
constexpr int kHostDrawLineBy = 0x29C;
constexpr int kHostDrawLineTo = 0x2A0;
constexpr int kHostSetPortFontNumber = 0x2A4;
constexpr int kHostSetPortFontFace = 0x2A8;
constexpr int kHostSetPortTextMode = 0x2AC;
constexpr int kHostSetPortFontSize = 0x2B0;
constexpr int kHostDrawTextRun = 0x2B4;
constexpr int kHostMeasureTextRun = 0x2B8;
constexpr int kHostGetFontMetrics = 0x2BC;
constexpr int kHostGetFontMetricsFor = 0x2C0;
constexpr int kHostApplicationFontNumber = 0x2C4;
constexpr int kHostFontNumberFromName = 0x2C8;
constexpr int kHostFontNameFromNumber = 0x2CC;
constexpr int kHostRectFrame = 0x2D0;
constexpr int kHostRectPaint = 0x2D4;
constexpr int kHostRectErase = 0x2D8;
constexpr int kHostRectInvert = 0x2DC;
constexpr int kHostRectFill = 0x2E0;
constexpr int kHostRoundRectFrame = 0x2E4;
constexpr int kHostRoundRectPaint = 0x2E8;
constexpr int kHostRoundRectErase = 0x2EC;
constexpr int kHostRoundRectInvert = 0x2F0;
constexpr int kHostRoundRectFill = 0x2F4;
constexpr int kHostOvalFrame = 0x2F8;
constexpr int kHostOvalPaint = 0x2FC;
constexpr int kHostOvalErase = 0x300;
constexpr int kHostOvalInvert = 0x304;
constexpr int kHostOvalFill = 0x308;
constexpr int kHostCursorById = 0x30C;
constexpr int kHostUseCursor = 0x310;
constexpr int kHostStringFromList = 0x314;
constexpr int kHostPatternFromList = 0x318;
constexpr int kHostMenuResourceItemText = 0x31C;
constexpr int kHostLoadMenuResource = 0x320;
constexpr int kHostClearClipboard = 0x324;
constexpr int kHostWriteClipboard = 0x328;
constexpr int kHostReadClipboard = 0x32C;
constexpr int kHostRevealWindow = 0x330;
constexpr int kHostRunModalDialog = 0x334;
constexpr int kHostDestroyDialog = 0x338;
constexpr int kHostSwapPort = 0x33C;
constexpr int kHostRaiseFailureMessage = 0x340;
constexpr int kHostAddExitCallback = 0x344;
constexpr int kHostAddMessageHook = 0x348;
constexpr int kHostAddObjectEventHook = 0x34C;
constexpr int kHostPostObjectEvent = 0x350;
constexpr int kHostAbortRequested = 0x354;
constexpr int kHostPumpMessage = 0x358;
constexpr int kHostReadBE16 = 0x35C;
constexpr int kHostReadBE32 = 0x360;
constexpr int kHostWriteBE16 = 0x364;
constexpr int kHostWriteBE32 = 0x368;
constexpr int kHostAddIdleObject = 0x36C;
constexpr int kHostRemoveIdleObject = 0x370;
constexpr int kHostCreateObjectClassFromDescriptor = 0x374;
constexpr int kHostGetPropertyName = 0x378;
constexpr int kHostAllocatePointer = 0x37C;
constexpr int kHostFreePointer = 0x380;
constexpr int kHostResizePointer = 0x388;
constexpr int kHostPointerServices = 0x38C;
constexpr int kHostPenServices = 0x390;
constexpr int kHostTextEditServices = 0x394;
constexpr int kHostSubsSuite = 0x39C;
constexpr int kHostCellSuite = 0x3A0;
constexpr int kHostObutSuite = 0x3A8;
constexpr int kHostLangSuite = 0x3AC;
constexpr int kHostPlgrSuite = 0x3B0;
constexpr int kHostMiscSuite = 0x3B4;
constexpr int kHostMenhSuite = 0x3BC;
constexpr int kHostTvalSuite = 0x3C0;
constexpr int kHostCpdgSuite = 0x3C4;
constexpr int kHostPushFailureFrame = 0x3C8;
constexpr int kHostSetFailureCode = 0x3CC;
constexpr int kHostDgutSuite = 0x3D0;
constexpr int kHostSmfSuite = 0x3D8;
constexpr int kHostPopFailureFrame = 0x3DC;
constexpr int kHostSendToClass = 0x3E0;
constexpr int kHostAddVisualEffect = 0x3E4;
constexpr int kHostStreamReadBE16 = 0x3E8;
constexpr int kHostStreamReadBE32 = 0x3EC;
constexpr int kHostStreamReadBytes = 0x3F0;
constexpr int kHostStreamWriteBE16 = 0x3F4;
constexpr int kHostStreamWriteBE32 = 0x3F8;
constexpr int kHostStreamWriteBytes = 0x3FC;
constexpr int kHostAddTellMessage = 0x400;
constexpr int kHostReraiseFailure = 0x404;
constexpr int kHostPushCleanup = 0x408;
constexpr int kHostPopCleanup = 0x40C;
constexpr int kHostRectHilite = 0x410;
constexpr int kHostCreateClass = 0x414;
constexpr int kHostSendClassMessage = 0x418;
constexpr int kHostSendIfHandled = 0x41C;
constexpr int kHostRunIdleObjects = 0x420;
constexpr int kHostSendUnlessNull = 0x428;
constexpr int kHostStreamReadByte = 0x42C;
constexpr int kHostStreamReadPoint = 0x430;
constexpr int kHostStreamReadRect = 0x434;
constexpr int kHostStreamWriteByte = 0x438;
constexpr int kHostStreamWritePoint = 0x43C;
constexpr int kHostStreamWriteRect = 0x440;
constexpr int kHostStreamReadCode = 0x444;
constexpr int kHostStreamWriteCode = 0x448;
constexpr int kHostRunListChoiceDialog = 0x44C;
constexpr int kHostParseChunkListWithFlag = 0x450;
constexpr int kHostSetBackColorRGB = 0x454;

enum class HostSlotKind : uint8_t { kService, kSuite, kUnused };
struct HostSlotInfo {
    int byteOffset;
    const char* name;  // "HostUnusedSlot" for an empty slot
    HostSlotKind kind;
};
extern const HostSlotInfo kHostSlotMap[kHostSlotCount];

// A service suite: a fixed header, then its entries, each pointer-sized.
// Entries are named by their byte offset in the 32-bit layout (+0x00C, four
// bytes apart), so entry k is the one at +0x00C + 4k. The block is
// non-relocatable and lives until the suite registry disposes of it.
struct alignas(HostSlot) ServiceSuite {
    uint32_t header;  // kSuiteHeader
    uint32_t code;  // four characters in memory order
    uint16_t count;
    uint16_t zero;
};
constexpr uint32_t kSuiteHeader = 0x01000000;
constexpr int SuiteEntryIndex(int byteOffset) { return (byteOffset - 0x00C) / 4; }
inline HostSlot* SuiteEntries(ServiceSuite* suite) { return reinterpret_cast<HostSlot*>(suite + 1); }
inline const HostSlot* SuiteEntries(const ServiceSuite* suite) { return reinterpret_cast<const HostSlot*>(suite + 1); }
// The suite a slot points to.
inline ServiceSuite* HostSuite(const HostInterfaceTable* table, int byteOffset) {
    return reinterpret_cast<ServiceSuite*>(table->slots[HostSlotIndex(byteOffset)]);
}
// A suite entry as the function it holds.
template <typename Function>
Function SuiteService(const ServiceSuite* suite, int byteOffset) {
    return reinterpret_cast<Function>(SuiteEntries(suite)[SuiteEntryIndex(byteOffset)]);
}

// The suites in the order start-up builds them, with their entry counts.
struct HostSuiteInfo {
    int slotOffset;
    uint32_t code;
    uint16_t count;
};
constexpr int kHostSuiteCount = 11;
extern const HostSuiteInfo kHostSuites[kHostSuiteCount];

// Entries of the suites built here. SUBS: the suite registry.
constexpr int kSubsNewSuite = 0x00C;
constexpr int kSubsDisposeSuite = 0x010;
// OBUT: object utilities.
constexpr int kObutCreateSubclassFromDescriptor = 0x00C;
constexpr int kObutNewInstance = 0x010;
constexpr int kObutGetPropertyName = 0x014;
constexpr int kObutGetApplicationObject = 0x018;
constexpr int kObutIsKindOf = 0x024;
constexpr int kObutReserved1 = 0x028;
constexpr int kObutReserved2 = 0x02C;
constexpr int kObutRespondsTo = 0x048;
constexpr int kObutCreateClassFromExtendedDescriptor = 0x04C;
constexpr int kObutFindClass = 0x050;
constexpr int kObutClassExists = 0x054;
// MISC.
constexpr int kMiscGetColorRGB = 0x00C;
constexpr int kMiscUpdateAlignMenu = 0x020;
constexpr int kMiscAlignmentForMenuItem = 0x024;
constexpr int kMiscSetEditItemStatic = 0x01C;
constexpr int kMiscChangeDialogItem = 0x038;
constexpr int kMiscLookUpDialogItem = 0x03C;
constexpr int kMiscRevealDialogItem = 0x040;
constexpr int kMiscConcealDialogItem = 0x044;
constexpr int kMiscSwapBE16 = 0x058;
constexpr int kMiscAppendChar = 0x068;
constexpr int kMiscDepthCodeName = 0x06C;
constexpr int kMiscSetCurrentPort = 0x070;
constexpr int kMiscGetCurrentPort = 0x074;
constexpr int kMiscCurrentTicks = 0x088;
constexpr int kMiscBeep = 0x094;
constexpr int kMiscReservedFalse = 0x09C;
constexpr int kMiscCopyLowerPascal = 0x0AC;
constexpr int kMiscToUpperChar = 0x0B0;
constexpr int kMiscToLowerChar = 0x0B4;
constexpr int kMiscComparePascal = 0x0B8;
constexpr int kMiscAppendPascal = 0x0BC;
constexpr int kMiscEqualBytes = 0x0C0;
constexpr int kMiscCStringLength = 0x0E0;
constexpr int kMiscPascalToCLimited = 0x108;
constexpr int kMiscCToPascalLimited = 0x10C;
// DGUT: dialog items and controls.
constexpr int kDgutSelectItemText = 0x028;
constexpr int kMiscSwapBE32 = 0x05C;
constexpr int kMiscGetEnvironment = 0x0C8;
// OBUT: protection and the tail data of an object.
constexpr int kObutIsModifyForbidden = 0x01C;
constexpr int kObutProtectionLevel = 0x020;
constexpr int kObutMayModify = 0x034;
constexpr int kObutMayModifyForUser = 0x038;
constexpr int kObutWriteTailData = 0x03C;
constexpr int kObutReadTailData = 0x040;
// OBUT: the selection holder and picture layers.
constexpr int kObutTrackSelectionHolder = 0x030;
constexpr int kObutConvertPictureLayer = 0x044;
// LANG: the result, property adapters and evaluation.
constexpr int kLangPutIntoContainer = 0x00C;
constexpr int kLangGetContainerValue = 0x010;
constexpr int kLangSetResult = 0x014;
constexpr int kLangGetContainerKind = 0x018;
constexpr int kLangGetIntegerProperty = 0x024;
constexpr int kLangSetIntegerProperty = 0x028;
constexpr int kLangGetEnumProperty = 0x02C;
constexpr int kLangSetEnumProperty = 0x030;
constexpr int kLangGetBooleanProperty = 0x034;
constexpr int kLangSetBooleanProperty = 0x038;
constexpr int kLangGetTextStyleProperty = 0x03C;
constexpr int kLangSetTextStyleProperty = 0x040;
constexpr int kLangGetFontProperty = 0x044;
constexpr int kLangSetFontProperty = 0x048;
constexpr int kLangGetTextAlignProperty = 0x04C;
constexpr int kLangSetTextAlignProperty = 0x050;
constexpr int kLangGetColorProperty = 0x054;
constexpr int kLangSetColorProperty = 0x058;
constexpr int kLangUndoStep = 0x05C;
constexpr int kLangEvaluateInteger = 0x060;
constexpr int kLangEvaluateString = 0x064;
constexpr int kLangEvaluateOperand = 0x068;
constexpr int kLangEvaluateCString = 0x06C;
constexpr int kLangGetResultText = 0x070;
// PLGR: drawing and rectangles.
constexpr int kPlgrDrawBevelButton = 0x00C;
constexpr int kPlgrRestorePen = 0x010;
constexpr int kPlgrSavePen = 0x014;
constexpr int kPlgrIdentity = 0x040;
constexpr int kPlgrDrawPie = 0x044;
constexpr int kPlgrDrawArc = 0x048;
constexpr int kPlgrDrawChord = 0x04C;
constexpr int kPlgrRectSet = 0x058;
constexpr int kPlgrRectOffset = 0x05C;
constexpr int kPlgrRectInset = 0x060;
constexpr int kPlgrRectIntersect = 0x064;
constexpr int kPlgrRectUnion = 0x068;
constexpr int kPlgrRectsEqual = 0x06C;
constexpr int kPlgrRectHasPoint = 0x070;
constexpr int kPlgrDrawSunkenFrame = 0x074;
constexpr int kPlgrDrawRaisedFrame = 0x078;
constexpr int kPlgrDefaultTextSize = 0x0AC;
constexpr int kPlgrPushClipRect = 0x0B0;
constexpr int kPlgrGetColorRGB = 0x0B8;
constexpr int kPlgrRectIsEmpty = 0x0C0;
// TVAL: typed script values.
constexpr int kTvalMakeNumeric = 0x00C;
constexpr int kTvalGetPascalText = 0x010;
constexpr int kTvalGetColorDepth = 0x014;
constexpr int kTvalGetRect = 0x018;
constexpr int kTvalSetRect = 0x01C;
constexpr int kTvalGetPoint = 0x020;
constexpr int kTvalSetPoint = 0x024;
constexpr int kTvalGetNonNegativeInteger = 0x028;
constexpr int kTvalSetNonNegativeInteger = 0x02C;
constexpr int kTvalGetList = 0x030;
constexpr int kTvalSetList = 0x034;
constexpr int kTvalInitValue = 0x038;
// SMF: whole-file access.
constexpr int kSmfFileCreate = 0x00C;
constexpr int kSmfFileDelete = 0x010;
constexpr int kSmfFileOpen = 0x014;
constexpr int kSmfFileClose = 0x018;
constexpr int kSmfFileReadAt = 0x01C;
constexpr int kSmfFileWriteAt = 0x020;
constexpr int kSmfFileExtend = 0x024;
constexpr int kSmfFileShorten = 0x028;
constexpr int kSmfFileWriteZeros = 0x02C;
constexpr int kSmfFileSize = 0x030;
constexpr int kSmfReserved = 0x034;
// PLGR: polygons, patterns, offscreen worlds and editing marks.
constexpr int kPlgrPolygonBegin = 0x018;
constexpr int kPlgrPolygonEnd = 0x01C;
constexpr int kPlgrPolygonDispose = 0x020;
constexpr int kPlgrPolygonFrame = 0x028;
constexpr int kPlgrPolygonPaint = 0x02C;
constexpr int kPlgrPolygonFill = 0x038;
constexpr int kPlgrPatternByIndex = 0x03C;
constexpr int kPlgrPickPattern = 0x050;
constexpr int kPlgrFontLineHeight = 0x054;
constexpr int kPlgrDrawSelectionHandles = 0x07C;
constexpr int kPlgrDimRect = 0x080;
constexpr int kPlgrFrameRectShadowed = 0x084;
constexpr int kPlgrNewOffscreen = 0x088;
constexpr int kPlgrBeginOffscreenDrawing = 0x08C;
constexpr int kPlgrSetOffscreenBounds = 0x090;
constexpr int kPlgrEndOffscreenDrawing = 0x094;
constexpr int kPlgrDisposeOffscreen = 0x098;
constexpr int kPlgrDrawOffscreen = 0x09C;
constexpr int kPlgrGetOffscreenBounds = 0x0A0;
constexpr int kPlgrGetOffscreenPixel = 0x0A4;
constexpr int kPlgrCenterRect = 0x0A8;
constexpr int kPlgrPickPropertyColor = 0x0B4;
constexpr int kPlgrGetColorIndex = 0x0BC;
constexpr int kPlgrDrawOffscreenMasked = 0x0C4;
constexpr int kPlgrScrollRect = 0x0C8;
// CPDG: the colour picker.
constexpr int kCpdgPickColor = 0x020;
// DGUT: controls and dialog items.
constexpr int kDgutAddToControlValue = 0x00C;
constexpr int kDgutGetItemHandle = 0x010;
constexpr int kDgutGetItemValue = 0x014;
constexpr int kDgutCreateControl = 0x018;
constexpr int kDgutControlAtPoint = 0x01C;
constexpr int kDgutFollowMouseInControl = 0x020;
constexpr int kDgutControlValue = 0x024;
// MISC: character tables, resources, alerts, windows and the busy cursor.
constexpr int kMiscDocumentToWindowsChars = 0x010;
constexpr int kMiscWindowsToDocumentChars = 0x014;
constexpr int kMiscParseDateTime = 0x018;
constexpr int kMiscDocumentToWindowsCString = 0x028;
constexpr int kMiscWindowsToDocumentCString = 0x02C;
constexpr int kMiscFindNamedResource = 0x04C;
constexpr int kMiscDrawIconById = 0x050;
constexpr int kMiscClipboardHasData = 0x060;
constexpr int kMiscActivateWindow = 0x078;
constexpr int kMiscRevealWindow = 0x07C;
constexpr int kMiscPlaceWindow = 0x080;
constexpr int kMiscPointerLocation = 0x084;
constexpr int kMiscDoubleClickTime = 0x08C;
constexpr int kMiscPlaceRectOnScreen = 0x090;
constexpr int kMiscShowErrorAlert = 0x098;
constexpr int kMiscReadTextFile = 0x0A0;
constexpr int kMiscReplacePalette = 0x0A4;
constexpr int kMiscCopyPascal = 0x0A8;
constexpr int kMiscCToPascalInPlace = 0x0D0;
constexpr int kMiscPascalToCInPlace = 0x0D4;
constexpr int kMiscShowAlert = 0x0D8;
constexpr int kMiscAdvanceBusyCursor = 0x0DC;
constexpr int kMiscLoadColorTable = 0x0EC;
// MENH: text-style menus of text objects.
constexpr int kMenhDoStyleMenuCommand = 0x00C;
constexpr int kMenhUpdateStyleMenus = 0x010;
constexpr int kMenhApplyAlignMenuItem = 0x014;
constexpr int kMenhUpdateAlignMenu = 0x018;
constexpr int kMenhApplySizeMenuItem = 0x01C;
constexpr int kMenhApplyFontMenuItem = 0x020;
constexpr int kMenhUpdateFontMenu = 0x024;
constexpr int kMenhImportPicture = 0x028;
constexpr int kMenhMenuItemText = 0x02C;
constexpr int kMenhFreeMenu = 0x030;
constexpr int kMenhNumberOfMenuItems = 0x034;

// A frame that a plug-in links itself (kHostPushFailureFrame). A raise that
// passes it runs its cleanups, unlinks it, stores the code in it and unwinds
// to the code that pushed it, which catches whatever arrives (catch (...))
// and reads the code here; a code of 0 there means the unwinding was no
// raise of the host's and goes on.
struct HostFailureFrame {
    void* firstCleanup = nullptr;
    void* previous = nullptr;
    int16_t code = 0;
};

// The host's parts of class records and instances, which a plug-in's own
// class-wide data and instance fields follow: those of the root class 'OBJC'
// and of the card-object class 'COBJ'. A plug-in's sizes hold the host part
// and its own together; a size below its superclass's is refused.
constexpr uint16_t kHostObjectClassPartSize = 72;
constexpr uint16_t kHostObjectInstancePartSize = 72;
constexpr uint16_t kHostCardObjectClassPartSize = 152;
constexpr uint16_t kHostCardObjectInstancePartSize = 168;
// The same for the view class 'REVH', under which a plain plug-in class
// (HostCreateClass) may be made.
constexpr uint16_t kHostViewClassPartSize = 72;
constexpr uint16_t kHostViewInstancePartSize = 112;

// The class descriptor of the install protocol. Its fields keep their order
// and the size field holds 34 whatever the record's size here, where the
// names are pointer-sized; any other size is refused.
constexpr uint32_t kPluginDescriptorSize = 34;
struct PluginClassDescriptor {
    uint32_t size;
    uint32_t classCode;
    uint32_t classRecordSize;  // low 16 bits count
    uint32_t methodCountHint;  // low 16 bits count
    uint32_t instanceSize;  // low 16 bits count
    const uint8_t* scriptName;  // PascalString; kept by pointer
    const uint8_t* displayName;  // PascalString
    uint8_t openCloseMessages;
    uint8_t newDeleteMessages;
    uint8_t holdsText;
    uint8_t holdsContentData;
    uint8_t createdOnCard;
    uint8_t keepsValueTypes;
};

// The extended form: its own superclass, a synonym, a class number and
// resource information; always made on the card, with a hint of 16.
struct ExtendedPluginClassDescriptor {
    uint32_t superclassCode;
    uint32_t classCode;
    uint16_t classRecordSize;
    uint16_t reserved1;
    uint16_t instanceSize;
    uint16_t reserved2;
    const uint8_t* scriptName;
    const uint8_t* displayName;
    const uint8_t* synonym;  // PascalString; empty for none
    uint8_t newDeleteMessages;
    uint8_t openCloseMessages;
    uint8_t holdsText;
    uint8_t holdsContentData;
    uint8_t keepsValueTypes;
    uint8_t reserved3[3];
    int16_t classNumber;
    int16_t resourceId;
    int16_t resourceCount;
};

// What kMiscGetEnvironment fills: 12 bytes, packed.
struct HostEnvironmentInfo {
    uint32_t level;  // kHostEnvironmentLevel
    uint32_t kind;  // kHostEnvironmentKind; each half is also read alone
    uint8_t flags;  // kHostEnvironmentFlags
    uint8_t variant;
    uint16_t zero;
};
static_assert(sizeof(HostEnvironmentInfo) == 12);
constexpr uint32_t kHostEnvironmentLevel = 0x00000200;
constexpr uint32_t kHostEnvironmentKind = 1;
constexpr uint8_t kHostEnvironmentFlags = 0x10;

// Exit callbacks (kHostAddExitCallback) run once at shutdown, in order of
// registration.
using PluginExitCallback = void (*)(intptr_t rootObject, intptr_t data);

// A plug-in library names its install entries in its string table, from
// string kFirstInstallString on; each is called with the root object and
// answers kInstallDone, kInstallRefused, or any other value to be called
// again in the next pass (a class whose superclass is another library's
// waits so for it).
using PluginInstallEntry = int32_t (*)(intptr_t rootObject);
constexpr uint16_t kFirstInstallString = 30000;
constexpr int32_t kInstallDone = 0;
constexpr int32_t kInstallRefused = -1;

// Message hooks (kHostAddMessageHook): a hook sees the platform messages of
// its number range sent to the windows of its filter before the player
// handles them, and answers non-zero when it consumed the message.
struct HookMessageRecord {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
using MessageHookProc = uint8_t (*)(intptr_t rootObject, intptr_t userData, const HookMessageRecord* message);
constexpr uint8_t kHookFrameWindow = 1;
constexpr uint8_t kHookCardWindows = 2;

// Object events (kHostAddObjectEventHook, kHostPostObjectEvent): a hook is
// called with the application object, its data and the event's two values,
// and answers non-zero in its low byte when it consumed the event.
using ObjectEventHookProc = intptr_t (*)(intptr_t applicationObject, intptr_t data, intptr_t first, intptr_t second);

// What kHostGetWindowHandles fills; 0 where there is none.
struct WindowHandlesRecord {
    HWND portWindow;  // the window of the current graphics port
    HDC portDC;  // that port's device context
    HWND frameWindow;
    HWND cardWindow;  // the window of the current card window's port
    HINSTANCE instance;  // the program's
};

// The table as a plug-in finds it from any object it is handed: the handle
// leads to the object's block, whose first field is its class record, whose
// first field is the table.
inline HostInterfaceTable* HostInterfaceOf(intptr_t object) {
    void* block = *reinterpret_cast<void**>(object);
    void* classRecord = *static_cast<void**>(block);
    return *static_cast<HostInterfaceTable**>(classRecord);
}

// Fills the table; start-up, before the first class is made.
void BuildHostInterface();
// The table's address, stored in every class record by CreateClass.
HostInterfaceTable* GetHostInterface();
intptr_t HostUnusedSlot();

// A slot as the function it holds.
template <typename Function>
Function HostService(const HostInterfaceTable* table, int byteOffset) {
    return reinterpret_cast<Function>(table->slots[HostSlotIndex(byteOffset)]);
}
