// paint/effect_services.cpp: the visual effects as the layers below reach
// them, through the core's paint services.
#include "paint/paint_internal.h"

void InstallEffectServices() {
    PaintServices services{};
    services.redrawWindowRect = RedrawWindowRectThroughEffect;
    services.redrawRectsWithEffect = RedrawRectsThroughEffect;
    services.findEffect = [](const uint8_t* name, EffectHandler* outHandler) {
        return FindEffectId(name, outHandler) >= 0;
    };
    services.setPendingEffect = SetPendingRequest;
    services.effectNamesText = EffectTableNamesText;
    InstallPaintServices(services);
}
