// graphics/fonts/font_startup.cpp: fonts start with the rest of the graphics layer
// and stop with it. Start-up builds, in order: the cache reset, the
// known-font list, the installed families and the default map, made current.
#include "graphics/fonts/fonts_internal.h"

void FontStartup()
{
    DisposeKnownFontList();
    DisposeInstalledFamilies();
    ResetFontCache();
    AddBuiltInFontNames();
    EnumerateInstalledFamilies();
    DisposeFontMap(DefaultFontMap());
    FontMap map = NewFontMap(nullptr, 0, 0);
    SetDefaultFontMap(map);
    SetCurrentFontMap(map);
}

void FontShutdown()
{
    DisposeFontMap(DefaultFontMap());
    DisposeKnownFontList();
    DisposeInstalledFamilies();
    DisposeFontCache();
}
