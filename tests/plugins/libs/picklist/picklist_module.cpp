// tests/plugins/libs/picklist/picklist_module.cpp: a list plug-in that makes
// '>LST' ("picklist", synonym "lst") and its element-reference object.
#include "plugins/common/plugin_support.h"

namespace {

constexpr uint32_t kListClass = 0x3E4C5354;  // '>LST'
constexpr uint32_t kReferenceClass = 0x5043484B;  // 'PCHK'
// These are Pascal strings: the first byte holds the length, 8 here. Length and text fit in one
// literal because 'p' is not a hex digit; a name beginning with a to f would have to be split off,
// or the escape would swallow its first letter.
constexpr uint8_t kScriptName[] = "\x08picklist";
constexpr uint8_t kDisplayName[] = "\x08Picklist";
constexpr uint8_t kSynonym[] = "\x03lst";

// Stays 0 until an install has got past the host check and the making of the class.
intptr_t gReferenceObject = 0;

}  // namespace

QRV_EXPORT int32_t INSTALLKLVO(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    PluginClassDescriptor descriptor{kPluginDescriptorSize,
                                     kListClass,
                                     kHostCardObjectClassPartSize + 32,
                                     12,
                                     kHostCardObjectInstancePartSize + 16,
                                     kScriptName,
                                     kDisplayName,
                                     0,
                                     1,
                                     1,
                                     1,
                                     1,
                                     1};
    if (PluginCall(rootObject, kHostCreateObjectClassFromDescriptor, Unit(&descriptor)) == 0) return kInstallRefused;
    PluginCall(rootObject, kHostAddClassSynonym, Unit(kSynonym), Unit(kScriptName));
    // Comes last, so a refused install leaves the previous value in place. One no-op procedure
    // fills all three callback places, and the answer is kept for the export below.
    gReferenceObject =
        PluginCall(rootObject, kHostNewChunkReferenceObject, kReferenceClass, kHostObjectClassPartSize + 18,
                   Unit(ElementContentsNoOp), Unit(ElementContentsNoOp), Unit(ElementContentsNoOp));
    return kInstallDone;
}

QRV_EXPORT intptr_t PICKLISTREFERENCEOBJECT() { return gReferenceObject; }
