// core/objects/object.h: classes, selectors and message sending, and the root class
// 'OBJC' that every object descends from. All behaviour is reached by sending
// a selector to an object: its class's method table maps the selector to a
// handler, and a selector the class has no entry for reaches the class's
// default handler, which answers 0.
//
// Objects live in relocatable blocks that begin with the RootHeader; each
// class's fields follow its superclass's. Read through the handle again after
// anything that can allocate.
#pragma once
#include <cstdint>
#include <type_traits>

#include "core/memory/memory.h"
#include "core/selectors.h"

struct HostInterfaceTable;
using ObjectHandle = Handle;

// A four-character code as its number: FourCharCode("OBJC") is 0x4F424A43.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// A handler is called with the receiver (the ObjectHandle, or the ClassRecord
// for a message sent to a class such as msgNew), the selector and eight
// arguments, and answers one value. Arguments and answers are pointer-sized
// so that they can carry a handle or a pointer.
using MethodHandler = intptr_t (*)(void* receiver, Selector selector, intptr_t a1, intptr_t a2,
                                   intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                                   intptr_t a7, intptr_t a8);

// Declares a handler; arguments a handler does not read may stay unnamed in use.
#define QRV_METHOD(name)                                                                       \
    intptr_t name([[maybe_unused]] void* receiver, [[maybe_unused]] Selector selector,           \
                  [[maybe_unused]] intptr_t a1, [[maybe_unused]] intptr_t a2,                    \
                  [[maybe_unused]] intptr_t a3, [[maybe_unused]] intptr_t a4,                    \
                  [[maybe_unused]] intptr_t a5, [[maybe_unused]] intptr_t a6,                    \
                  [[maybe_unused]] intptr_t a7, [[maybe_unused]] intptr_t a8)

constexpr uint32_t kClassMagic = 0x47114712;

// A non-relocatable block of the class's record size; class-wide data of the
// class follows this host part. 72 bytes here, not 46: it holds pointers.
struct ClassRecord {
    HostInterfaceTable* hostTable;  // plug-ins reach every host service through it
    uint16_t methodTableSize;       // MethodEntry slots
    uint16_t recordSize;            // bytes of this record, even
    uint16_t instanceSize;          // bytes of an instance block, even
    uint32_t superclassCode;        // 0 for the root
    uint32_t classCode;
    uint32_t magic;                 // kClassMagic
    ClassRecord* superclass;        // null for the root
    MethodHandler defaultHandler;   // answers 0
    Handle tellMessages;            // a TellMessageList; never inherited
    Handle methodTable;             // MethodEntry array
    int32_t instanceCount;          // live instances of exactly this class
    int16_t subclassCount;          // classes made under this one and not yet released
    int16_t registered;             // 1 while the ClassTable holds this record
};

// 24 bytes here, not 10: it holds a pointer.
struct MethodEntry {
    Selector selector;      // 0 when the slot is empty
    MethodHandler handler;
    int16_t next;           // next entry of the same chain, -1 at the end
};

// The messages the script's tell command can deliver to a class's instances;
// the script engine fills it. 16 bytes here, not 8: it holds a handle.
struct TellMessageList {
    int32_t count;
    Handle firstNode;
};

// An entry of the ClassTable, kept sorted by code compared as signed numbers.
struct ClassTableEntry {
    uint32_t classCode;
    ClassRecord* record;
};

// The first fields of every object. 72 bytes here, not 44: it holds pointers.
struct RootHeader {
    ClassRecord* classRecord;
    Handle extraDependents;         // object handles beyond the first three; null when not needed
    ObjectHandle dependents[3];     // null when empty
    int16_t updateLockCount;        // change flags are only gathered while it is not 0
    int16_t useCount;               // disposal is deferred while it is not 0
    int32_t pendingChangeFlags;     // kChange* bits gathered while update-locked
    int32_t reserved;
    uint8_t modified;               // 1 when the object has unsaved changes
    uint8_t disposalPending;        // 1 when a disposal was asked for while in use
    // Identity, set by the document model and copied by ObjectRef.
    uint8_t kind;                   // kPartKind*
    uint8_t subKind;
    int16_t stackNumber;
    int32_t id;                     // the part's ID (a card object's is its card's)
    int16_t objectNumber;           // a card object's number within its card or background
};

inline RootHeader* HeaderOf(ObjectHandle object) { return static_cast<RootHeader*>(object->data); }

// Change flags. Every post sets kChangeChanged; -1 means everything.
constexpr int32_t kChangeChanged = 1;
constexpr int32_t kChangeRedraw = 2;
constexpr int32_t kChangeGeometry = 4;
constexpr int32_t kChangeAll = -1;

// The code of msgNotifyDependents when a property changes; the argument is
// the setter's selector. A disposal notifies with code msgDispose.
constexpr intptr_t kPropertyChangeCode = 1234;

// Identity kinds.
constexpr uint8_t kPartKindStack = 1;
constexpr uint8_t kPartKindCard = 2;
constexpr uint8_t kPartKindBackground = 3;
constexpr uint8_t kPartKindCardObject = 4;
constexpr uint8_t kPartKindNone = 255;

// Class making and lookup. CreateClass answers null for an unknown superclass
// or when memory runs out; a class must be complete before its subclasses are
// made, since they copy its handlers. Sizes are of this build's layout: a
// record holds at least a ClassRecord and an instance at least a RootHeader,
// and neither is smaller than its superclass's.
ClassRecord* CreateClass(uint32_t classCode, uint32_t superclassCode, uint16_t recordSize,
                         uint16_t methodCountHint, uint16_t instanceSize);
bool AddMethod(ClassRecord* classRecord, Selector selector, MethodHandler handler);
ClassRecord* LookUpClass(uint32_t classCode);
MethodHandler LookUpMethod(ClassRecord* classRecord, Selector selector);
void ReleaseClassRecord(ClassRecord* classRecord);
bool RespondsTo(ObjectHandle object, Selector selector);
bool IsKindOf(ObjectHandle object, uint32_t classCode);
bool IsSubclassOf(ClassRecord* classRecord, uint32_t classCode);
uint32_t ClassIdOf(ObjectHandle object);
// Walks the ClassTable in sorted order; start with a cursor of 0.
bool NextClassId(int32_t& cursor, uint32_t& classCode);
// The home slot of a selector in a table of tableSize slots.
int32_t MethodHomeSlot(Selector selector, int32_t tableSize);
// The handler that answers 0, every class's default handler.
intptr_t DefaultHandler(void* receiver, Selector selector, intptr_t, intptr_t, intptr_t, intptr_t,
                        intptr_t, intptr_t, intptr_t, intptr_t);

// An object with a block that holds at least a root header: not null, not
// freed, not disposed (a disposed object's block has 0 bytes).
bool IsLiveObject(ObjectHandle object);

// Sending. An object that is not live gets the handler that answers 0.
MethodHandler MethodOf(ObjectHandle object, Selector selector);
MethodHandler MethodOfOrNoop(ObjectHandle object, Selector selector);
MethodHandler SuperclassMethodOf(ObjectHandle object, Selector selector);
MethodHandler MethodOfClassId(intptr_t unused, uint32_t classCode, Selector selector);
intptr_t SendToClassId(uint32_t classCode, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0,
                       intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0,
                       intptr_t a7 = 0, intptr_t a8 = 0);
// Calls the handler only when the object's class has an entry of its own:
// stores 1 in handled (when given) and answers the result; else stores 0 and
// answers -1.
intptr_t SendIfResponds(ObjectHandle object, uint8_t* handled, Selector selector, intptr_t a1 = 0,
                        intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0,
                        intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
// Sends to every class of the ClassTable that has its own entry, the class
// record as receiver. Answers 0.
intptr_t BroadcastToClasses(Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                            intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0,
                            intptr_t a8 = 0);
// Holds the object in use around the send, under a failure frame of its own:
// an object disposed meanwhile is disposed when the send ends. 0 for null.
intptr_t SendWhileInUse(ObjectHandle object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0,
                        intptr_t a3 = 0, intptr_t a4 = 0);

// Sends with any argument kinds; missing arguments are 0.
template <typename T>
intptr_t MessageUnit(T value) {
    if constexpr (std::is_null_pointer_v<T>) {
        return 0;
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<intptr_t>(value);
    } else {
        return static_cast<intptr_t>(value);
    }
}
template <typename... Args>
intptr_t Send(ObjectHandle object, Selector selector, Args... args) {
    static_assert(sizeof...(Args) <= 8, "a message takes at most eight arguments");
    intptr_t units[8] = {MessageUnit(args)...};
    return MethodOf(object, selector)(object, selector, units[0], units[1], units[2], units[3],
                                      units[4], units[5], units[6], units[7]);
}
template <typename... Args>
intptr_t SendUnlessNull(ObjectHandle object, Selector selector, Args... args) {
    return object == nullptr ? 0 : Send(object, selector, args...);
}

// Forgets every class and object: start-up, before the first class is made.
void InitObjectRuntime();

// The root class and its objects.
constexpr uint32_t kRootClassCode = FourCharCode("OBJC");
constexpr uint16_t kRootMethodCountHint = 20;
// Makes 'OBJC' with its handlers; null when memory runs out.
ClassRecord* CreateRootClass();
// msgNew sent to a class record makes an instance of it.
ObjectHandle NewObject(uint32_t classCode);
int32_t LiveObjectCount();

// The application object (the last next handler of every window object) and
// the root object handed to plug-ins; null until made.
ObjectHandle ApplicationObject();
void SetApplicationObject(ObjectHandle object);
ObjectHandle RootObject();
void SetRootObject(ObjectHandle object);

// Use and update locks. Each does nothing for a null object.
void BeginObjectUse(ObjectHandle object);
void EndObjectUse(ObjectHandle object);
void BeginUpdateLock(ObjectHandle object);
void EndUpdateLock(ObjectHandle object);
void PostUpdateFlags(ObjectHandle object, int32_t flags);
void PostAllChanges(ObjectHandle object);
void PostRedraw(ObjectHandle object);
// A new object made while this is set stays update-locked after msgInit,
// for its creator to fill and unlock.
void SetKeepNewObjectLocked(uint8_t keepLocked);
uint8_t KeepNewObjectLocked();
// Reports an object in use to the user (string list 2, item 26) and answers
// false; true when it may be deleted.
bool CheckObjectNotInUse(ObjectHandle object);

// Protection of stack parts: levels 0 (none) to 5 (read-only stack).
int16_t ProtectionLevel(ObjectHandle part);
bool IsDeleteAllowed(ObjectHandle object);
bool IsModifyForbidden(ObjectHandle object);
bool IsModifyAllowed(ObjectHandle object);
bool IsModifyAllowedForUser(ObjectHandle object);
bool IsProtected(ObjectHandle object);
bool IsUnprotected(ObjectHandle object);

// Conveniences. SendQuitToCard answers whether a handler took "quit".
bool SendQuitToCard();
void SetToolMode(int32_t mode);
// Fill pattern n (1 to 40) of the current stack; black without a current
// stack or for another n.
void StackPattern(uint8_t* pattern, int32_t n);
