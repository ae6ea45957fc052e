// tests/host/font_services_test.cpp: font metrics and line heights that
// plug-ins ask through the host interface table, measured in a port on bits.
#include <string>

#include "core/libraries/host_services.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "host/host_services.h"
#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);

// The metrics entries fill this through a bare address, so the order and the 16-bit width of the
// four fields are part of the call and must not change.
struct Metrics {
    int16_t ascent;
    int16_t descent;
    int16_t widest;
    int16_t leading;
};

template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostFonts : public DrawingPort {
protected:
    // The port comes up first, then the fonts, then the host table. The port is then set to face 1
    // and size 12, the values that the tests ask for explicitly and later expect to find
    // untouched.
    void SetUp() override {
        DrawingPort::SetUp();
        FontStartup();
        InstallHostLayerServices();
        BuildHostInterface();
        SetPortFontNumber(0, kApplicationFontNumber);
        SetPortFontFace(0, 1);
        SetPortFontSize(0, 12);
    }
    // Undoes SetUp in reverse, closing the fonts while the port still exists.
    void TearDown() override {
        FontShutdown();
        DrawingPort::TearDown();
    }
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    static Metrics For(int16_t font, int16_t size, int16_t face) {
        // The -1 marks fields that the entry did not write. The metrics entry takes size before
        // face, while the line height entry below takes face before size; both are 16-bit numbers,
        // so a swap would compile.
        Metrics metrics{-1, -1, -1, -1};
        Slot<Call4>(kHostGetFontMetricsFor)(font, size, face, U(&metrics));
        return metrics;
    }
    static Unit LineHeight(int16_t font, int16_t face, int16_t size) {
        return SuiteService<Call3>(HostSuite(GetHostInterface(), kHostPlgrSuite), kPlgrFontLineHeight)(font, face,
                                                                                                       size);
    }
};

TEST_F(HostFonts, ThePortsMetricsAreThoseOfItsOwnFontSettings) {
    Metrics own{-1, -1, -1, -1};
    Slot<Call1>(kHostGetFontMetrics)(U(&own));
    // Measured without the host table, as the reference for the slot's answer. The third field,
    // widest, corresponds to widMax.
    PortFontMetrics direct{};
    GetPortFontMetrics(&direct);
    EXPECT_GT(own.ascent, 0);
    EXPECT_EQ(own.ascent, direct.ascent);
    EXPECT_EQ(own.descent, direct.descent);
    EXPECT_EQ(own.widest, direct.widMax);
    EXPECT_EQ(own.leading, direct.leading);
    // Naming the port's own font, size and face must give the same figures as asking for the
    // port's metrics.
    const Metrics asked = For(kApplicationFontNumber, 12, 1);
    EXPECT_EQ(asked.ascent, own.ascent);
    EXPECT_EQ(asked.descent, own.descent);
    EXPECT_EQ(asked.widest, own.widest);
}

TEST_F(HostFonts, AnotherSizeIsMeasuredAndThePortKeepsItsTextSettings) {
    const Metrics small = For(kApplicationFontNumber, 9, 0);
    const Metrics large = For(kApplicationFontNumber, 36, 0);
    // Compares the full height from 9 to 36 points, without relying on exact figures that depend
    // on the font.
    EXPECT_GT(large.ascent + large.descent, small.ascent + small.descent);
    EXPECT_GT(large.widest, small.widest);
    // Two other sizes and face 0 were just measured, yet the port must still show face 1 and size
    // 12.
    EXPECT_EQ(port.textFont, kApplicationFontNumber);
    EXPECT_EQ(port.textFace, 1);
    EXPECT_EQ(port.textSize, 12);

    // The next measure of the port's own font is not disturbed.
    Metrics own{};
    Slot<Call1>(kHostGetFontMetrics)(U(&own));
    EXPECT_EQ(own.ascent, For(kApplicationFontNumber, 12, 1).ascent);
}

TEST_F(HostFonts, ALineIsAsTallAsAscentDescentAndLeading) {
    for (int16_t size : {9, 12, 24, 48}) {
        SCOPED_TRACE(size);
        const Metrics metrics = For(kApplicationFontNumber, size, 0);
        // Face 0 is asked for while the port has face 1, so the height must follow the arguments.
        // Leading counts as part of the line.
        EXPECT_EQ(LineHeight(kApplicationFontNumber, 0, size), metrics.ascent + metrics.descent + metrics.leading);
    }
    EXPECT_GT(LineHeight(kApplicationFontNumber, 0, 48), LineHeight(kApplicationFontNumber, 0, 12));
    EXPECT_EQ(port.textSize, 12);
}

}  // namespace
