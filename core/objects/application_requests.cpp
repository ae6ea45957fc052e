// core/objects/application_requests.cpp: small requests to the current card, the
// application object and the current stack.
#include <cstring>

#include "core/objects/object.h"
#include "core/services/script_services.h"
#include "core/services/stack_services.h"

bool SendQuitToCard() {
    static const uint8_t kQuit[] = "\x04quit";
    return SendMessageToCard(kQuit, nullptr);
}

void SetToolMode(int32_t mode) { SendUnlessNull(ApplicationObject(), msgSetToolMode, mode); }

void StackPattern(uint8_t* pattern, int32_t n) {
    const uint8_t* patterns = CurrentStackPatterns();
    if (patterns == nullptr || n < 1 || n > kStackPatternCount) {
        std::memset(pattern, 0xFF, kPatternBytes);  // the standard black pattern
        return;
    }
    std::memcpy(pattern, patterns + (n - 1) * kPatternBytes, kPatternBytes);
}
