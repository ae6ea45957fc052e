// core/resources/menu_language.cpp: the base menu language, read at application
// start-up.
#include "core/resources/menu_language.h"

#include <cstring>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"

namespace {

Handle gBaseMenuLanguage = nullptr;  // the language's characters
int16_t gBaseMenuListId = 0;

}  // namespace

// Frees the handle of an earlier call first, so a handle taken from BaseMenuLanguage must not be
// kept across a second call.
void ReadBaseMenuLanguage() {
    if (gBaseMenuLanguage != nullptr) FreeHandle(gBaseMenuLanguage);
    PascalString language;
    Handle resource = GetResourceAny(kStringType, kMenuLanguageStringId);
    // The size test comes first so that the length byte can be read at all. The length must then
    // be below the handle's size: 7 characters need at least 8 bytes.
    if (resource != nullptr && HandleSize(resource) >= 1 &&
        static_cast<const uint8_t*>(resource->data)[0] < HandleSize(resource)) {
        std::memcpy(language, resource->data, static_cast<size_t>(static_cast<const uint8_t*>(resource->data)[0]) + 1);
    } else {
        CToPascal(kDefaultMenuLanguage, language);
    }
    // Only the characters are stored, without the length byte: "english" asks for 7 bytes.
    gBaseMenuLanguage = AllocateHandle(language[0]);
    if (gBaseMenuLanguage != nullptr) std::memcpy(gBaseMenuLanguage->data, language + 1, language[0]);
    // Cleared beforehand because FindNamedResourceId leaves the id alone when no list has the
    // name.
    gBaseMenuListId = 0;
    FindNamedResourceId(kStringListType, language, &gBaseMenuListId);
}

Handle BaseMenuLanguage() { return gBaseMenuLanguage; }
int16_t BaseMenuListId() { return gBaseMenuListId; }
