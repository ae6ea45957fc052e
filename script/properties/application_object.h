// script/properties/application_object.h: 'Appl', the one object that stands for the
// player. It keeps the settings scripts reach as global properties, the paint
// and text tool settings, the tool mode and user level, the lock-screen
// count and the card cache's state, and it is the last handler of the key
// and menu chain. Shared by the files of the class; other folders reach it
// through ApplicationObject() and its selectors.
#pragma once
#include <cstdint>

#include "core/color_rgb.h"
#include "core/core.h"
#include "script/properties/properties.h"
#include "shell/views/views.h"

// The global property names, in the order they are entered in the global
// property-name table when the class is made.
enum GlobalPropertyIndex : int16_t {
    kGlobalHiliteColor, kGlobalCenteredWindow, kGlobalWindowColor, kGlobalBlindTyping, kGlobalCursor,
    kGlobalLanguage, kGlobalLockScreen, kGlobalNumberFormat, kGlobalPowerKeys, kGlobalTextArrows,
    kGlobalLockMessages, kGlobalLockRecent, kGlobalBrush, kGlobalCentered, kGlobalSnapToGrid, kGlobalGridSize,
    kGlobalRulerStyle, kGlobalLineSize, kGlobalPattern, kGlobalPolySides, kGlobalTextAlign, kGlobalTextFont,
    kGlobalTextHeight, kGlobalTextSize, kGlobalTextStyle, kGlobalUserLevel, kGlobalScrollBar, kGlobalScrollBars,
    kGlobalScrollFrame, kGlobalSizeBox, kGlobalTitleBar, kGlobalWindowTitle, kGlobalWindowType, kGlobalScroll,
    kGlobalLocation, kGlobalLoc, kGlobalRect, kGlobalRectangle, kGlobalVisible, kGlobalFullScreen,
    kGlobalAutoFormat, kGlobalBusyCursor, kGlobalScriptFont, kGlobalScriptSize, kGlobalScriptStyle, kGlobalTop,
    kGlobalLeft, kGlobalBottom, kGlobalRight, kGlobalWidth, kGlobalHeight, kGlobalTopLeft, kGlobalBotRight,
    kGlobalBottomRight, kGlobalScreen, kGlobalMessages, kGlobalRecent, kGlobalUserModify, kGlobalAutoSave,
    kGlobalAlwaysClose, kGlobalDoValidation, kGlobalForeColor, kGlobalBackColor, kGlobalHcMessagePath,
    kGlobalCardCaching, kGlobalCardCacheCount, kGlobalSystemVolume, kGlobalNetCallTimeout, kGlobalItemDelim,
    kGlobalPropertyCount
};
extern const char* const kGlobalPropertyNames[kGlobalPropertyCount];

// The card window types by name ("standard" 0 ... "rounded" 16).
extern const NamedValue kWindowStyleTable[];

// The class record: EVTH's, then the atoms the class interned when it was made.
struct ApplicationClassRecord {
    ClassRecord base;
    int16_t propertyAtoms[kGlobalPropertyCount];  // global property-name table atoms
    int16_t horizontalAtom;                        // atom list atoms of the modifier words
    int16_t verticalAtom;
    int16_t lockAtom;
    Handle propertyTable;  // ClassProperty table: "filled"
};

constexpr int16_t kBusyCursorNameMaximum = 19;

// The instance: EVTH's fields, then these in this order.
struct ApplicationObjectFields {
    EventHandlerObject handler;
    uint8_t editBackground;
    uint8_t blindTyping;
    uint8_t lockMessages;
    uint8_t lockRecent;
    int16_t lockScreenCount;  // never below 0
    uint8_t powerKeys;
    uint8_t textArrows;
    Handle language;  // the language name's characters
    int16_t formatIntegerDigits;
    int16_t formatDecimals;
    uint8_t formatFixed;  // decimals always shown
    int16_t cursorId;
    int16_t userLevel;  // 1 to 5
    int16_t foreColor;
    int16_t backColor;
    uint8_t centered;
    uint8_t filled;
    uint8_t shapeFillOption;
    uint8_t snapToGrid;
    uint8_t rulersShown;
    uint8_t itemDelimiter;
    double gridSize;
    int16_t rulerStyle;
    int16_t textAlign;  // 0 left, 1 centre, -1 right, 2 justify
    uint8_t paintTool;
    int16_t brush;
    int16_t lineSize;  // 0 to 256
    int16_t pattern;
    int16_t polySides;
    int16_t textHeight;
    int16_t toolMode;  // kToolMode*
    int16_t textFont;
    int16_t textSize;
    uint8_t textStyle;
    uint8_t userModify;
    ColorRgb paintColor;
    uint8_t autoFormat;
    uint8_t fullScreen;
    int16_t busyFrame;
    uint8_t busyCursorName[kBusyCursorNameMaximum + 1];  // PascalString
    int16_t scriptFont;
    int16_t scriptSize;  // 1 to 255
    int16_t scriptStyle;
    int32_t autosaveInterval;  // ticks
    int32_t autosaveDue;       // tick count
    uint8_t alwaysClose;
    uint8_t storedFlag;
    uint8_t doValidation;
    uint8_t centeredWindow;
    int16_t windowColor;  // 0 to 255
    uint8_t volumeAvailable;
    uint8_t systemVolume;  // 0 to 100
    ObjectHandle serviceManager;
    int32_t netCallTimeout;
    uint8_t cardCaching;
    Handle cacheEntries;
    int16_t cacheCapacity;
    int16_t cacheCount;
};

inline ApplicationObjectFields* ApplicationFieldsOf(ObjectHandle object) {
    return static_cast<ApplicationObjectFields*>(HandleData(object));
}

// Tool modes.
constexpr int16_t kToolModeBrowse = 1;
constexpr int16_t kToolModePaint = 2;
constexpr int16_t kToolModeObject = 3;

// Registration, right after '++++': the class and its one instance, which
// becomes the application object. Null when EVTH is missing.
ClassRecord* RegisterApplicationClass();
// The application object when it is an 'Appl', else null.
ObjectHandle TheApplication();
ApplicationClassRecord* ApplicationClass();

// Notifies the application's dependents of a change made by that setter.
void NotifyApplicationChange(ObjectHandle application, Selector setter);

// Globals kept with the application object.
int16_t BusyCountdown();

// The number format as text: ParseNumberFormat reads at most 255 bytes of
// a C text; MakeNumberFormatText writes a PascalString.
bool ParseNumberFormat(const char* text, int16_t* integerDigits, int16_t* decimals, uint8_t* fixed);
void MakeNumberFormatText(uint8_t* out, int16_t integerDigits, int16_t decimals, uint8_t fixed);

// The handlers of the other files of the class.
QRV_METHOD(ApplicationSetProperty);
QRV_METHOD(ApplicationGetProperty);
QRV_METHOD(ApplicationIdle);
QRV_METHOD(ApplicationSetUpMenus);
QRV_METHOD(ApplicationMenuCommand);
QRV_METHOD(ApplicationGetTarget);
QRV_METHOD(ApplicationKey);
QRV_METHOD(ApplicationCtrlLetterKey);
QRV_METHOD(ApplicationControlKey);
QRV_METHOD(ApplicationEndOfScript);
QRV_METHOD(ApplicationSetLockScreen);
QRV_METHOD(ApplicationSetLockScreenWithEffect);
QRV_METHOD(ApplicationSetToolMode);
QRV_METHOD(ApplicationSetUserLevel);
QRV_METHOD(ApplicationGetUserLevel);
QRV_METHOD(ApplicationQueueDeferred);
QRV_METHOD(ApplicationRunDeferred);
// The busy cursor: shows its next frame (the cursor property's "busy").
void StepBusyCursor(ObjectHandle application);
// The countdown back to its start and the hilite colour marked as set, as
// msgInit leaves them.
void ResetBusyCountdown();
// True while a go waits to be carried out.
bool IsGoDeferred();
// The deferred queue's length (for tests).
int32_t DeferredQueueLength();
void ResetApplicationGlobals();
