// host/host_services.cpp: the forwarders of the host layer's slots and suite
// entries. Each reads its argument units at the width its service takes and
// widens the answer to one unit.
#include "host/host_services.h"

#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/services/script_services.h"
#include "host/cell_table.h"
#include "host/host_services_internal.h"
#include "host/plugin_classes.h"
#include "paint/paint.h"
#include "script/commands/command_procedures.h"
#include "shell/events/events.h"
#include "stack/parts.h"

namespace {

using Unit = intptr_t;

// Drops the upper half of a 64-bit unit, so a code that a caller passes sign-extended still
// matches its 32-bit value.
uint32_t Code(Unit unit) { return static_cast<uint32_t>(unit); }
const uint8_t* String(Unit unit) { return reinterpret_cast<const uint8_t*>(unit); }
ObjectHandle Object(Unit unit) { return reinterpret_cast<ObjectHandle>(unit); }
// A null pointer becomes 0, which is how the slots that answer a pointer report that there is
// none.
Unit Answer(const void* pointer) { return reinterpret_cast<Unit>(pointer); }

// Class creation and registration.
Unit CreateObjectClassSlot(Unit classCode, Unit recordSize, Unit instanceSize, Unit scriptName, Unit displayName,
                           Unit flag1, Unit flag2, Unit flag3, Unit flag4, Unit flag5, Unit flag6) {
    // The six flag units become an array in argument order, each cut to its low byte, so 256
    // counts as 0.
    const uint8_t flags[kPluginClassFlagCount] = {static_cast<uint8_t>(flag1), static_cast<uint8_t>(flag2),
                                                  static_cast<uint8_t>(flag3), static_cast<uint8_t>(flag4),
                                                  static_cast<uint8_t>(flag5), static_cast<uint8_t>(flag6)};
    // The superclass is fixed to kCardObjectClassCode here; the OBUT entry
    // ObutCreateSubclassFromDescriptorSlot lets the caller choose one. Both sizes are cut to 16
    // bits, so 65,556 would arrive as 20.
    return Answer(RegisterPluginClass(kCardObjectClassCode, Code(classCode), static_cast<uint16_t>(recordSize), 0,
                                      static_cast<uint16_t>(instanceSize), String(scriptName), String(displayName),
                                      flags));
}

Unit NewChunkReferenceObjectSlot(Unit classCode, Unit recordSize, Unit put, Unit get, Unit remove) {
    // The three handlers arrive as plain units and are only cast, so each must be the address of a
    // function with the MethodHandler signature.
    return Answer(NewChunkReferenceObject(Code(classCode), static_cast<uint16_t>(recordSize),
                                          reinterpret_cast<MethodHandler>(put), reinterpret_cast<MethodHandler>(get),
                                          reinterpret_cast<MethodHandler>(remove)));
}

Unit AddClassSynonymSlot(Unit shortName, Unit className) {
    return AddPluginClassSynonym(String(shortName), String(className));
}

Unit CreateObjectClassFromDescriptorSlot(Unit descriptor) {
    return Answer(CreatePluginClassFromDescriptor(kCardObjectClassCode,
                                                  reinterpret_cast<const PluginClassDescriptor*>(descriptor)));
}

// Like the idle-object slots below, answers a fixed 0 so that the caller gets a defined unit; it
// carries no result.
Unit AddVisualEffectSlot(Unit name, Unit effect) {
    AddEffect(String(name), reinterpret_cast<EffectHandler>(effect));
    return 0;
}

// The tell command looks a plug-in class's words up in these lists.
Unit AddTellMessageSlot(Unit classRecord, Unit name, Unit selector) {
    // The answer is turned into exactly 1 or 0, so the whole unit is defined for a caller that
    // tests all its bits.
    return AddTellMessage(reinterpret_cast<ClassRecord*>(classRecord), String(name), Code(selector)) ? 1 : 0;
}

// Messages and the user's abort.
Unit AbortRequestedSlot() { return AbortRequested() ? 1 : 0; }
Unit PumpMessageSlot() { return PumpOneMessage() ? 1 : 0; }

// Idle objects.
Unit AddIdleObjectSlot(Unit object) {
    AddIdleObject(Object(object));
    return 0;
}
Unit RemoveIdleObjectSlot(Unit object) {
    RemoveIdleObject(Object(object));
    return 0;
}
Unit RunIdleObjectsSlot() {
    RunIdleObjects();
    return 0;
}

// OBUT.
Unit ObutCreateSubclassFromDescriptorSlot(Unit superclassCode, Unit descriptor) {
    return Answer(CreatePluginClassFromDescriptor(Code(superclassCode),
                                                  reinterpret_cast<const PluginClassDescriptor*>(descriptor)));
}
Unit ObutNewInstanceSlot(Unit classCode) {
    // An unknown class code answers 0 before any message is sent.
    if (LookUpClass(Code(classCode)) == nullptr) return 0;
    return SendToClassId(Code(classCode), msgNew);
}
Unit ObutGetApplicationObjectSlot() { return Answer(ApplicationObject()); }
Unit ObutIsKindOfSlot(Unit object, Unit classCode) {
    // A null object or an unknown class code counts as no, and neither reaches IsKindOf.
    if (object == 0 || LookUpClass(Code(classCode)) == nullptr) return 0;
    return IsKindOf(Object(object), Code(classCode)) ? 1 : 0;
}
// Stands in both reserved OBUT entries, so a call through either one finds a function and gets 0.
Unit ObutReservedSlot() { return 0; }
Unit ObutRespondsToSlot(Unit object, Unit selector) {
    if (object == 0) return 0;
    return RespondsTo(Object(object), static_cast<Selector>(selector)) ? 1 : 0;
}
Unit ObutCreateClassFromExtendedDescriptorSlot(Unit descriptor) {
    return Answer(
        CreatePluginClassFromExtendedDescriptor(reinterpret_cast<const ExtendedPluginClassDescriptor*>(descriptor)));
}
// The answer is LookUpClass's own pointer, 0 when the code is unknown; ObutClassExistsSlot reduces
// the same lookup to 1 or 0.
Unit ObutFindClassSlot(Unit classCode) { return Answer(LookUpClass(Code(classCode))); }
Unit ObutClassExistsSlot(Unit classCode) { return LookUpClass(Code(classCode)) != nullptr ? 1 : 0; }

// MISC.
Unit MiscGetEnvironmentSlot(Unit record) {
    GetHostEnvironment(reinterpret_cast<HostEnvironmentInfo*>(record));
    return 0;
}

// A template lets forwarders with different signatures be passed without a cast at each call.
template <typename Function>
void Fill(HostInterfaceTable* table, int byteOffset, Function function) {
    FillSlot(table, byteOffset, function);
}

template <typename Function>
void SetEntry(ServiceSuite* suite, int byteOffset, Function function) {
    SetSuiteEntry(suite, byteOffset, function);
}

// Stores this file's own forwarders first and then lets each group's filler add its slots to the
// same table. The last store to an offset wins, so keep the groups from sharing one.
void FillSlots(HostInterfaceTable* table) {
    Fill(table, kHostCreateObjectClass, CreateObjectClassSlot);
    Fill(table, kHostNewChunkReferenceObject, NewChunkReferenceObjectSlot);
    Fill(table, kHostAddClassSynonym, AddClassSynonymSlot);
    Fill(table, kHostCreateObjectClassFromDescriptor, CreateObjectClassFromDescriptorSlot);
    Fill(table, kHostAddVisualEffect, AddVisualEffectSlot);
    Fill(table, kHostAddTellMessage, AddTellMessageSlot);
    Fill(table, kHostAbortRequested, AbortRequestedSlot);
    Fill(table, kHostPumpMessage, PumpMessageSlot);
    Fill(table, kHostAddIdleObject, AddIdleObjectSlot);
    Fill(table, kHostRemoveIdleObject, RemoveIdleObjectSlot);
    Fill(table, kHostRunIdleObjects, RunIdleObjectsSlot);
    FillValueSlots(table);
    FillEvaluationSlots(table);
    FillMenuSlots(table);
    FillGraphicsSlots(table);
    FillTextEditSlot(table);
    FillObjectSlots(table);
    FillRegistrationSlots(table);
    FillScriptMessageSlots(table);
    FillNumberFormatSlots(table);
    FillFontSlots(table);
    FillPortSlots(table);
    FillMenuItemSlots(table);
    FillDialogSlots(table);
    FillScrollBarSlots(table);
    FillObjectEventSlots(table);
}

// Takes one suite and chooses by its four-character code; a suite with another code is left as it
// is. Larger suites are put together by several fillers, each storing its entries in the same
// suite.
void FillSuite(ServiceSuite* suite) {
    if (suite->code == FourCharCode("CELL")) {
        // CELL needs no forwarders, since its functions already take and answer pointer-sized
        // values. They are copied by position, so the order of kCellSuiteEntries decides which
        // offset gets which function.
        HostSlot* entries = SuiteEntries(suite);
        // Bounded by both counts: a suite with room for 20 entries gets the first 20 and nothing
        // is written past its end.
        for (int k = 0; k < kCellSuiteEntryCount && k < suite->count; ++k) {
            entries[k] = reinterpret_cast<HostSlot>(kCellSuiteEntries[k]);
        }
    } else if (suite->code == FourCharCode("OBUT")) {
        SetEntry(suite, kObutCreateSubclassFromDescriptor, ObutCreateSubclassFromDescriptorSlot);
        SetEntry(suite, kObutNewInstance, ObutNewInstanceSlot);
        SetEntry(suite, kObutGetApplicationObject, ObutGetApplicationObjectSlot);
        SetEntry(suite, kObutIsKindOf, ObutIsKindOfSlot);
        SetEntry(suite, kObutReserved1, ObutReservedSlot);
        SetEntry(suite, kObutReserved2, ObutReservedSlot);
        SetEntry(suite, kObutRespondsTo, ObutRespondsToSlot);
        SetEntry(suite, kObutCreateClassFromExtendedDescriptor, ObutCreateClassFromExtendedDescriptorSlot);
        SetEntry(suite, kObutFindClass, ObutFindClassSlot);
        SetEntry(suite, kObutClassExists, ObutClassExistsSlot);
        FillObutTailEntries(suite);
        FillObutPropertyNameEntry(suite);
        FillObutProtectionEntries(suite);
        FillObutLayerEntries(suite);
    } else if (suite->code == FourCharCode("MISC")) {
        SetEntry(suite, kMiscGetEnvironment, MiscGetEnvironmentSlot);
        // MiscGetColorRgbEntry hands over a finished slot value, so it is stored straight into the
        // entry array; SuiteEntryIndex turns the byte offset into the array index.
        SuiteEntries(suite)[SuiteEntryIndex(kMiscGetColorRGB)] = MiscGetColorRgbEntry();
        FillMiscAlignEntries(suite);
        FillMiscCopyEntries(suite);
        FillMiscEntries(suite);
        FillMiscDialogEntries(suite);
        FillMiscTableEntries(suite);
        FillMiscTextFileEntries(suite);
    } else if (suite->code == FourCharCode("LANG")) {
        FillLangSuite(suite);
        FillLangContainerEntries(suite);
        FillLangEvaluationEntries(suite);
        FillLangUndoEntry(suite);
    } else if (suite->code == FourCharCode("PLGR")) {
        FillPlgrSuite(suite);
        FillPlgrFontEntries(suite);
        FillPlgrWorldEntries(suite);
    } else if (suite->code == FourCharCode("TVAL")) {
        FillTvalSuite(suite);
    } else if (suite->code == FourCharCode("DGUT")) {
        FillDgutSuite(suite);
        FillDgutControlEntries(suite);
    } else if (suite->code == FourCharCode("MENH")) {
        FillMenhSuite(suite);
    } else if (suite->code == FourCharCode("CPDG")) {
        FillCpdgSuite(suite);
    } else if (suite->code == FourCharCode("SMF ")) {
        // Codes are four characters long, so the space after SMF belongs to the code and must
        // match.
        FillSmfSuite(suite);
    }
}

}  // namespace

// Hands the core the functions through which it reaches this layer. FillSlots and FillSuite are
// local to this file, so this record is the only way to them. The values are given by position and
// must follow the field order of HostServices.
void InstallHostLayerServices() {
    InstallHostServices(HostServices{FillSlots, FillSuite, OfferObjectEventToHooks, IsClassName, ClassNamesText});
}
