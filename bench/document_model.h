// bench/document_model.h: the document model started on a fake screen for
// the stack benchmarks: the part classes and the stack services, no script
// engine, so no handler takes a message.
#pragma once
#include <cstdint>

#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "tests/fake_backend.h"

inline void StartDocumentModel(test_backend::FakeBackend& backend) {
    GdiUseBackend(backend);
    InitMemoryServices();
    InitObjectRuntime();
    InitKindTables();
    CreateRootClass();
    GraphicsStartup();
    GraphicsObjectsStartup();
    RegisterEventHandlerClass();
    RegisterRectViewClass();
    RegisterPartClass();
    RegisterStackClass();
    RegisterBackgroundClass();
    RegisterCardObjectClass();
    RegisterCardClass();
    RegisterPlaceholderObjectClass();
    for (uint32_t code : {FourCharCode("BMAP"), kMpegClassCode, kDyuvClassCode}) RegisterPictureLayerClass(code);
    InstallStackClassServices();
}
