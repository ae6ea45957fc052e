// shell/menus/menu_commands.cpp: menu choices as the scripts' "domenu", commands
// carried out by name, and names translated between menu languages.
#include <cstring>

#include "shell/menus/menu_commands.h"

namespace {

constexpr uint8_t kAtSign = 0x40;

// The list's item count, 0 for a missing or short list.
int16_t ListCount(int16_t listId) {
    Handle list = GetResourceAny(kStringListType, listId);
    if (list == nullptr || HandleSize(list) < 2) return 0;
    return static_cast<int16_t>(ReadBe16(static_cast<const uint8_t*>(list->data)));
}

bool EqualFolded(const uint8_t* a, const uint8_t* b) {
    // The length bytes are compared first, so the text comparison stays within both strings.
    return a[0] == b[0] && EqualTextFolded(a + 1, b + 1, a[0]);
}

// The at sign at offset (from 1) replaced by the program's name.
void PutProgramName(uint8_t* text, int16_t offset) {
    PascalString program;
    program[0] = 0;
    Handle resource = GetResourceAny(kStringType, kProgramNameStringId);
    if (resource != nullptr && HandleSize(resource) >= 1) {
        const uint8_t* bytes = static_cast<const uint8_t*>(resource->data);
        // The size includes the length byte, so a name of 7 characters needs at least 8 bytes. A
        // missing or short resource leaves the name empty, and the sign is then simply removed.
        if (bytes[0] < HandleSize(resource)) CopyPascal(bytes, program, kPascalMaximum);
    }
    // The offset counts from 1 and the Pascal helpers take a position from 0, so a sign at offset
    // 7 is replaced at position 6.
    DeleteFromPascal(text, static_cast<int16_t>(offset - 1), 1);
    InsertPascal(program, text, static_cast<int16_t>(offset - 1), kPascalMaximum);
}

int16_t AtSignOffset(const uint8_t* text) {
    for (int16_t i = 1; i <= text[0]; ++i) {
        if (text[i] == kAtSign) return i;
    }
    return 0;
}

// A menu that lives inside another: the outer menu's id, or 0.
int16_t OuterMenuOf(int16_t menuId) {
    // The fixed ranges are tried first, then the script menus, where 0xFFFF stands for no outer
    // menu.
    if ((menuId >= 6 && menuId <= 10) || (menuId >= 80 && menuId <= 99)) return 5;
    if (menuId >= kAlignMenuId && menuId <= kFontMenuId) return kTextMenuId;
    if (menuId >= 16 && menuId <= 18) return 15;
    if (IsScriptSubmenuId(menuId)) {
        uint16_t outer = ScriptMenuOfSubmenu(menuId);
        if (outer != 0xFFFF) return static_cast<int16_t>(outer);
    }
    return 0;
}

void TitleOf(int16_t menuId, uint8_t* title) {
    title[0] = 0;
    if (MenuHandle record = MenuById(menuId)) GetMenuTitle(record, title);
}

// The first of its alias pair, the partner in its place.
void ApplyAlias(uint8_t* name) {
    int16_t count = ListCount(kMenuNameAliasListId);
    // Entries pair up as 1 and 2, 3 and 4; an odd last entry has no partner and is not read. The
    // search ends at the first match, so a partner is not looked up in its turn.
    for (int16_t i = 1; i + 1 <= count; i += 2) {
        PascalString first;
        GetIndexedString(first, kMenuNameAliasListId, i);
        if (EqualFolded(first, name)) {
            GetIndexedString(name, kMenuNameAliasListId, static_cast<int16_t>(i + 1));
            return;
        }
    }
}

bool IsIgnoredName(const uint8_t* name) {
    int16_t count = ListCount(kIgnoredMenuNameListId);
    for (int16_t i = 1; i <= count; ++i) {
        PascalString ignored;
        GetIndexedString(ignored, kIgnoredMenuNameListId, i);
        if (EqualFolded(ignored, name)) return true;
    }
    return false;
}

// The current language's list: the STR# named by the application's language
// property; 0 when it is the base language's or no list has that name.
int16_t CurrentLanguageListId() {
    Handle language = AllocateHandle(0);
    if (language == nullptr) return 0;
    SendUnlessNull(ApplicationObject(), msgGetLanguage, reinterpret_cast<intptr_t>(language));
    PascalString name;
    const int32_t size = HandleSize(language);
    // The property's text is cut to what a Pascal string holds and copied before the handle is
    // freed.
    BytesToPascal(static_cast<const uint8_t*>(HandleData(language)), size < kPascalMaximum ? size : kPascalMaximum,
                  name);
    FreeHandle(language);
    int16_t id = 0;
    if (name[0] == 0 || !FindNamedResourceId(kStringListType, name, &id) || id == BaseMenuListId()) return 0;
    return id;
}

}  // namespace

// Entries match by position: entry 5 of one list translates to entry 5 of the other, and the first
// match wins. The output is emptied before the name is read, so the two must not be the same
// buffer.
bool TranslateMenuName(int16_t fromListId, int16_t toListId, const uint8_t* name, uint8_t* out) {
    out[0] = 0;
    int16_t count = ListCount(fromListId);
    if (count == 0 || ListCount(toListId) == 0) return false;
    for (int16_t i = 1; i <= count; ++i) {
        PascalString item;
        GetIndexedString(item, fromListId, i);
        if (item[0] == 0) continue;
        // A sign at the end makes the entry a prefix with an open tail; a sign elsewhere stands
        // for the program's name.
        bool endsWithAt = item[item[0]] == kAtSign;
        if (!endsWithAt) {
            if (int16_t at = AtSignOffset(item)) {
                PutProgramName(item, at);
                if (!EqualFolded(item, name)) continue;
                GetIndexedString(out, toListId, i);
                if (int16_t outAt = AtSignOffset(out)) PutProgramName(out, outAt);
                // Unlike the two other kinds of entry, this one reports failure when its
                // translation is empty.
                return out[0] != 0;
            }
            if (!EqualFolded(item, name)) continue;
            GetIndexedString(out, toListId, i);
            return true;
        }
        int16_t prefix = static_cast<int16_t>(item[0] - 1);
        // For an entry "Open @" the prefix is 5 long, so "Open Notes" matches and its tail "Notes"
        // is added to the translated entry, less that entry's own sign. The length test keeps the
        // comparison inside the name.
        if (name[0] < prefix || !EqualTextFolded(item + 1, name + 1, prefix)) continue;
        GetIndexedString(out, toListId, i);
        if (out[0] > 0 && out[out[0]] == kAtSign) --out[0];
        AppendBytesToPascal(name + 1 + prefix, name[0] - prefix, out);
        return true;
    }
    return false;
}

bool TranslateToCurrentLanguage(const uint8_t* name, uint8_t* out) {
    int16_t current = CurrentLanguageListId();
    if (current == 0) return false;
    return TranslateMenuName(BaseMenuListId(), current, name, out);
}

bool TranslateToBaseLanguage(const uint8_t* name, uint8_t* out) {
    int16_t current = CurrentLanguageListId();
    if (current == 0) return false;
    return TranslateMenuName(current, BaseMenuListId(), name, out);
}

bool SendDoMenuMessage(int32_t command) {
    // The low word is the menu and the high word the item: 0x00030002 is item 3 of menu 2.
    int16_t menuId = static_cast<int16_t>(command & 0xFFFF);
    int16_t item = static_cast<int16_t>((command >> 16) & 0xFFFF);
    PascalString itemText;
    itemText[0] = 0;
    if (MenuHandle record = MenuById(menuId)) GetMenuItemText(record, item, itemText);
    int16_t namedMenu = menuId;
    // An item of an inner menu is reported under the outer one, with the inner menu's title put
    // before its text: item "B" of a menu "A" becomes "A B".
    if (int16_t outer = OuterMenuOf(menuId)) {
        PascalString composite;
        TitleOf(menuId, composite);
        AppendCharToPascal(' ', composite, kPascalMaximum);
        AppendPascal(itemText, composite, kPascalMaximum);
        CopyPascal(composite, itemText, kPascalMaximum);
        namedMenu = outer;
    }
    PascalString menuTitle;
    TitleOf(namedMenu, menuTitle);
    PascalString translated;
    // Each name is translated by itself and keeps its text when no translation is found.
    if (TranslateToCurrentLanguage(itemText, translated)) CopyPascal(translated, itemText, kPascalMaximum);
    if (TranslateToCurrentLanguage(menuTitle, translated)) CopyPascal(translated, menuTitle, kPascalMaximum);
    PascalString parameter;
    // The parameter is the item, a comma, the menu's title and a return, with both names passed
    // through QuotePascal before they are joined.
    CopyPascal(itemText, parameter, kPascalMaximum);
    QuotePascal(parameter);
    AppendCharToPascal(',', parameter, kPascalMaximum);
    QuotePascal(menuTitle);
    AppendPascal(menuTitle, parameter, kPascalMaximum);
    AppendCharToPascal('\r', parameter, kPascalMaximum);
    PascalString message;
    return SendMessageToCard(CToPascal("domenu", message), parameter);
}

bool TryMenuCommandName(const uint8_t* name) {
    PascalString plain;
    CopyPascal(name, plain, kPascalMaximum);
    // The alias is applied to a copy, since it overwrites its argument, and before the ignored
    // names are tested, so that list has to hold the partner's name.
    ApplyAlias(plain);
    // An ignored name counts as carried out, which keeps DoMenuCommandByName from trying it in
    // other ways.
    if (IsIgnoredName(plain)) return true;
    return DoMenuItemByText(plain);
}

bool DoMenuCommandByName(const uint8_t* name) {
    PascalString translated;
    // The name is tried as a translation into the base language first, then as given, then as the
    // one built-in command, and last through the fixed list. Each step runs only if those before
    // it failed.
    if (TranslateToBaseLanguage(name, translated) && TryMenuCommandName(translated)) return true;
    if (TryMenuCommandName(name)) return true;
    PascalString compact;
    CToPascal("compact stack", compact);
    if (EqualFolded(compact, name)) {
        // The name is carried out whatever the compaction answers.
        CompactStack(CurrentStack());
        return true;
    }
    int16_t base = BaseMenuListId();
    // When the base list is the fixed list itself, translating would lead back to the same names,
    // so the step is left out.
    if (base != kFixedMenuNameListId && TranslateMenuName(kFixedMenuNameListId, base, name, translated)) {
        return TryMenuCommandName(translated);
    }
    return false;
}

namespace {
// Holds what was last asked for, not what is on screen: with a window of type 2 the bar can be off
// while this is false.
bool isMenuBarHidden = false;
constexpr intptr_t kNoMenuBarWindowType = 2;
}  // namespace

void SetMenuBarShown(bool show) {
    isMenuBarHidden = !show;
    if (!show) {
        HideMenuBar();
        return;
    }
    // A window of type 2 keeps the bar hidden.
    ObjectHandle cardWindow = CurrentCardWindow();
    if (cardWindow != nullptr && Send(cardWindow, msgGetWindowType) == kNoMenuBarWindowType) return;
    ShowMenuBar();
}

// The hidden flag is passed as the wish to show, which reverses the state: true asks for the bar,
// false takes it away.
void ToggleMenuBar() { SetMenuBarShown(isMenuBarHidden); }

bool IsMenuBarHidden() { return isMenuBarHidden; }

// No key-command hook is ever installed.
int16_t MenuCommandForKey(int16_t key) {
    (void)key;
    return 0;
}
