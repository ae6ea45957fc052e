// text/entry_text_class.cpp: the entry text view 'ETEH', a text view that
// hands its line to a line procedure on Enter. Its fields come last in every
// instance, where the message box over it finds them.
#include "text/text_internal.h"

namespace {

constexpr uint16_t kEntryTextMethodHint = 1;
constexpr uint8_t kEnterKey = 3;

static_assert(sizeof(EntryTextViewObject) == sizeof(TextViewObject) + sizeof(EntryTextFields),
              "the entry fields end the instance");

EntryTextFields* Fields(void* receiver) {
    return &static_cast<EntryTextViewObject*>(HandleData(static_cast<ObjectHandle>(receiver)))->entry;
}

intptr_t CallTextView(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return MethodOfClassId(0, kTextViewClassCode, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

QRV_METHOD(EntryInit) {
    CallTextView(receiver, msgInit);
    Handle line = AllocateHandle(0);
    if (line == nullptr) RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    *Fields(receiver) = EntryTextFields{nullptr, 0, line};
    return 0;
}

QRV_METHOD(EntryDispose) {
    EntryTextFields* fields = Fields(receiver);
    if (fields->lineHandle != nullptr) FreeHandle(fields->lineHandle);
    fields->lineHandle = nullptr;
    return CallTextView(receiver, msgDispose);
}

// Enter with a line procedure hands on the selection, or the caret's line
// when nothing is selected.
QRV_METHOD(EntryControlKey) {
    const auto character = static_cast<uint8_t>(a1);
    if (character != kEnterKey || Fields(receiver)->lineProcedure == nullptr) {
        return CallTextView(receiver, msgControlKey, a1, a2, a3);
    }
    ObjectHandle self = static_cast<ObjectHandle>(receiver);
    Handle line = Fields(receiver)->lineHandle;
    TextObjectGetSelectedText(self, line);
    if (HandleSize(line) == 0) TextObjectGetLineText(self, line);
    const EntryTextFields fields = *Fields(receiver);
    fields.lineProcedure(fields.lineData, fields.lineHandle, character);
    return 0;
}

QRV_METHOD(EntrySetLineProcedure) {
    EntryTextFields* fields = Fields(receiver);
    fields->lineProcedure = reinterpret_cast<MessageLineProcedure>(a1);
    fields->lineData = a2;
    return 0;
}

}  // namespace

ClassRecord* RegisterEntryTextViewClass() {
    if (LookUpClass(kTextViewClassCode) == nullptr) return nullptr;
    ClassRecord* record = CreateClass(kEntryTextViewClassCode, kTextViewClassCode, sizeof(TextViewClassRecord),
                                      kEntryTextMethodHint, sizeof(EntryTextViewObject));
    if (record == nullptr) return nullptr;
    if (!AddMethod(record, msgInit, EntryInit) || !AddMethod(record, msgDispose, EntryDispose) ||
        !AddMethod(record, msgControlKey, EntryControlKey) ||
        !AddMethod(record, msgSetLineProcedure, EntrySetLineProcedure)) {
        return nullptr;
    }
    return record;
}
