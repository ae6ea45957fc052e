// tests/fuzz/stack_session.cpp: the player started for the stack targets.
#include "tests/fuzz/stack_session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/stack_services.h"
#include "program/startup.h"
#include "script/script.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "tests/fuzz/fuzz_environment.h"
#include "text/text.h"

namespace {

// A go without messages; nor is the card shown, since these programs hold
// their own resources and not the player's colour tables.
constexpr int32_t kGoQuietly = kGoAddRecent;

uint32_t gStackCount = 0;
// Linux path of the file whose stack is current; empty until a first go succeeds.
std::string gCurrentFile;

std::string DosPath(const std::string& linuxPath) {
    std::string path = "C:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

void StartStackSession() {
    InstallStackClassServices();
    InstallTextEngine();
    InstallScriptEngine();
    ToolboxStartup();
    StartApplication();
    std::vector<std::string> libraries;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop rather than an exception, and the
    // check for an empty list below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(QRV_OBJECTS_DIR, error)) {
        if (entry.path().extension() == ".KBX") libraries.push_back(entry.path().string());
    }
    // The player loads them in name order.
    std::sort(libraries.begin(), libraries.end());
    if (libraries.empty()) {
        std::fprintf(stderr, "qrv fuzz: no plug-in libraries in %s\n", QRV_OBJECTS_DIR);
        std::abort();
    }
    // One list collects the entries of all the libraries, so the install passes run once over the
    // whole set before it is disposed of.
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    for (const std::string& library : libraries) {
        LoadObjectLibrary(DosPath(library).c_str(), reinterpret_cast<intptr_t>(entries));
    }
    RunInstallPasses(entries);
    DisposeRecordList(entries);
    BuildLayerKindTable();
}

bool GoToFuzzStack(const uint8_t* data, size_t size) {
    char name[16];
    // Seven digits keep the name at eight characters before the dot, as DOS allows; names repeat
    // after 10,000,000 goes.
    std::snprintf(name, sizeof name, "F%07u.STA", ++gStackCount % 10000000);
    const std::string file = WriteFuzzFile(name, data, size);
    GoDestination destination{};
    destination.stackKind = kSelectByName;
    CToPascal(DosPath(file).c_str(), destination.stackName);
    // Stays -1, a failure, if the protected go is cut short before it answers.
    int16_t answer = -1;
    RunProtected([&] { answer = GoToDestination(destination, kGoQuietly); });
    // left is the file to delete: the new one if the go failed, the previous one if it succeeded,
    // and none (empty) after the first success.
    std::string left = file;
    if (answer == 0 && CurrentCardPart() != nullptr) {
        left = gCurrentFile;
        gCurrentFile = file;
    }
    // Unused parts and stacks are purged before the file is removed.
    PurgeUnusedParts(1);
    PurgeUnusedStacks(1);
    if (!left.empty()) std::filesystem::remove(left);
    return gCurrentFile == file;
}

bool GoToCardNumber(int32_t number) {
    GoDestination destination{};
    destination.cardKind = kSelectByNumber;
    destination.cardValue = number;
    int16_t answer = -1;
    RunProtected([&] { answer = GoToDestination(destination, kGoQuietly); });
    // A failed go can leave the former card current, so the answer is tested as well as the card.
    return answer == 0 && CurrentCardPart() != nullptr;
}

// The background's count comes from the current background and not from card, so card should be
// the current one for the count to match LayerObject.
int32_t CountLayerObjects(ObjectHandle card, bool backgroundLayer) {
    if (!backgroundLayer) return CardOf(card)->objectCount;
    ObjectHandle background = CurrentBackgroundPart();
    return background != nullptr ? BackgroundOf(background)->objectCount : 0;
}

ObjectHandle LayerObject(ObjectHandle card, bool backgroundLayer, int32_t n) {
    return backgroundLayer ? GetBackgroundPart(card, n) : GetCardPart(card, n);
}
