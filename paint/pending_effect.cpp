// paint/pending_effect.cpp: the one pending visual effect. The "visual"
// command and the unlock with an effect arm it; "go", the card's idle time
// and a script error clear it; every redraw with the effect redraw counter
// raised shows through it meanwhile.
#include "paint/paint_internal.h"

namespace {

PendingEffect gPending{};

}  // namespace

void SetPendingRequest(const EffectRequest* request) {
    if (request == nullptr) {
        SetPendingEffectFields(nullptr, 0, 0, nullptr, 0);
        return;
    }
    SetPendingEffectFields(request->handler, request->duration, request->parameter, &request->area,
                           request->areaGiven);
}

void SetPendingEffectFields(EffectHandler handler, int32_t duration, int32_t parameter, const CoordRect* area,
                            uint8_t areaGiven) {
    gPending.handler = handler;
    gPending.duration = duration;
    gPending.parameter = parameter;
    if (area != nullptr) {
        gPending.area = *area;
    } else {
        RectSet(&gPending.area, 0, 0, 0, 0);
    }
    gPending.areaGiven = areaGiven;
}

const PendingEffect& CurrentPendingEffect() { return gPending; }
