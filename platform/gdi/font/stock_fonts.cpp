// platform/gdi/font/stock_fonts.cpp: the stock fonts of a Japanese Windows 3.1
// VGA screen (96 dots an inch). The system font is the Japanese Gothic with a
// 16-pixel cell, which gives half-width characters 8 pixels across, the
// dialog base units of that screen; it is already fixed pitch, so it is also
// the fixed system font and the device's default. OEM text is code page 932
// too, so the terminal face draws it.
#include "platform/gdi/font/font_internal.h"

namespace gdi::font {

namespace {

struct StockFont {
    int stockObject;  // GetStockObject's index
    const char* faceName;
    int16_t cellHeight;
    BYTE charSet;
    BYTE pitchAndFamily;
};

const StockFont kStockFonts[] = {
    {10, "Terminal", 16, OEM_CHARSET, FIXED_PITCH | FF_MODERN},         // OEM_FIXED_FONT
    {11, "Courier", 13, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},         // ANSI_FIXED_FONT
    {12, "MS Sans Serif", 13, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},  // ANSI_VAR_FONT
    {13, "System", 16, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},      // SYSTEM_FONT
    {14, "System", 16, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},      // DEVICE_DEFAULT_FONT
    {16, "System", 16, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},      // SYSTEM_FIXED_FONT
};

}  // namespace

bool GetStockFontLogFont(int stockObject, LOGFONT& logFont) {
    for (const StockFont& stock : kStockFonts) {
        if (stock.stockObject == stockObject) {
            logFont = LOGFONT{};
            logFont.lfHeight = stock.cellHeight;
            logFont.lfWeight = FW_NORMAL;
            logFont.lfCharSet = stock.charSet;
            logFont.lfPitchAndFamily = stock.pitchAndFamily;
            CopyName(logFont.lfFaceName, LF_FACESIZE, stock.faceName);
            return true;
        }
    }
    return false;
}

}  // namespace gdi::font
