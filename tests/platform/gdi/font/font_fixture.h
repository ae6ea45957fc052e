// tests/platform/gdi/font/font_fixture.h: LOGFONTs in one line, the Japanese
// face names as the system keeps them, and 1-bit pictures as text.
#pragma once
#include <string>

#include "platform/gdi/font/font_engine.h"

namespace font_test {

// Shift-JIS names of the Japanese faces.
inline constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";          // ＭＳ ゴシック
inline constexpr const char* kMsPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
inline constexpr const char* kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                          // ＭＳ 明朝
inline constexpr const char* kMsPMincho = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";                  // ＭＳ Ｐ明朝

LOGFONT MakeLogFont(const char* faceName, int height, int weight = FW_NORMAL, bool isItalic = false);
gdi::font::FontRef Realize(const char* faceName, int height, int weight = FW_NORMAL, bool isItalic = false);

// Rows of '#' (ink) and '.', one line a row.
std::string MaskPicture(const gdi::font::MonoMask& mask);
// Ink pixels of the mask.
int InkCount(const gdi::font::MonoMask& mask);

}  // namespace font_test
