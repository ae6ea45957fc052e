// tests/plugins/drawing_host_fixture.h: a plug-in host that draws: a fake
// screen of its own under GDI, the graphics objects and colours (and the
// fonts, when asked), a port with screen-compatible bits over the test's
// area, and the script and text engines for the libraries that use them.
// A test's SetUp calls DrawingHost::SetUp first, then OpenPort when it
// wants the port; its TearDown disposes what it made, then calls
// DrawingHost::TearDown, which disposes the style owner, closes the port
// and stops the rest.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/objects/object.h"
#include "core/services/script_services.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "plugin_host_fixture.h"
#include "script/script.h"
#include "shell/views/frames.h"
#include "tests/fake_backend.h"
#include "text/text.h"

class DrawingHost : public PluginHost {
protected:
    DrawingHost(int screenWidth, int screenHeight, bool withFonts)
        : screenWidth_(screenWidth), screenHeight_(screenHeight), withFonts_(withFonts) {}

    void SetUp() override {
        // Kept for the process: GDI keeps the screen it was given.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(screenWidth_, screenHeight_, 24));
        GdiUseBackend(*screens.back());
        PluginHost::SetUp();
        GraphicsObjectsStartup();
        ColorStartup();
        if (withFonts_) FontStartup();
    }
    void TearDown() override {
        if (owner_ != nullptr) ::Send(owner_, msgDispose);
        owner_ = nullptr;
        if (portOpen_) {
            DetachPixelBitsFromPort();
            bits_.dc = nullptr;
            DisposePixelBits(&bits_);
            CloseGraphicsPort(&port_, true);
            portOpen_ = false;
        }
        if (withFonts_) FontShutdown();
        GraphicsObjectsShutdown();
        PluginHost::TearDown();
    }

    // The port over the area, drawing into its bits, clipped to the area.
    void OpenPort(const CoordRect& area) {
        InitGraphicsPort(&port_);
        InitPixelBits(&bits_, area, kPixelBitsScreenCompatible);
        AttachPixelBitsToPort(&bits_);
        port_.portRect = area;
        SetClipToRect(area);
        portOpen_ = true;
    }
    // The script engine with its tables and built-ins, the text engine, and
    // the scroll bar class the text objects make.
    static void StartScriptAndTextEngines() {
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        InstallTextEngine();
        ASSERT_NE(RegisterScrollBarClass(), nullptr);
    }
    // An owner for the objects the test makes, of a class of its own whose
    // msgGetStyle answers as a card answers its background's style.
    void MakeStyleOwner(uint32_t classCode, MethodHandler getStyle) {
        ClassRecord* owner = CreateClass(classCode, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetStyle, getStyle);
        owner_ = NewObject(classCode);
        ASSERT_NE(owner_, nullptr);
    }
    // The area in the port's background colour.
    static void EraseArea(CoordRect area) { RectErase(&area); }

    GraphicsPort port_{};
    PixelBits bits_{};
    ObjectHandle owner_ = nullptr;

private:
    int screenWidth_;
    int screenHeight_;
    bool withFonts_;
    bool portOpen_ = false;
};
