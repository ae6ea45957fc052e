// host/host_services_internal.h: what the forwarder files of the host layer
// share: the unit every argument and answer travels in, the readers of its
// narrower widths, and the fillers of each family.
#pragma once
#include <cstdint>

#include "core/libraries/host_services.h"

using HostUnit = intptr_t;

// An argument of 16 or 8 bits is the low bits of its unit.
inline int16_t Unit16(HostUnit unit) { return static_cast<int16_t>(static_cast<uint32_t>(unit) & 0xFFFF); }
inline uint8_t Unit8(HostUnit unit) { return static_cast<uint8_t>(unit & 0xFF); }
inline bool UnitFlag(HostUnit unit) { return Unit8(unit) != 0; }
// Two 16-bit arguments sharing one unit: the first in the high half.
inline int16_t HighHalf(HostUnit unit) { return static_cast<int16_t>(static_cast<uint32_t>(unit) >> 16); }
template <typename T>
T* UnitPointer(HostUnit unit) {
    return reinterpret_cast<T*>(unit);
}
inline HostUnit PointerUnit(const void* pointer) { return reinterpret_cast<HostUnit>(pointer); }

template <typename Function>
void FillSlot(HostInterfaceTable* table, int byteOffset, Function function) {
    table->slots[HostSlotIndex(byteOffset)] = reinterpret_cast<HostSlot>(function);
}

template <typename Function>
void SetSuiteEntry(ServiceSuite* suite, int byteOffset, Function function) {
    if (SuiteEntryIndex(byteOffset) < suite->count) {
        SuiteEntries(suite)[SuiteEntryIndex(byteOffset)] = reinterpret_cast<HostSlot>(function);
    }
}

// The families, each filling its slots and its suites' entries.
void FillValueSlots(HostInterfaceTable* table);
void FillTvalSuite(ServiceSuite* suite);
void FillLangSuite(ServiceSuite* suite);
void FillLangContainerEntries(ServiceSuite* suite);
void FillEvaluationSlots(HostInterfaceTable* table);
void FillLangEvaluationEntries(ServiceSuite* suite);
void FillMenuSlots(HostInterfaceTable* table);
void FillMiscAlignEntries(ServiceSuite* suite);
void FillGraphicsSlots(HostInterfaceTable* table);
void FillPlgrSuite(ServiceSuite* suite);
void FillTextEditSlot(HostInterfaceTable* table);
void FillSmfSuite(ServiceSuite* suite);
void FillObutTailEntries(ServiceSuite* suite);
void FillObjectSlots(HostInterfaceTable* table);
void FillObutProtectionEntries(ServiceSuite* suite);
void FillMiscCopyEntries(ServiceSuite* suite);
void FillMiscEntries(ServiceSuite* suite);
void FillDgutSuite(ServiceSuite* suite);
void FillRegistrationSlots(HostInterfaceTable* table);
void FillObutPropertyNameEntry(ServiceSuite* suite);
void FillScriptMessageSlots(HostInterfaceTable* table);
void FillNumberFormatSlots(HostInterfaceTable* table);
void FillFontSlots(HostInterfaceTable* table);
void FillPlgrFontEntries(ServiceSuite* suite);
void FillPortSlots(HostInterfaceTable* table);
void FillPlgrWorldEntries(ServiceSuite* suite);
void FillCpdgSuite(ServiceSuite* suite);
void FillMenuItemSlots(HostInterfaceTable* table);
void FillMenhSuite(ServiceSuite* suite);
void FillDialogSlots(HostInterfaceTable* table);
void FillDgutControlEntries(ServiceSuite* suite);
void FillMiscDialogEntries(ServiceSuite* suite);
void FillMiscTableEntries(ServiceSuite* suite);
void FillMiscTextFileEntries(ServiceSuite* suite);
void FillObutLayerEntries(ServiceSuite* suite);
void FillLangUndoEntry(ServiceSuite* suite);
void FillScrollBarSlots(HostInterfaceTable* table);
void FillObjectEventSlots(HostInterfaceTable* table);
// The host layer's offerObjectEvent service.
bool OfferObjectEventToHooks(ObjectHandle object, int16_t first, int32_t second);
// MISC +0x00C: the routine of PLGR +0x0B8.
HostSlot MiscGetColorRgbEntry();
