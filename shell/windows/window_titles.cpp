// shell/windows/window_titles.cpp: a window's title, kept in its record as a
// PascalString and shown by the platform window as Windows text.
#include <cstring>

#include "shell/windows/windows_internal.h"

void SetWindowPortTitle(WindowPortRecord* record, const uint8_t* title) {
    if (record == nullptr || title == nullptr || record->title == nullptr) return;
    if (EqualPascal(static_cast<const uint8_t*>(HandleData(record->title)), title)) return;
    if (ResizeHandle(record->title, title[0] + 1) != kNoError) return;
    std::memcpy(HandleData(record->title), title, title[0] + 1u);
    char text[256];
    PascalToCBuffer(title, text, sizeof text);
    DocumentToWindowsCString(text, text);
    SetWindowText(record->frameWindow, text);
}

void GetWindowPortTitle(WindowPortRecord* record, uint8_t* title) {
    title[0] = 0;
    if (record == nullptr || record->title == nullptr) return;
    CopyPascal(static_cast<const uint8_t*>(HandleData(record->title)), title, kPascalMaximum);
}
