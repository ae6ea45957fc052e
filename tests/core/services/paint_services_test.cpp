// tests/core/services/paint_services_test.cpp: the paint layer's routines before and
// after the paint layer installs them.
#include "core/services/paint_services.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls that reach the installed import routine.
int gImports = 0;
// A handle record of no live object: the default routines may look at it.
HandleRecord gNoObject{};
// Answers true for a layer that is not null, the opposite of the default, so a true answer proves
// that this routine ran.
bool AnyLayerHasAMask(ObjectHandle layer) { return layer != nullptr; }
void CountImport(ObjectHandle, LayerImportState* state, const CoordRect*) {
    ++gImports;
    state->savedRect = CoordRect{1, 2, 3, 4};
}

}  // namespace

// The defaults are checked first, because an installed routine stays in place for the calls that
// follow. The 9s in the state show that the default import writes nothing to it.
TEST(PaintServices, WithoutAPaintLayerNoObjectHoldsAMaskAndImportsPrepareNothing) {
    Handle object = &gNoObject;
    EXPECT_FALSE(BeginLayerMaskDrawing(object));
    LayerImportState state{{9, 9, 9, 9}, nullptr, nullptr};
    CoordRect rect{0, 0, 10, 10};
    BeginLayerImport(object, &state, &rect);
    EXPECT_EQ(state.savedRect.top, 9);
    EndLayerImport(object, &state);
    FinishLayerPaintText(object);

    PaintServices services;
    services.beginLayerMaskDrawing = AnyLayerHasAMask;
    InstallPaintServices(services);
    // Cleared so that the second install gives the import routine alone; the mask routine can then
    // come just from the first install.
    services = PaintServices{};
    services.beginLayerImport = CountImport;
    InstallPaintServices(services);
    EXPECT_TRUE(BeginLayerMaskDrawing(object)) << "a later install keeps the routines it does not give";
    BeginLayerImport(object, &state, &rect);
    EXPECT_EQ(gImports, 1);
    EXPECT_EQ(state.savedRect.top, 1);
}

namespace {

// Serves as a recognisable address: a failed FindEffect must leave it in the output.
intptr_t NoSteps(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 1; }

}  // namespace

// Nothing in the core tests installs the visual effects.
TEST(PaintServices, WithoutTheVisualEffectsNoNameIsFoundAndNothingIsPendingOrRedrawn) {
    EXPECT_FALSE(IsEffectRedrawInstalled());
    // A Pascal string: the first byte is the length, 4.
    const uint8_t wipe[] = "\x04wipe";
    EffectHandler found = NoSteps;
    EXPECT_FALSE(FindEffect(wipe, &found));
    EXPECT_EQ(found, NoSteps);
    EXPECT_FALSE(EffectNamesText(nullptr));
    EffectRequest request{NoSteps, 0, 1500, {0, 0, 0, 0}, 0};
    // These calls return nothing to compare. The test is that they come back, with a null request
    // and a null window too.
    SetPendingEffect(&request);
    SetPendingEffect(nullptr);
    CoordRect rect{0, 0, 4, 4};
    RedrawWindowRect(nullptr, &rect);
    RedrawRectsWithEffect(nullptr, &rect, &rect);
}
