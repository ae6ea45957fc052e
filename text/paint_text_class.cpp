// text/paint_text_class.cpp: the paint text 'PTEH', the text view the paint
// layer's text tool types into. It sits at an anchor, takes its settings
// from the application's paint text settings and writes its own changes
// back, so the next paint text starts as this one ended.
#include <utility>

#include "text/text_internal.h"

namespace {

// Handlers for a text view subclass that keeps its style and the application's text settings in
// step in both directions. A style set on the view goes through the inherited setter first and is
// then pushed to the application, with a flag raised so that the resulting notices are ignored. A
// setting changed elsewhere arrives as a change notice, is turned into a mask bit, and the chosen
// values are read back and sent to the view as a style record. A new alignment also moves the
// view's rectangle about its anchor. The text view class must be registered before this one.
constexpr uint16_t kPaintTextMethodHint = 2;
// The fixed far edges of a placed paint text, and the half width of a
// centred one.
constexpr int16_t kPaintTextFarEdge = 1800;
constexpr int16_t kPaintTextHalfWidth = 900;
constexpr int16_t kStyleMenuNoItem = 10;

// While a paint text writes its settings back, the application's notices of
// them are its own echo.
bool gWritingBack = false;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Takes the handler from the text view class itself, so an override can reach the inherited
// behaviour without being dispatched back into itself.
intptr_t CallTextView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
    return MethodOfClassId(0, kTextViewClassCode, selector)(receiver, selector, a1, a2, 0, 0, 0, 0, 0, 0);
}

QRV_METHOD(PaintInit) {
    CallTextView(receiver, msgInit);
    PaintTextOf(Self(receiver))->anchor = CoordPoint{0, 0};
    return 0;
}

// Fields outside the mask stay zero in the record. The same mask goes along with it, which tells
// the setter which fields hold real values.
QRV_METHOD(PaintApplyAppTextSettings) {
    const auto mask = static_cast<int16_t>(a1);
    ObjectHandle application = ApplicationObject();
    TextStyleRecord style{};
    if ((mask & kTextStyleFont) != 0) style.fontNumber = static_cast<int16_t>(Send(application, msgGetTextFont));
    if ((mask & kTextStyleFace) != 0) style.face = static_cast<uint8_t>(Send(application, msgGetAppTextStyle));
    if ((mask & kTextStyleSize) != 0) style.size = static_cast<int16_t>(Send(application, msgGetTextSize));
    if ((mask & kTextStyleLineHeight) != 0) {
        style.lineHeight = static_cast<int16_t>(Send(application, msgGetAppTextHeight));
    }
    if ((mask & kTextStyleAlignment) != 0) {
        style.alignment = static_cast<int16_t>(Send(application, msgGetAppTextAlign));
    }
    Send(Self(receiver), msgSetTextStyleRecord, mask, &style);
    return 0;
}

QRV_METHOD(PaintSetTextStyleRecord) {
    CallTextView(receiver, msgSetTextStyleRecord, a1, a2);
    const auto mask = static_cast<int16_t>(a1);
    // The record is read even when the mask is empty, so a2 must point to one. The local copy
    // keeps the values steady during the sends below.
    const TextStyleRecord style = *reinterpret_cast<const TextStyleRecord*>(a2);
    ObjectHandle application = ApplicationObject();
    // The earlier value is put back rather than false, so a nested call does not drop the guard of
    // the call around it.
    const bool wasWritingBack = gWritingBack;
    gWritingBack = true;
    if ((mask & kTextStyleFont) != 0) Send(application, msgSetTextFont, style.fontNumber);
    if ((mask & kTextStyleFace) != 0) Send(application, msgSetAppTextStyle, style.face);
    if ((mask & kTextStyleSize) != 0) Send(application, msgSetTextSize, style.size);
    if ((mask & kTextStyleLineHeight) != 0) Send(application, msgSetAppTextHeight, style.lineHeight);
    if ((mask & kTextStyleAlignment) != 0) Send(application, msgSetAppTextAlign, style.alignment);
    gWritingBack = wasWritingBack;
    // The rectangle depends on alignment but on no other style field, so only this bit calls for a
    // new placement.
    if ((mask & kTextStyleAlignment) != 0) Send(Self(receiver), msgPlaceAtAnchor);
    return 0;
}

QRV_METHOD(PaintChangeNotice) {
    // a2 tells the kind of notice and a3 names the setter that made the change.
    if (a2 != kPropertyChangeCode || gWritingBack) return 0;
    const auto setter = static_cast<Selector>(a3);
    int16_t mask = 0;
    if (setter == msgSetTextFont) {
        mask = kTextStyleFont;
    } else if (setter == msgSetAppTextStyle) {
        mask = kTextStyleFace;
    } else if (setter == msgSetTextSize) {
        mask = kTextStyleSize;
    } else if (setter == msgSetAppTextAlign) {
        mask = kTextStyleAlignment;
    } else if (setter == msgSetAppTextHeight) {
        mask = kTextStyleLineHeight;
    } else if (setter == msgSetAppForeColor || setter == msgSetAppBackColor) {
        // Colours have no bit in the mask, so nothing is copied into the style here.
        PostAllChanges(Self(receiver));
        return 0;
    } else {
        return 0;
    }
    Send(Self(receiver), msgApplyAppTextSettings, mask);
    return 0;
}

QRV_METHOD(PaintPlaceAtAnchor) {
    ObjectHandle self = Self(receiver);
    const CoordPoint anchor = PaintTextOf(self)->anchor;
    Handle record = TextObjectRecord(self);
    const int16_t alignment = record != nullptr ? EditFields(record)->alignment : kTextAlignLeft;
    // With anchor.h at 200, left alignment spans 200 to 1800, right alignment -1800 to 200, and
    // centred text -700 to 1100. The top stays at anchor.v in all three cases.
    CoordRect bounds{anchor.v, anchor.h, kPaintTextFarEdge, kPaintTextFarEdge};
    if (alignment == kTextAlignRight) {
        bounds.left = -kPaintTextFarEdge;
        bounds.right = anchor.h;
    } else if (alignment == kTextAlignCentre) {
        bounds.left = static_cast<int16_t>(anchor.h - kPaintTextHalfWidth);
        bounds.right = static_cast<int16_t>(anchor.h + kPaintTextHalfWidth);
    }
    Send(self, msgSetRect, &bounds);
    return 0;
}

QRV_METHOD(PaintSetUpMenus) {
    ObjectHandle self = Self(receiver);
    CallTextView(receiver, msgSetUpMenus, a1, a2);
    SetUpTextEditMenu(self);
    UpdateStyleAndSizeMenus(self);
    EnableMenuCommand(kTextMenuId, kStyleMenuNoItem, false);
    UpdateFontMenuFor(self);
    UpdateAlignMenuFor(self);
    return 0;
}

QRV_METHOD(PaintMenuCommand) {
    ObjectHandle self = Self(receiver);
    const auto item = static_cast<int16_t>(a2);
    if (DoTextEditMenuCommand(self, static_cast<int16_t>(a1), item)) return 0;
    // A menu id too wide for 16 bits skips the switch and goes to the inherited handler.
    if (a1 == static_cast<int16_t>(a1)) {
        switch (a1) {
            // The menu id sits in the low word and the item in the high word, so item 3 adds
            // 0x30000.
            case kTextMenuId: ApplyStyleMenuItem(self, static_cast<int32_t>(a1 | (a2 << 16))); return 0;
            case kAlignMenuId: ApplyAlignMenuItem(self, kAlignMenuId, item); return 0;
            case kSizeMenuId: ApplySizeMenuItem(self, kSizeMenuId, item); return 0;
            case kFontMenuId: ApplyFontMenuItem(self, kFontMenuId, item); return 0;
            default: break;
        }
    }
    return CallTextView(receiver, msgMenuCommand, a1, a2);
}

}  // namespace

// Returns null when the parent class is absent, the class cannot be created or a method cannot be
// added.
ClassRecord* RegisterPaintTextClass() {
    if (LookUpClass(kTextViewClassCode) == nullptr) return nullptr;
    ClassRecord* record = CreateClass(kPaintTextClassCode, kTextViewClassCode, sizeof(TextViewClassRecord),
                                      kPaintTextMethodHint, sizeof(PaintTextObject));
    if (record == nullptr) return nullptr;
    const std::pair<Selector, MethodHandler> methods[] = {
        {msgInit, PaintInit},
        {msgChangeNotice, PaintChangeNotice},
        {msgSetTextStyleRecord, PaintSetTextStyleRecord},
        {msgPlaceAtAnchor, PaintPlaceAtAnchor},
        {msgApplyAppTextSettings, PaintApplyAppTextSettings},
        {msgSetUpMenus, PaintSetUpMenus},
        {msgMenuCommand, PaintMenuCommand},
    };
    for (const auto& [selector, handler] : methods) {
        if (!AddMethod(record, selector, handler)) return nullptr;
    }
    return record;
}
