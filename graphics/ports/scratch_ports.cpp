// graphics/ports/scratch_ports.cpp: the port stack's scratch ports, two a level,
// made at graphics start-up and closed at shutdown.
#include "core/memory/memory.h"
#include <initializer_list>

#include "graphics/ports/port.h"

namespace {
PortStack portStack{};
}  // namespace

PortStack& GraphicsPortStack() { return portStack; }

void CreateScratchPorts() {
    for (int level = 0; level < kPortStackLevels; ++level) {
        portStack.monoScratch[level] = static_cast<GraphicsPort*>(AllocatePointer(sizeof(GraphicsPort)));
        portStack.colourScratch[level] = static_cast<GraphicsPort*>(AllocatePointer(sizeof(GraphicsPort)));
        // Out of memory with the fatal mode off leaves the slot empty.
        if (portStack.monoScratch[level]) InitGraphicsPort(portStack.monoScratch[level]);
        if (portStack.colourScratch[level]) InitGraphicsPort(portStack.colourScratch[level]);
    }
}

void DisposeScratchPorts() {
    for (int level = 0; level < kPortStackLevels; ++level) {
        for (GraphicsPort** slot : {&portStack.monoScratch[level], &portStack.colourScratch[level]}) {
            if (!*slot) continue;
            CloseGraphicsPort(*slot, true);
            FreePointer(*slot);
            *slot = nullptr;
        }
    }
}
