// host/services_object_layers.cpp: OBUT's selection holder, which tells
// text objects when the selection passes between them, and its change of
// a picture layer's class for a depth.
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "host/host_services_internal.h"
#include "stack/parts.h"

namespace {

ObjectHandle gSelectionHolder = nullptr;

// A remembered holder that was disposed meanwhile is not told.
HostUnit ObutTrackSelectionHolder() {
    ObjectHandle target = GetEventTarget();
    ObjectHandle holder =
        target != nullptr ? reinterpret_cast<ObjectHandle>(Send(target, msgGetDeleteTarget)) : nullptr;
    if (holder == gSelectionHolder) return 0;
    ObjectHandle previous = gSelectionHolder;
    gSelectionHolder = holder;
    if (previous != nullptr && IsLiveObject(previous)) Send(previous, msgActivateText, 0);
    if (holder != nullptr) Send(holder, msgActivateText, 1);
    return 0;
}

// True when the layer was replaced; the new one gets the rectangle.
HostUnit ObutConvertPictureLayer(HostUnit holder, HostUnit depthCode, HostUnit rect) {
    auto* layerHolder = UnitPointer<ObjectHandle>(holder);
    if (layerHolder == nullptr) return 0;
    ObjectHandle before = *layerHolder;
    ObjectHandle after = ConvertPictureLayer(layerHolder, Unit16(depthCode));
    if (after == before || after == nullptr) return 0;
    if (rect != 0) Send(after, msgSetRect, rect);
    return 1;
}

}  // namespace

// A table built again starts with no holder remembered.
void FillObutLayerEntries(ServiceSuite* suite) {
    gSelectionHolder = nullptr;
    SetSuiteEntry(suite, kObutTrackSelectionHolder, ObutTrackSelectionHolder);
    SetSuiteEntry(suite, kObutConvertPictureLayer, ObutConvertPictureLayer);
}
