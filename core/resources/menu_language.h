// core/resources/menu_language.h: the base menu language: the text of the program's
// 'STR ' resource kMenuLanguageStringId ("MenuLanguage"), or
// kDefaultMenuLanguage when it is missing, and the id of the 'STR#' list of
// that name, 0 when none. Read at application start-up; the handle holds the
// characters alone.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

constexpr int16_t kMenuLanguageStringId = 128;
constexpr const char* kDefaultMenuLanguage = "english";
void ReadBaseMenuLanguage();
Handle BaseMenuLanguage();
int16_t BaseMenuListId();
