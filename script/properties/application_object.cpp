// script/properties/application_object.cpp: the class 'Appl', its fields and defaults,
// the setters and getters of its settings, the card window's geometry as the
// application's rectangle, and the class-level tables.
#include "script/properties/application_object.h"

#include <cstdint>
#include <cstring>

#include "core/objects/class_registration.h"
#include "core/libraries/host_services.h"
#include "core/resources/menu_language.h"
#include "core/services/paint_services.h"
#include "core/system/sound_services.h"
#include "core/services/stack_services.h"
#include "core/numbers/ticks.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"
#include "script/context/context.h"
#include "script/handlers/handlers.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "shell/events/cursors.h"
#include "shell/menus/menus.h"
#include "shell/windows/windows.h"
#include "stack/parts.h"

// The position of a name here is its index in the class record's propertyAtoms, which
// InternClassWords fills from this table in order, so inserting or moving a name renumbers those
// after it. Too many names would not compile, but too few would leave null pointers at the end for
// strlen to read. Each name must also fit a PascalString with its length byte. "filled" is absent
// because it goes into the separate property table.
const char* const kGlobalPropertyNames[kGlobalPropertyCount] = {
    "hilitecolor", "centeredwindow", "windowcolor", "blindtyping", "cursor", "language", "lockscreen",
    "numberformat", "powerkeys", "textarrows", "lockmessages", "lockrecent", "brush", "centered", "snaptogrid",
    "gridsize", "rulerstyle", "linesize", "pattern", "polysides", "textalign", "textfont", "textheight",
    "textsize", "textstyle", "userlevel", "scrollbar", "scrollbars", "scrollframe", "sizebox", "titlebar",
    "windowtitle", "windowtype", "scroll", "location", "loc", "rect", "rectangle", "visible", "fullscreen",
    "autoformat", "busycursor", "scriptfont", "scriptsize", "scriptstyle", "top", "left", "bottom", "right",
    "width", "height", "topleft", "botright", "bottomright", "screen", "messages", "recent", "usermodify",
    "autosave", "alwaysclose", "dovalidation", "forecolor", "backcolor", "hcmessagepath", "cardcaching",
    "cardcachecount", "systemvolume", "netcalltimeout", "itemdelim",
};

namespace {

// Passed to CreateClass as the expected number of methods. It sits a little above the 142 rows of
// kMethods.
constexpr uint16_t kApplicationMethodHint = 150;
constexpr int32_t kTicksPerSecond = 60;
// One minute, as 60 seconds of 60 ticks. ApplicationSetAutoSave raises shorter intervals to this,
// except 0, which stays 0 and turns autosaving off.
constexpr int32_t kShortestAutosaveTicks = 3600;
constexpr int16_t kLineSizeMaximum = 256;
constexpr int16_t kScriptSizeMaximum = 255;
// The level ApplicationInit stores when the wave volume cannot be read, halfway along the 0 to 100
// range it keeps.
constexpr int16_t kFallbackVolume = 50;
// The paint tools whose mouse goes to the paint selection.
constexpr uint8_t kSelectToolNumber = 2;
// This tool selects mode 1 in SetProgramSelectionMode, while tool 2 selects mode 0; see
// ApplicationSetTool.
constexpr uint8_t kLassoToolNumber = 3;
// Plug-ins may register the service class; the player registers none.
constexpr uint32_t kServiceManagerClassCode = FourCharCode("SRVM");

// Paint tools of the shape kinds; tools of the tool codes.
constexpr int16_t kToolForShape[] = {-1, 11, 14, 12, 13, 21, 3};

// Handlers receive an untyped receiver. This view of its fields is valid only because the handlers
// are registered on the class whose instances were created with room for ApplicationObjectFields.
ApplicationObjectFields* Fields(void* receiver) { return ApplicationFieldsOf(static_cast<ObjectHandle>(receiver)); }
ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Runs the inherited version of a method on the same receiver. The lookup starts at the parent
// class, since starting at the receiver's own class would find the calling handler again and
// recurse without end.
intptr_t PassToEventHandler(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                            intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    ClassRecord* parent = LookUpClass(kEventHandlerClassCode);
    // Without the parent class the inherited step is skipped and the answer is 0, the same value a
    // handler gives when it has nothing to report.
    if (parent == nullptr) return 0;
    return LookUpMethod(parent, selector)(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// A flag stored when it differs or when the force argument is set.
template <uint8_t ApplicationObjectFields::*Field>
QRV_METHOD(SetFlagForced) {
    // Reduced to 0 or 1 before the comparison, so that an argument of 5 does not count as a change
    // from a stored 1.
    const uint8_t flag = a1 != 0 ? 1 : 0;
    if (Fields(receiver)->*Field == flag && a2 == 0) return 0;
    Fields(receiver)->*Field = flag;
    // The selector being handled doubles as the name of the changed property, which is how one
    // template serves many flags while dependents can still tell them apart.
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

// A flag stored without notice.
template <uint8_t ApplicationObjectFields::*Field>
QRV_METHOD(SetFlagQuietly) {
    // For settings where no dependent is told of the change; the value is still reduced to 0 or 1
    // so GetFlag returns a plain truth value.
    Fields(receiver)->*Field = a1 != 0 ? 1 : 0;
    return 0;
}

// The field is a template argument, so each instance is an ordinary function whose address can
// stand in kMethods.
template <uint8_t ApplicationObjectFields::*Field>
QRV_METHOD(GetFlag) {
    return Fields(receiver)->*Field;
}

// A 16-bit setting stored when it differs, then notified.
template <int16_t ApplicationObjectFields::*Field>
QRV_METHOD(SetNumberWhenChanged) {
    // Narrowed first so that the comparison and the store use the same 16-bit value. No range is
    // checked here; settings that need limits have their own setters, such as
    // ApplicationSetLineSize.
    const auto number = static_cast<int16_t>(a1);
    if (Fields(receiver)->*Field == number) return 0;
    Fields(receiver)->*Field = number;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

template <int16_t ApplicationObjectFields::*Field>
QRV_METHOD(SetNumberQuietly) {
    // Unlike SetNumberWhenChanged, this sends no change notice. The script font and script style
    // use it.
    if (Fields(receiver)->*Field != static_cast<int16_t>(a1)) Fields(receiver)->*Field = static_cast<int16_t>(a1);
    return 0;
}

// The 16-bit field is sign-extended into the result, so a stored negative number reads back
// negative.
template <int16_t ApplicationObjectFields::*Field>
QRV_METHOD(GetNumber) {
    return Fields(receiver)->*Field;
}

QRV_METHOD(ApplicationInit) {
    // The inherited initialisation runs first, so the defaults below are laid over whatever it
    // sets up.
    PassToEventHandler(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    ObjectHandle self = Self(receiver);
    // The object owns this handle from here on. ApplicationSetLanguage later resizes it in place
    // instead of replacing it, so it has to exist even when there is no text to put in it.
    Handle language = AllocateHandle(0);
    if (language == nullptr) RaiseFailure(kMemNotEnough);
    Handle base = BaseMenuLanguage();
    // A base language that is missing or empty falls through to the built-in default. If a resize
    // fails in either branch, the copy is skipped and the language stays empty, without failing
    // the initialisation.
    if (base != nullptr && HandleSize(base) > 0) {
        if (ResizeHandle(language, HandleSize(base)) == 0) {
            std::memcpy(HandleData(language), HandleData(base), static_cast<size_t>(HandleSize(base)));
        }
    } else if (ResizeHandle(language, 7) == 0) {
        // The 7 here must agree with the size given to ResizeHandle and must not exceed the length
        // of kDefaultMenuLanguage.
        std::memcpy(HandleData(language), kDefaultMenuLanguage, 7);
    }
    const bool volumeAvailable = WaveVolumeSupported();
    // The device is asked for its volume only when it supports one. The flag is kept in
    // volumeAvailable, so a fallback of 50 can be told from a real reading of 50.
    const int16_t volume = volumeAvailable ? GetSoundVolume() : kFallbackVolume;
    ApplicationObjectFields* fields = ApplicationFieldsOf(self);
    fields->blindTyping = 1;
    fields->textArrows = 1;
    fields->language = language;
    fields->userLevel = kScriptLevel;
    fields->foreColor = 255;
    fields->backColor = 0;
    fields->itemDelimiter = ',';
    fields->gridSize = 1.0;
    fields->rulerStyle = 2;
    fields->paintTool = 4;
    fields->brush = 8;
    fields->lineSize = 1;
    fields->pattern = 12;
    fields->polySides = 4;
    fields->textHeight = 16;
    fields->toolMode = kToolModeBrowse;
    fields->textFont = 1;
    fields->textSize = DefaultTextSize();
    fields->paintColor = ColorRgb{0, 0, 0};
    fields->autoFormat = 1;
    fields->busyFrame = 1;
    // A Pascal string: the length byte 4, then the letters without a terminator.
    // ServiceGetBusyCursor repeats this name and frame 1 for when there is no application object,
    // so the two defaults have to change together.
    fields->busyCursorName[0] = 4;
    std::memcpy(fields->busyCursorName + 1, "busy", 4);
    // 300 seconds become 18000 ticks, which ApplicationGetAutoSave turns back into 300.
    fields->autosaveInterval = 300 * kTicksPerSecond;
    fields->autosaveDue = static_cast<int32_t>(CurrentTicks());
    fields->doValidation = 1;
    fields->centeredWindow = 1;
    fields->windowColor = 255;
    fields->volumeAvailable = volumeAvailable ? 1 : 0;
    // Held to 0 to 100 before narrowing; a negative reading would otherwise wrap to a large
    // unsigned byte, -1 becoming 255.
    fields->systemVolume = static_cast<uint8_t>(volume < 0 ? 0 : volume > 100 ? 100 : volume);
    fields->netCallTimeout = 180;
    ResetApplicationGlobals();
    // Sent as a message instead of stored directly, because ApplicationSetNumberFormat also hands
    // the format to the number formatting code through SetNumberFormat. Field and formatter
    // therefore start out in agreement.
    Send(self, msgSetNumberFormat, 1, 6, 0);
    return 0;
}

// The plug-ins' hooks see an object event first; one they leave goes on as
// EVTH's, which ignores it.
QRV_METHOD(ApplicationObjectEvent) {
    // A nonzero answer from the plug-ins means one of them took the event, and the inherited
    // handler is then not run.
    if (OfferObjectEventToPlugins(Self(receiver), static_cast<int16_t>(a1), static_cast<int32_t>(a2))) return 0;
    return PassToEventHandler(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// The background cannot be edited in browse mode, so turning it on first tries to switch to the
// object tool. Turning it off leaves the tool mode as it is. The notice goes out even when the
// flag was already at the requested value.
QRV_METHOD(ApplicationSetEditBackground) {
    const uint8_t on = a1 != 0 ? 1 : 0;
    if (on != 0 && Fields(receiver)->toolMode == kToolModeBrowse) {
        Send(Self(receiver), msgSetToolMode, kToolModeObject);
        // The mode is read again because the tool mode setter may leave it unchanged. If the
        // application is still browsing, the request is dropped without storing the flag or
        // sending a notice.
        if (Fields(receiver)->toolMode == kToolModeBrowse) return 0;
    }
    Fields(receiver)->editBackground = on;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

// Copies the caller's text into the object's own handle; the caller's handle is not kept. A null
// argument leaves the current language alone, while an empty one makes it empty.
QRV_METHOD(ApplicationSetLanguage) {
    auto* text = reinterpret_cast<Handle>(a1);
    if (text == nullptr) return 0;
    Handle language = Fields(receiver)->language;
    const int32_t size = HandleSize(text);
    // The resize comes before the copy and raises on failure, so the copy does not run against a
    // handle that is too small.
    if (ResizeHandle(language, size) != 0) RaiseFailure(kMemNotEnough);
    std::memcpy(HandleData(language), HandleData(text), static_cast<size_t>(size));
    return 0;
}

// The caller supplies the handle, and it is resized to the exact length of the text. The object's
// own handle is not given out, so changes to the result do not reach the setting.
QRV_METHOD(ApplicationGetLanguage) {
    auto* out = reinterpret_cast<Handle>(a1);
    if (out == nullptr) return 0;
    Handle language = Fields(receiver)->language;
    const int32_t size = HandleSize(language);
    if (ResizeHandle(out, size) != 0) RaiseFailure(kMemNotEnough);
    std::memcpy(HandleData(out), HandleData(language), static_cast<size_t>(size));
    return 0;
}

QRV_METHOD(ApplicationSetNumberFormat) {
    ApplicationObjectFields* fields = Fields(receiver);
    fields->formatIntegerDigits = static_cast<int16_t>(a1);
    fields->formatDecimals = static_cast<int16_t>(a2);
    fields->formatFixed = a3 != 0 ? 1 : 0;
    // The format lives in two places: the fields, which answer ApplicationGetNumberFormat, and the
    // number library, which does the formatting. Writing the fields without this call would let
    // them drift apart.
    SetNumberFormat(NumberFormat{fields->formatIntegerDigits, fields->formatDecimals, fields->formatFixed != 0});
    return 0;
}

// Out: three 16-bit numbers at a1, a2 and a3 (the last 0 or 1).
QRV_METHOD(ApplicationGetNumberFormat) {
    // Each output pointer may be null, so a caller can ask for just some of the three numbers.
    // They are written as 16-bit values, and the flag byte is widened to match.
    const ApplicationObjectFields* fields = Fields(receiver);
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = fields->formatIntegerDigits;
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = fields->formatDecimals;
    if (a3 != 0) *reinterpret_cast<int16_t*>(a3) = fields->formatFixed;
    return 0;
}

QRV_METHOD(ApplicationSetCursor) {
    const auto id = static_cast<int16_t>(a1);
    // Both arrow numbers show the same arrow, but the number given is the one stored, so
    // msgGetCursor returns whichever of the two was set.
    if (id == kArrowCursorId || id == kArrowCursorAltId) {
        UseArrowCursor();
    } else if (id == kWatchCursorId) {
        UseCursor(&WatchCursorImage());
    } else {
        Handle cursor = CursorById(id);
        // An unknown number changes neither the cursor on screen nor the stored number, which goes
        // on describing the last cursor that was found.
        if (cursor == nullptr) return 0;
        CursorImage image;
        std::memcpy(&image, HandleData(cursor), sizeof image);
        UseCursor(&image);
    }
    Fields(receiver)->cursorId = id;
    return 0;
}

QRV_METHOD(ApplicationSetPaintMode) {
    const bool painting = Fields(receiver)->toolMode == kToolModePaint;
    // Switching paint mode off when it is not on does nothing. This also means an application in
    // object mode is not thrown back to browse mode by such a request.
    if (painting == (a1 != 0)) return 0;
    // Leaving paint mode ends in browse mode, whatever mode was in use before painting began.
    Send(Self(receiver), msgSetToolMode, a1 != 0 ? kToolModePaint : kToolModeBrowse);
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationSetGridSize) {
    // The argument is a pointer to a double, since a floating value does not travel as an integer
    // argument. A null pointer counts as 0, and negative sizes are raised to 0.
    const double wanted = a1 != 0 ? *reinterpret_cast<const double*>(a1) : 0.0;
    const double size = wanted < 0 ? 0 : wanted;
    if (Fields(receiver)->gridSize == size) return 0;
    Fields(receiver)->gridSize = size;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationGetGridSize) {
    // The double is written through the caller's pointer, and the method's own result is 0
    // whatever the grid size.
    if (a1 != 0) *reinterpret_cast<double*>(a1) = Fields(receiver)->gridSize;
    return 0;
}

QRV_METHOD(ApplicationSetRulersShown) {
    const uint8_t shown = a1 != 0 ? 1 : 0;
    // In full screen the request is ignored and not remembered, so the rulers do not change on
    // leaving full screen because of it.
    if (Fields(receiver)->rulersShown == shown || Fields(receiver)->fullScreen != 0) return 0;
    Fields(receiver)->rulersShown = shown;
    // The card frame is told directly to show or hide its rulers, and dependents then get the
    // general change notice. Without a card frame the setting is still stored.
    SendUnlessNull(CurrentCardFrame(), msgShowRulers, shown);
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

// Reports what applies to the current window, not just the stored flag: with a dialog card in
// front the answer is 0 although rulersShown may be 1. The flag is not touched, so the answer
// returns to 1 once another kind of window is current.
QRV_METHOD(ApplicationGetRulersShown) {
    ObjectHandle window = CurrentCardWindow();
    const bool dialog = window != nullptr && IsKindOf(window, kDialogCardClassCode);
    return Fields(receiver)->rulersShown != 0 && !dialog ? 1 : 0;
}

QRV_METHOD(ApplicationSetWindowColor) {
    const auto color = static_cast<int16_t>(a1);
    if (Fields(receiver)->windowColor == color) return 0;
    Fields(receiver)->windowColor = color;
    NotifyApplicationChange(Self(receiver), selector);
    // A redraw is requested here only in full screen; otherwise the new color is just stored and
    // announced.
    if (Fields(receiver)->fullScreen != 0) PostRedraw(CurrentCardWindow());
    return 0;
}

QRV_METHOD(ApplicationSetRulerStyle) {
    const auto style = static_cast<int16_t>(a1);
    if (Fields(receiver)->rulerStyle == style) return 0;
    Fields(receiver)->rulerStyle = style;
    NotifyApplicationChange(Self(receiver), selector);
    if (IsGoDeferred()) {
        NotifyApplicationChange(Self(receiver), selector);
    } else {
        SendUnlessNull(CurrentCardFrame(), msgChangeNotice, reinterpret_cast<intptr_t>(Self(receiver)),
                       kPropertyChangeCode, selector);
    }
    return 0;
}

// Picks a paint tool without entering paint mode, which is the separate toolMode setting.
QRV_METHOD(ApplicationSetTool) {
    const auto tool = static_cast<uint8_t>(a1);
    if (Fields(receiver)->paintTool == tool) return 0;
    Fields(receiver)->paintTool = tool;
    // Tools 2 and 3 also set the program's selection mode, to 0 and 1. Any other tool leaves that
    // mode as the last selection tool set it.
    if (tool == kSelectToolNumber || tool == kLassoToolNumber) {
        SetProgramSelectionMode(tool == kLassoToolNumber ? 1 : 0);
    }
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationGetTool) { return Fields(receiver)->paintTool; }

QRV_METHOD(ApplicationSetLineSize) {
    const int32_t wanted = static_cast<int32_t>(a1);
    // Clamped to 0 to 256 while still 32 bits wide. Narrowing first would turn 70000 into 4464,
    // whereas this order gives 256. The comparison follows the clamp, so asking for 300 at size
    // 256 counts as no change.
    const auto size = static_cast<int16_t>(wanted < 0 ? 0 : wanted > kLineSizeMaximum ? kLineSizeMaximum : wanted);
    if (Fields(receiver)->lineSize == size) return 0;
    Fields(receiver)->lineSize = size;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

// The color arrives by pointer to a ColorRgb; null is ignored. It is copied out before the
// comparison, so the caller's memory is not needed afterwards.
QRV_METHOD(ApplicationSetPaintColor) {
    if (a1 == 0) return 0;
    ColorRgb color;
    std::memcpy(&color, reinterpret_cast<const void*>(a1), sizeof color);
    ColorRgb& stored = Fields(receiver)->paintColor;
    if (stored.red == color.red && stored.green == color.green && stored.blue == color.blue) return 0;
    stored = color;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationGetPaintColor) {
    if (a1 != 0) std::memcpy(reinterpret_cast<void*>(a1), &Fields(receiver)->paintColor, sizeof(ColorRgb));
    return 0;
}

QRV_METHOD(ApplicationSetTextSize) {
    const auto size = static_cast<int16_t>(a1);
    // Size 0 is refused and leaves the previous size in force.
    if (size == 0 || Fields(receiver)->textSize == size) return 0;
    Fields(receiver)->textSize = size;
    const ApplicationObjectFields* fields = Fields(receiver);
    // The style goes in the low bits and the size in the upper 16. Size 12 with style 1 gives 1 +
    // 12 * 65536 = 786433.
    const int32_t faceAndSize = fields->textStyle | (static_cast<int32_t>(size) << 16);
    // A new size replaces the line height with the one the font needs. The size field is already
    // stored by now, and the height setter sends its own notice if the height changes, so
    // dependents can hear of the height before they hear of the size.
    Send(Self(receiver), msgSetAppTextHeight, FontLineHeight(fields->textFont, faceAndSize));
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationSetTextStyle) {
    const auto style = static_cast<uint8_t>(a1);
    // A nonzero second argument forces the store and the notice even when the style is unchanged,
    // as in SetFlagForced.
    if (Fields(receiver)->textStyle == style && a2 == 0) return 0;
    Fields(receiver)->textStyle = style;
    NotifyApplicationChange(Self(receiver), selector);
    return 0;
}

QRV_METHOD(ApplicationGetTextStyle) { return Fields(receiver)->textStyle; }
QRV_METHOD(ApplicationIsNotBrowsing) { return Fields(receiver)->toolMode != kToolModeBrowse ? 1 : 0; }
// The lock is a count, so the screen counts as locked until it is back at 0; the answer is reduced
// to 0 or 1.
QRV_METHOD(ApplicationGetLockScreen) { return Fields(receiver)->lockScreenCount > 0 ? 1 : 0; }
QRV_METHOD(ApplicationIsPaintMode) { return Fields(receiver)->toolMode == kToolModePaint ? 1 : 0; }
QRV_METHOD(ApplicationGetCurrentCard) { return reinterpret_cast<intptr_t>(CurrentCard()); }

// The card window answers the geometry.
QRV_METHOD(PassToCardWindow) {
    ObjectHandle window = CurrentCardWindow();
    if (window == nullptr) return 0;
    Selector passed = 0;
    switch (selector) {
        case msgSetAppCenter: passed = msgSetLoc; break;
        case msgGetAppCenter: passed = msgGetLoc; break;
        case msgSetAppRect: passed = msgSetRect; break;
        case msgGetAppRect: passed = msgGetRect; break;
        case msgSetAppVisible: passed = msgSetVisible; break;
        // Stands for msgGetAppVisible, the one remaining selector registered with this handler. A
        // further selector added to the table needs its own case, or it would be sent on as a
        // question about visibility.
        default: passed = msgGetVisible; break;
    }
    // The window's answer is returned unchanged, and output pointers in the first four arguments
    // are filled by the window itself. The application keeps no geometry of its own.
    return Send(window, passed, a1, a2, a3, a4);
}

QRV_METHOD(ApplicationSetFullScreen) {
    const uint8_t on = a1 != 0 ? 1 : 0;
    // A request made while a go is deferred is dropped, not queued, as is one for the state
    // already in force.
    if (Fields(receiver)->fullScreen == on || IsGoDeferred()) return 0;
    if (on != 0) {
        EnterFullScreen();
    } else {
        LeaveFullScreen();
    }
    NotifyApplicationChange(Self(receiver), selector);
    Fields(receiver)->fullScreen = on;
    return 0;
}

QRV_METHOD(ApplicationGetFullScreen) { return Fields(receiver)->fullScreen; }

QRV_METHOD(ApplicationSetBusyCursorName) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    if (name == nullptr) return 0;
    // Overlong names are cut to the maximum and the length byte is lowered to match, so the stored
    // string stays consistent and fits its field.
    const uint8_t length = name[0] > kBusyCursorNameMaximum ? kBusyCursorNameMaximum : name[0];
    uint8_t* stored = Fields(receiver)->busyCursorName;
    stored[0] = length;
    std::memcpy(stored + 1, name + 1, length);
    return 0;
}

QRV_METHOD(ApplicationGetBusyCursorName) {
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out == nullptr) return 0;
    const uint8_t* stored = Fields(receiver)->busyCursorName;
    // One byte more than the length, to include the length byte itself. The caller's buffer must
    // have room for kBusyCursorNameMaximum + 1 bytes.
    std::memcpy(out, stored, stored[0] + 1u);
    return 0;
}

QRV_METHOD(ApplicationSetScriptSize) {
    const auto size = static_cast<int16_t>(a1);
    // Sizes outside 1 to 255 are ignored, not clamped, and the old size stays. Asking for 0 or 256
    // therefore changes nothing.
    if (size >= 1 && size <= kScriptSizeMaximum) Fields(receiver)->scriptSize = size;
    return 0;
}

// Starts from an empty rectangle, so without a card window the result is four zeros and the edge
// and size getters answer 0.
CoordRect CardWindowRect() {
    CoordRect rect{0, 0, 0, 0};
    SendUnlessNull(CurrentCardWindow(), msgGetRect, reinterpret_cast<intptr_t>(&rect));
    return rect;
}

// Without a card window this does nothing, which makes the edge and corner setters harmless then,
// even though they compute from a zero rectangle.
void SetCardWindowRect(CoordRect rect) {
    SendUnlessNull(CurrentCardWindow(), msgSetRect, reinterpret_cast<intptr_t>(&rect));
}

// Shifts opposite edges by the same amount, keeping width and height. The rectangle is taken by
// value, so the caller's copy is unchanged.
CoordRect MovedBy(CoordRect rect, int32_t dh, int32_t dv) {
    rect.left = static_cast<int16_t>(rect.left + dh);
    rect.right = static_cast<int16_t>(rect.right + dh);
    rect.top = static_cast<int16_t>(rect.top + dv);
    rect.bottom = static_cast<int16_t>(rect.bottom + dv);
    return rect;
}

// The edges and sizes of the application's rectangle.
QRV_METHOD(ApplicationSetEdge) {
    // The window is read, changed in a local copy and written back as a whole. Setting an edge
    // moves the window without resizing it: with left 100 and right 300, setting right to 500
    // shifts both by 200, giving 300 and 500.
    CoordRect rect = CardWindowRect();
    const auto value = static_cast<int32_t>(a1);
    switch (selector) {
        case msgSetAppLeft: rect = MovedBy(rect, value - rect.left, 0); break;
        case msgSetAppRight: rect = MovedBy(rect, value - rect.right, 0); break;
        case msgSetAppTop: rect = MovedBy(rect, 0, value - rect.top); break;
        case msgSetAppBottom: rect = MovedBy(rect, 0, value - rect.bottom); break;
        case msgSetAppWidth:
            // Width changes about the middle. From left 100 and right 300 the middle is 200; a
            // width of 150 gives left 200 - 75 = 125 and right 275. Right is derived from the new
            // left, so an odd width is still exact: 101 gives 150 and 251.
            rect.left = static_cast<int16_t>(((rect.left + rect.right) >> 1) - (value >> 1));
            rect.right = static_cast<int16_t>(rect.left + value);
            break;
        // Height is the one selector left, handled like the width but about the vertical middle.
        default:
            rect.top = static_cast<int16_t>(((rect.top + rect.bottom) >> 1) - (value >> 1));
            rect.bottom = static_cast<int16_t>(rect.top + value);
            break;
    }
    SetCardWindowRect(rect);
    return 0;
}

QRV_METHOD(ApplicationGetEdge) {
    const CoordRect rect = CardWindowRect();
    switch (selector) {
        case msgGetAppLeft: return rect.left;
        case msgGetAppRight: return rect.right;
        case msgGetAppTop: return rect.top;
        case msgGetAppBottom: return rect.bottom;
        case msgGetAppWidth: return rect.right - rect.left;
        // Answers msgGetAppHeight, the last of the six selectors registered here.
        default: return rect.bottom - rect.top;
    }
}

// Moves the window so that one corner lands on the given point, keeping its size. The selector
// chooses the corner: msgSetAppLoc takes the top left, the other registered selector the bottom
// right.
QRV_METHOD(ApplicationSetCorner) {
    if (a1 == 0) return 0;
    const CoordPoint point = *reinterpret_cast<const CoordPoint*>(a1);
    const CoordRect rect = CardWindowRect();
    if (selector == msgSetAppLoc) {
        SetCardWindowRect(MovedBy(rect, point.h - rect.left, point.v - rect.top));
    } else {
        SetCardWindowRect(MovedBy(rect, point.h - rect.right, point.v - rect.bottom));
    }
    return 0;
}

QRV_METHOD(ApplicationGetCorner) {
    if (a1 == 0) return 0;
    const CoordRect rect = CardWindowRect();
    // The point is filled with the vertical coordinate first, so the initialisers below run top,
    // left and bottom, right.
    auto* point = reinterpret_cast<CoordPoint*>(a1);
    *point = selector == msgGetAppLoc ? CoordPoint{rect.top, rect.left} : CoordPoint{rect.bottom, rect.right};
    return 0;
}

QRV_METHOD(ApplicationSetAutoSave) {
    const auto seconds = static_cast<int32_t>(a1);
    // 0 is accepted, but a negative number of seconds raises before either autosave field is
    // changed.
    if (seconds < 0) RaiseFailure(kScriptErrorNotInteger);
    // An interval past the 32-bit tick range is held at its largest.
    const int64_t wanted = static_cast<int64_t>(seconds) * kTicksPerSecond;
    // Multiplying in 64 bits lets the overflow be seen before narrowing. The largest number of
    // seconds kept exactly is 35791394.
    int32_t ticks = wanted > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wanted);
    // 30 seconds make 1800 ticks, which are raised to 3600, so the getter then answers 60. Zero is
    // let through so that it can mean off.
    if (ticks > 0 && ticks < kShortestAutosaveTicks) ticks = kShortestAutosaveTicks;
    Fields(receiver)->autosaveInterval = ticks;
    // The tick count wraps; so does the due time.
    Fields(receiver)->autosaveDue = static_cast<int32_t>(CurrentTicks() + static_cast<uint32_t>(ticks));
    return 0;
}

// Answers the interval in force, in whole seconds, which can differ from the number that was set
// because of the limits in the setter.
QRV_METHOD(ApplicationGetAutoSave) { return Fields(receiver)->autosaveInterval / kTicksPerSecond; }

// The class-level tables take a kind and a second argument that must be 0.
QRV_METHOD(ApplicationGetToolForShape) {
    const auto kind = static_cast<int16_t>(a1);
    // Entry 0 of the table is a placeholder, and valid kinds run from 1 to 6: kind 1 gives 11 and
    // kind 6 gives 3. Anything else answers -1.
    if (a2 != 0 || kind < 1 || kind >= static_cast<int16_t>(std::size(kToolForShape))) return -1;
    return kToolForShape[kind];
}

QRV_METHOD(ApplicationGetSupportedDepth) {
    if (a2 != 0) return -1;
    return SupportedDepthCode(static_cast<int16_t>(a1));
}

QRV_METHOD(ApplicationGetToolGroup) {
    // -1 serves both for a nonzero second argument and for a code without an entry, so a caller
    // cannot tell the two apart. Some codes share an answer, such as 31 and 43, which both give 3.
    if (a2 != 0) return -1;
    switch (static_cast<int16_t>(a1)) {
        case 41: return 1;
        case 42: return 2;
        case 31:
        case 43: return 3;
        case 32:
        case 44: return 4;
        case 33: return 5;
        case 10:
        case 34: return 6;
        case 20: return 10;
        default: return -1;
    }
}

QRV_METHOD(ApplicationGetRuntimeValue) {
    if (a2 != 0) return -1;
    // The kind decides what the result is: a count for 1, a pointer or handle carried as an
    // integer for 2 and 3. There 0 means nothing is current, while -1 means the kind itself is
    // unknown.
    switch (static_cast<int16_t>(a1)) {
        case 1: return NumberOfMenuItems(MenuById(kFontMenuId));
        case 2: {
            Handle frame = CurrentHandlerFrame();
            if (frame == nullptr) return 0;
            return reinterpret_cast<intptr_t>(static_cast<HandlerFrame*>(HandleData(frame))->textContainer);
        }
        case 3: return reinterpret_cast<intptr_t>(CurrentCardFrame());
        default: return -1;
    }
}

QRV_METHOD(ApplicationGetPropertyTable) {
    ApplicationClassRecord* record = ApplicationClass();
    // Hands out the class's own table handle, not a copy. The answer is 0 when the class is not
    // registered.
    return record != nullptr ? reinterpret_cast<intptr_t>(record->propertyTable) : 0;
}

QRV_METHOD(ApplicationSetNetCallTimeout) {
    const auto timeout = static_cast<int32_t>(a1);
    // Checked before storing, so a rejected value leaves the previous timeout in place; 0 is
    // accepted.
    if (timeout < 0) RaiseFailure(kScriptErrorNotInteger);
    Fields(receiver)->netCallTimeout = timeout;
    return 0;
}

QRV_METHOD(ApplicationGetNetCallTimeout) { return Fields(receiver)->netCallTimeout; }

QRV_METHOD(ApplicationGetServiceManager) {
    ObjectHandle self = Self(receiver);
    // Created on first request and kept, so later requests get the same object. While the service
    // class is unregistered the answer is 0, and each request looks again, so a class registered
    // later is still picked up.
    if (ApplicationFieldsOf(self)->serviceManager == nullptr && LookUpClass(kServiceManagerClassCode) != nullptr) {
        ObjectHandle manager = NewObject(kServiceManagerClassCode);
        // The fields are fetched again after the object is created, so no field pointer is held
        // across that call.
        ApplicationFieldsOf(self)->serviceManager = manager;
    }
    return reinterpret_cast<intptr_t>(ApplicationFieldsOf(self)->serviceManager);
}

QRV_METHOD(ApplicationSetItemDelimiter) {
    // Keeps the low byte alone, so the delimiter is a single character code.
    Fields(receiver)->itemDelimiter = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(ApplicationGetItemDelimiter) { return Fields(receiver)->itemDelimiter; }

QRV_METHOD(ApplicationSaveAll) {
    // Also the action behind a due autosave, which reaches it by sending msgSaveAll to the
    // application.
    SaveOpenPartsInOneCommit();
    return 0;
}

using F = ApplicationObjectFields;

// One selector and its handler. Several rows may share a handler, which then looks at the selector
// it was called with to decide what to do, as ApplicationSetEdge does.
struct MethodRow {
    Selector selector;
    MethodHandler handler;
};

// The handlers in the class's order.
const MethodRow kMethods[] = {
    {msgInit, ApplicationInit},
    {msgIdle, ApplicationIdle},
    {msgSetUpMenus, ApplicationSetUpMenus},
    {msgMenuCommand, ApplicationMenuCommand},
    {msgGetTarget, ApplicationGetTarget},
    {msgKey, ApplicationKey},
    {msgCtrlLetterKey, ApplicationCtrlLetterKey},
    {msgControlKey, ApplicationControlKey},
    {msgObjectEvent, ApplicationObjectEvent},
    {msgSetEditBackground, ApplicationSetEditBackground},
    {msgSetBlindTyping, SetFlagForced<&F::blindTyping>},
    {msgSetLockMessages, SetFlagForced<&F::lockMessages>},
    {msgSetLockRecent, SetFlagForced<&F::lockRecent>},
    {msgSetLockScreen, ApplicationSetLockScreen},
    {msgSetPowerKeys, SetFlagForced<&F::powerKeys>},
    {msgSetTextArrows, SetFlagForced<&F::textArrows>},
    {msgSetLanguage, ApplicationSetLanguage},
    {msgSetNumberFormat, ApplicationSetNumberFormat},
    {msgSetDoValidation, SetFlagForced<&F::doValidation>},
    {msgSetCursor, ApplicationSetCursor},
    {msgSetUserLevel, ApplicationSetUserLevel},
    {msgSetAppForeColor, SetNumberWhenChanged<&F::foreColor>},
    {msgSetAppBackColor, SetNumberWhenChanged<&F::backColor>},
    {msgSetPaintMode, ApplicationSetPaintMode},
    {msgSetCentered, SetFlagForced<&F::centered>},
    {msgSetFilled, SetFlagForced<&F::filled>},
    {msgSetShapeFillOption, SetFlagForced<&F::shapeFillOption>},
    {msgSetSnapToGrid, SetFlagForced<&F::snapToGrid>},
    {msgSetGridSize, ApplicationSetGridSize},
    {msgSetRulersShown, ApplicationSetRulersShown},
    {msgSetCenteredWindow, SetFlagForced<&F::centeredWindow>},
    {msgSetWindowColor, ApplicationSetWindowColor},
    {msgSetRulerStyle, ApplicationSetRulerStyle},
    {msgSetTool, ApplicationSetTool},
    {msgSetAppTextAlign, SetNumberWhenChanged<&F::textAlign>},
    {msgSetBrush, SetNumberWhenChanged<&F::brush>},
    {msgSetAppLineSize, ApplicationSetLineSize},
    {msgSetAppPattern, SetNumberWhenChanged<&F::pattern>},
    {msgSetPolySides, SetNumberWhenChanged<&F::polySides>},
    {msgSetToolMode, ApplicationSetToolMode},
    {msgSetAppTextHeight, SetNumberWhenChanged<&F::textHeight>},
    {msgSetTextFont, SetNumberWhenChanged<&F::textFont>},
    {msgSetPaintColor, ApplicationSetPaintColor},
    {msgSetTextSize, ApplicationSetTextSize},
    {msgSetAppTextStyle, ApplicationSetTextStyle},
    {msgSetStoredFlag, SetFlagForced<&F::storedFlag>},
    {msgIsNotBrowsing, ApplicationIsNotBrowsing},
    {msgGetEditBackground, GetFlag<&F::editBackground>},
    {msgGetBlindTyping, GetFlag<&F::blindTyping>},
    {msgGetLockMessages, GetFlag<&F::lockMessages>},
    {msgGetLockRecent, GetFlag<&F::lockRecent>},
    {msgGetLockScreen, ApplicationGetLockScreen},
    {msgGetPowerKeys, GetFlag<&F::powerKeys>},
    {msgGetTextArrows, GetFlag<&F::textArrows>},
    {msgGetLanguage, ApplicationGetLanguage},
    {msgGetNumberFormat, ApplicationGetNumberFormat},
    {msgGetDoValidation, GetFlag<&F::doValidation>},
    {msgGetCursor, GetNumber<&F::cursorId>},
    {msgGetUserLevel, ApplicationGetUserLevel},
    {msgGetAppForeColor, GetNumber<&F::foreColor>},
    {msgGetAppBackColor, GetNumber<&F::backColor>},
    {msgIsPaintMode, ApplicationIsPaintMode},
    {msgGetCentered, GetFlag<&F::centered>},
    {msgGetFilled, GetFlag<&F::filled>},
    {msgGetMaskFollowsPattern, GetFlag<&F::shapeFillOption>},
    {msgGetSnapToGrid, GetFlag<&F::snapToGrid>},
    {msgGetGridSize, ApplicationGetGridSize},
    {msgGetRulersShown, ApplicationGetRulersShown},
    {msgGetRulerStyle, GetNumber<&F::rulerStyle>},
    {msgGetTool, ApplicationGetTool},
    {msgGetCenteredWindow, GetFlag<&F::centeredWindow>},
    {msgGetWindowColor, GetNumber<&F::windowColor>},
    {msgGetCurrentCard, ApplicationGetCurrentCard},
    {msgGetAppTextAlign, GetNumber<&F::textAlign>},
    {msgGetBrush, GetNumber<&F::brush>},
    {msgGetAppLineSize, GetNumber<&F::lineSize>},
    {msgGetAppPattern, GetNumber<&F::pattern>},
    {msgGetPolySides, GetNumber<&F::polySides>},
    {msgGetToolMode, GetNumber<&F::toolMode>},
    {msgGetAppTextHeight, GetNumber<&F::textHeight>},
    {msgGetTextFont, GetNumber<&F::textFont>},
    {msgGetPaintColor, ApplicationGetPaintColor},
    {msgGetTextSize, GetNumber<&F::textSize>},
    {msgGetAppTextStyle, ApplicationGetTextStyle},
    {msgSetProperty, ApplicationSetProperty},
    {msgGetProperty, ApplicationGetProperty},
    {msgEndOfScript, ApplicationEndOfScript},
    {msgSetAppCenter, PassToCardWindow},
    {msgGetAppCenter, PassToCardWindow},
    {msgSetAppRect, PassToCardWindow},
    {msgGetAppRect, PassToCardWindow},
    {msgSetAppVisible, PassToCardWindow},
    {msgGetAppVisible, PassToCardWindow},
    {msgSetAppFullScreen, ApplicationSetFullScreen},
    {msgGetAppFullScreen, ApplicationGetFullScreen},
    {msgSetAutoFormat, SetFlagQuietly<&F::autoFormat>},
    {msgGetAutoFormat, GetFlag<&F::autoFormat>},
    {msgSetBusyCursorName, ApplicationSetBusyCursorName},
    {msgGetBusyCursorName, ApplicationGetBusyCursorName},
    {msgSetScriptFont, SetNumberQuietly<&F::scriptFont>},
    {msgGetScriptFont, GetNumber<&F::scriptFont>},
    {msgSetScriptSize, ApplicationSetScriptSize},
    {msgGetScriptSize, GetNumber<&F::scriptSize>},
    {msgSetScriptStyle, SetNumberQuietly<&F::scriptStyle>},
    {msgGetScriptStyle, GetNumber<&F::scriptStyle>},
    {msgSetAppLeft, ApplicationSetEdge},
    {msgGetAppLeft, ApplicationGetEdge},
    {msgSetAppRight, ApplicationSetEdge},
    {msgGetAppRight, ApplicationGetEdge},
    {msgSetAppTop, ApplicationSetEdge},
    {msgGetAppTop, ApplicationGetEdge},
    {msgSetAppBottom, ApplicationSetEdge},
    {msgGetAppBottom, ApplicationGetEdge},
    {msgSetAppWidth, ApplicationSetEdge},
    {msgGetAppWidth, ApplicationGetEdge},
    {msgSetAppHeight, ApplicationSetEdge},
    {msgGetAppHeight, ApplicationGetEdge},
    {msgSetAppLoc, ApplicationSetCorner},
    {msgGetAppLoc, ApplicationGetCorner},
    {msgSetAppBottomRight, ApplicationSetCorner},
    {msgGetAppBottomRight, ApplicationGetCorner},
    {msgSetUserModify, SetFlagQuietly<&F::userModify>},
    {msgGetUserModify, GetFlag<&F::userModify>},
    {msgSetLockScreenWithEffect, ApplicationSetLockScreenWithEffect},
    {msgSetAutoSave, ApplicationSetAutoSave},
    {msgGetAutoSave, ApplicationGetAutoSave},
    {msgSetAlwaysClose, SetFlagQuietly<&F::alwaysClose>},
    {msgGetAlwaysClose, GetFlag<&F::alwaysClose>},
    {msgGetStoredFlag, GetFlag<&F::storedFlag>},
    {msgGetStandardMenuNumber, ApplicationGetToolForShape},
    {msgGetPropertyTable, ApplicationGetPropertyTable},
    {msgGetSupportedDepth, ApplicationGetSupportedDepth},
    {msgGetStandardMenuItem, ApplicationGetToolGroup},
    {msgGetServiceObject, ApplicationGetRuntimeValue},
    {msgQueueDeferred, ApplicationQueueDeferred},
    {msgRunDeferred, ApplicationRunDeferred},
    {msgSetNetCallTimeout, ApplicationSetNetCallTimeout},
    {msgGetNetCallTimeout, ApplicationGetNetCallTimeout},
    {msgGetServiceManager, ApplicationGetServiceManager},
    {msgSetItemDelimiter, ApplicationSetItemDelimiter},
    {msgGetItemDelimiter, ApplicationGetItemDelimiter},
    {msgSaveAll, ApplicationSaveAll},
};
// Catches a row lost or added by accident; a deliberate change to the table has to change this
// number too.
static_assert(std::size(kMethods) == 142);

// Fills the class-wide part of the record once, at registration: the property name atoms, a few
// word atoms, and a property table holding the one entry for "filled".
void InternClassWords(ApplicationClassRecord* record) {
    for (int16_t index = 0; index < kGlobalPropertyCount; ++index) {
        // The names are C strings but the interning call takes a length byte followed by the
        // letters, so each is converted in this buffer, without a terminator.
        PascalString name;
        const size_t length = std::strlen(kGlobalPropertyNames[index]);
        name[0] = static_cast<uint8_t>(length);
        std::memcpy(name + 1, kGlobalPropertyNames[index], length);
        record->propertyAtoms[index] = InternGlobalPropertyName(name);
    }
    static const uint8_t kVertical[] = "\x08" "vertical";
    static const uint8_t kHorizontal[] = "\x0a" "horizontal";
    static const uint8_t kLock[] = "\x04" "lock";
    record->verticalAtom = InternAtom(kVertical);
    record->horizontalAtom = InternAtom(kHorizontal);
    record->lockAtom = InternAtom(kLock);
    // The literal is split on purpose: a hex escape takes in every hex digit after it, so
    // "\x06filled" would read the f as part of the number and lose the length byte.
    static const uint8_t kFilled[] = "\x06" "filled";
    const ClassProperty entry{InternGlobalPropertyName(kFilled), kPropertyBoolean, msgGetFilled, msgSetFilled};
    // The layout is a 16-bit count followed directly by the entries. The entry starts at byte 2,
    // hence the byte copies below in place of a struct assignment.
    Handle table = AllocateHandle(2 + static_cast<int32_t>(sizeof entry));
    // The atoms above are already in place, so running out of memory costs only the property
    // table; registration carries on.
    if (table == nullptr) return;
    const int16_t count = 1;
    std::memcpy(HandleData(table), &count, 2);
    std::memcpy(static_cast<uint8_t*>(HandleData(table)) + 2, &entry, sizeof entry);
    record->propertyTable = table;
}

// The busy cursor for the shell's animation: the base name and frame.
void ServiceGetBusyCursor(uint8_t* nameBase, int16_t* frame) {
    ObjectHandle application = TheApplication();
    if (application == nullptr) {
        nameBase[0] = 4;
        std::memcpy(nameBase + 1, "busy", 4);
        *frame = 1;
        return;
    }
    const ApplicationObjectFields* fields = ApplicationFieldsOf(application);
    std::memcpy(nameBase, fields->busyCursorName, fields->busyCursorName[0] + 1u);
    *frame = fields->busyFrame;
}

void ServiceSetBusyCursorFrame(int16_t frame) {
    ObjectHandle application = TheApplication();
    // Without an application object the frame is dropped, and ServiceGetBusyCursor goes on
    // answering frame 1.
    if (application != nullptr) ApplicationFieldsOf(application)->busyFrame = frame;
}

// Only between messages: a handler never finds its parts saved under it.
// An interval of 0 saves nothing.
void ServiceAutosaveWhenDue() {
    ObjectHandle application = TheApplication();
    if (application == nullptr || IsScriptActive() || MessageNestingCount() > 0) return;
    ApplicationObjectFields* fields = ApplicationFieldsOf(application);
    if (fields->autosaveInterval <= 0) return;
    const uint32_t now = CurrentTicks();
    // The signed difference keeps the test right when the tick count wraps. With the due time at
    // 16 and now at 0xFFFFFFF0, the difference is -32, so it is not yet due, though now is the
    // larger unsigned number.
    if (static_cast<int32_t>(now - static_cast<uint32_t>(fields->autosaveDue)) < 0) return;
    // The next due time is set before saving and counts from now, not from the old due time. A
    // long delay therefore leads to one save, not a run of them, and a check made during the save
    // does not find it due again.
    fields->autosaveDue = static_cast<int32_t>(now + static_cast<uint32_t>(fields->autosaveInterval));
    Send(application, msgSaveAll);
}

}  // namespace

// May be called repeatedly: a class already registered is returned as it is, without adding its
// methods or services again. Null means the class could not be created, and then nothing else is
// installed.
ClassRecord* RegisterApplicationClass() {
    ClassRecord* record = LookUpClass(kApplicationClassCode);
    if (record != nullptr) return record;
    record = CreateClass(kApplicationClassCode, kEventHandlerClassCode, sizeof(ApplicationClassRecord),
                         kApplicationMethodHint, sizeof(ApplicationObjectFields));
    if (record == nullptr) return nullptr;
    for (const MethodRow& row : kMethods) AddMethod(record, row.selector, row.handler);
    // The cast holds because CreateClass was given sizeof(ApplicationClassRecord) as the record
    // size, which leaves room for the atoms and table after the common part.
    InternClassWords(reinterpret_cast<ApplicationClassRecord*>(record));
    // The callbacks are installed last, when the methods they lead to, such as msgSaveAll, are in
    // the class.
    InstallScriptServices(ScriptServices{.autosaveWhenDue = ServiceAutosaveWhenDue,
                                         .getBusyCursor = ServiceGetBusyCursor,
                                         .setBusyCursorFrame = ServiceSetBusyCursorFrame});
    return record;
}

ApplicationClassRecord* ApplicationClass() {
    // Looks the class up on each call instead of keeping a pointer, and gives null before
    // registration, which callers have to check.
    return reinterpret_cast<ApplicationClassRecord*>(LookUpClass(kApplicationClassCode));
}

// The checked way to the application object. The class code must match exactly, so an object of
// another class, even one derived from this one, gives null and its fields are not read as
// application fields.
ObjectHandle TheApplication() {
    ObjectHandle application = ApplicationObject();
    if (application == nullptr || ClassIdOf(application) != kApplicationClassCode) return nullptr;
    return application;
}

void NotifyApplicationChange(ObjectHandle application, Selector setter) {
    // Sent to the application itself, which passes it to its dependents. The second argument is
    // the setter's selector, so a dependent learns which property changed and can ask for its new
    // value.
    Send(application, msgNotifyDependents, kPropertyChangeCode, setter);
}

uint8_t ItemDelimiter() {
    ObjectHandle application = TheApplication();
    // Falls back to the comma that ApplicationInit also stores, so code splitting items gets a
    // usable delimiter before the application object exists.
    return application != nullptr ? ApplicationFieldsOf(application)->itemDelimiter : ',';
}
