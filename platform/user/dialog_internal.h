// platform/user/dialog_internal.h: dialog templates as read, and the state
// a dialog keeps beside its window.
#pragma once
#include <string>
#include <vector>

#include "platform/user/controls_internal.h"

namespace user {

struct DialogItemTemplate {
    uint16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
    uint16_t id = 0;
    uint32_t style = 0;
    std::string className;
    std::string text;
    uint16_t textId = 0;  // when the text was given as 0xFF and an id
};

struct DialogTemplate {
    uint32_t style = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    std::string menuName;
    uint16_t menuId = 0;
    std::string className;
    std::string caption;
    uint16_t pointSize = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& out);
HWND CreateDialogFrom(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc,
                      LPARAM param);
// Runs a dialog modally with its owner disabled, then destroys it; answers
// EndDialog's result, -1 when the dialog went away without it.
int RunModalDialog(HWND dialog, HWND owner);
// A dialog-class window made without a template keeps dialog state too.
void AdoptDialog(HWND dialog);

}  // namespace user
