// core/text_services.cpp: the text engine's routines as the other layers call
// them.
#include "core/text_services.h"

namespace {

void NoScrap() {}
// Answers 0, the same as a load without error, so start-up goes on when no engine is installed.
int16_t EmptyClipboardText() { return 0; }
ObjectHandle NoTextView() { return nullptr; }
void NoStyle(int16_t, const TextStyleRecord*, uint8_t, Handle) {}
void NoUpdate(ObjectHandle) {}

TextServices gText{.initTextScrap = NoScrap,
                   .loadTextScrapFromClipboard = EmptyClipboardText,
                   .createSharedTextView = NoTextView,
                   .editSetSelectionStyle = NoStyle,
                   .beginTextUpdate = NoUpdate,
                   .endTextUpdate = NoUpdate};

// A template because each entry has its own function type; both arguments must have the same one.
template <typename T>
void Keep(T& installed, T offered) {
    if (offered != nullptr) installed = offered;
}

}  // namespace

// Copies the pointers, so the caller's table need not outlive the call. Later calls add to earlier
// ones: a table with only initTextScrap set changes that entry alone.
void InstallTextServices(const TextServices& services) {
    Keep(gText.initTextScrap, services.initTextScrap);
    Keep(gText.loadTextScrapFromClipboard, services.loadTextScrapFromClipboard);
    Keep(gText.createSharedTextView, services.createSharedTextView);
    Keep(gText.editSetSelectionStyle, services.editSetSelectionStyle);
    Keep(gText.beginTextUpdate, services.beginTextUpdate);
    Keep(gText.endTextUpdate, services.endTextUpdate);
}

void InitTextScrap() { gText.initTextScrap(); }
int16_t LoadTextScrapFromClipboard() { return gText.loadTextScrapFromClipboard(); }
ObjectHandle CreateSharedTextView() { return gText.createSharedTextView(); }
void EditSetSelectionStyle(int16_t mode, const TextStyleRecord* style, uint8_t redraw, Handle record) {
    gText.editSetSelectionStyle(mode, style, redraw, record);
}
// Begin and end are separate entries, so an engine has to install both, or a bracket would be
// opened by one routine and closed by another.
void BeginTextUpdate(ObjectHandle textObject) { gText.beginTextUpdate(textObject); }
void EndTextUpdate(ObjectHandle textObject) { gText.endTextUpdate(textObject); }
