// platform/user/translate_message.cpp: TranslateMessage. A key-down posts
// the characters it typed: the text the backend gave with it (one WM_CHAR
// per byte, so a double-byte Shift-JIS character gives its lead byte first),
// or for keys that type no text the control characters Windows makes
// (Backspace 8, Tab 9, Return 13 or with Control 10, Escape 27,
// Control+letter 1-26, Control+[ \ ] 27-29, Control+Break 3). With Alt the
// characters are WM_SYSCHAR, letters and digits among them.
#include "platform/user/user_internal.h"

namespace user {
namespace {

struct TypedText {
    MSG keyDown{};
    std::string text;
};

TypedText& LastTypedText() {
    static TypedText typed;
    return typed;
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time;
}

// The character a key makes when it typed no text; 0 when none.
int ControlCharacter(int virtualKey, const std::array<BYTE, 256>& keys, bool isSystem) {
    bool control = (keys[VK_CONTROL] & 0x80) != 0;
    bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    switch (virtualKey) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return control ? 10 : 13;
    case VK_ESCAPE:
        return 27;
    case VK_CANCEL:
        return control ? 3 : 0;
    default:
        break;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control && !isSystem) {
            return virtualKey - 'A' + 1;
        }
        if (isSystem) {
            return shift ? virtualKey : virtualKey - 'A' + 'a';
        }
    }
    if (isSystem && ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == VK_SPACE)) {
        return virtualKey;
    }
    if (control && !isSystem) {
        switch (virtualKey) {
        case 0xDB:  // [
            return 27;
        case 0xDC:  // backslash
            return 28;
        case 0xDD:  // ]
            return 29;
        default:
            break;
        }
    }
    return 0;
}

}  // namespace

void RememberTypedText(const QueuedInput& input) {
    if (input.msg.message == WM_KEYDOWN || input.msg.message == WM_SYSKEYDOWN) {
        LastTypedText() = {input.msg, input.typedText};
    }
}

void ForgetTypedText() {
    LastTypedText() = TypedText{};
}

}  // namespace user

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    bool isSystem = message->message == WM_SYSKEYDOWN;
    UINT charMessage = isSystem ? WM_SYSCHAR : WM_CHAR;
    LPARAM lParam = message->lParam;
    user::TypedText& typed = user::LastTypedText();
    if (user::SameMessage(typed.keyDown, *message) && !typed.text.empty()) {
        for (unsigned char byte : typed.text) {
            PostMessage(message->hwnd, charMessage, byte, lParam);
        }
        typed = user::TypedText{};
        return TRUE;
    }
    int character = user::ControlCharacter(static_cast<int>(message->wParam & 0xFF), user::Keys().sync, isSystem);
    if (character != 0) {
        PostMessage(message->hwnd, charMessage, static_cast<WPARAM>(character), lParam);
    }
    return TRUE;
}
