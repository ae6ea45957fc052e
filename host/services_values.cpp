// host/services_values.cpp: script values, record lists, variables, the
// scanner, the Accumulator, number texts and chunk lists for plug-ins, and
// the typed values of suite TVAL.
#include <cstring>

#include "core/core.h"
#include "core/lists/dyn_array.h"
#include "core/numbers/numbers.h"
#include "core/lists/record_list.h"
#include "core/sjis/sjis_text.h"
#include "host/host_services_internal.h"
#include "script/script.h"
#include "stack/parts.h"

namespace {

// These converters change the type of a unit and do not test it for 0. A slot that accepts 0 makes
// the test itself, and the others need a real address.
ScriptValue* Value(HostUnit unit) { return UnitPointer<ScriptValue>(unit); }
Handle HandleAt(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }
uint8_t* Out(HostUnit unit) { return UnitPointer<uint8_t>(unit); }
// Keeps answers to exactly 1 or 0, which a plug-in may compare with directly.
HostUnit Truth(bool value) { return value ? 1 : 0; }

// A value converted without touching the caller's.
class ValueCopy {
public:
    // The new value is initialised before it is copied into. The false tells CopyValue not to
    // dispose the destination first, since it holds nothing yet.
    explicit ValueCopy(const ScriptValue* source) {
        InitValue(&copy_);
        CopyValue(source, &copy_, false);
    }
    // Disposes what the copy holds when the using routine's scope ends, so no return path has to
    // do it.
    ~ValueCopy() { DisposeValue(&copy_); }
    // Copying is forbidden because two objects would then dispose the same contents.
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;
    ScriptValue* get() { return &copy_; }

private:
    ScriptValue copy_;
};

// Script values.
HostUnit DisposeValueSlot(HostUnit value) {
    DisposeValue(Value(value));
    return 0;
}
// Converts the plug-in's own value in place. A plug-in that still needs the earlier form must copy
// it first with CopyValueSlot.
HostUnit CoerceValueSlot(HostUnit value, HostUnit type) {
    return Truth(CoerceValue(Value(value), static_cast<uint32_t>(type)));
}
// The disposeFirst flag, here and in the setting slots below, says whether the destination already
// holds a value to be disposed. It must be 0 for storage that was not initialised, because
// disposing would then act on whatever bytes lie there.
HostUnit CopyValueSlot(HostUnit source, HostUnit destination, HostUnit disposeFirst) {
    CopyValue(Value(source), Value(destination), UnitFlag(disposeFirst));
    return 0;
}
// Reads the type straight from the record and converts nothing.
HostUnit GetValueTypeSlot(HostUnit value) { return static_cast<HostUnit>(Value(value)->type); }
HostUnit ValueIsEmptySlot(HostUnit value) { return Truth(ValueIsEmpty(Value(value))); }
HostUnit SetValueEmptySlot(HostUnit value, HostUnit disposeFirst) {
    SetValueEmpty(Value(value), UnitFlag(disposeFirst));
    return 0;
}
// The setting slots take the new content first, then the value that receives it, then the
// disposeFirst flag.
HostUnit SetValueIntegerSlot(HostUnit integer, HostUnit value, HostUnit disposeFirst) {
    SetValueInteger(static_cast<int32_t>(integer), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// The double is given by address, not as bits in the unit. RealToTextSlot and FormatRealSlot take
// theirs the same way.
HostUnit SetValueRealSlot(HostUnit real, HostUnit value, HostUnit disposeFirst) {
    SetValueReal(*UnitPointer<const double>(real), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// Looks at the low byte alone and stores exactly 1 or 0: a unit of 2 is stored as 1, and 0x100,
// whose low byte is 0, as 0.
HostUnit SetValueBooleanSlot(HostUnit boolean, HostUnit value, HostUnit disposeFirst) {
    SetValueBoolean(Unit8(boolean) != 0 ? 1 : 0, Value(value), UnitFlag(disposeFirst));
    return 0;
}
// The text is a PascalString, its length in the first byte.
HostUnit SetValuePascalTextSlot(HostUnit text, HostUnit value, HostUnit disposeFirst) {
    SetValuePascalText(Text(text), Value(value), UnitFlag(disposeFirst));
    return 0;
}
HostUnit SetValueTextCopySlot(HostUnit text, HostUnit value, HostUnit disposeFirst) {
    SetValueTextCopy(HandleAt(text), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// Passes three handles in a fixed order: text, companion, container. GetValueTextHandleSlot gives
// them back in the same order.
HostUnit SetValueTextHandleSlot(HostUnit text, HostUnit companion, HostUnit container, HostUnit value,
                                HostUnit disposeFirst) {
    SetValueTextHandles(HandleAt(text), HandleAt(companion), HandleAt(container), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// The getting slots answer whether the value could be had in the wanted form and put the result in
// out. A plug-in must check the answer before it uses out.
HostUnit GetValueIntegerSlot(HostUnit value, HostUnit out) {
    return Truth(GetValueInteger(Value(value), UnitPointer<int32_t>(out)));
}
HostUnit GetValueRealSlot(HostUnit value, HostUnit out) {
    return Truth(GetValueReal(Value(value), UnitPointer<double>(out)));
}
HostUnit GetValueBooleanSlot(HostUnit value, HostUnit out) { return Truth(GetValueBoolean(Value(value), Out(out))); }
// No maximum is passed, so out needs room for a full PascalString: the length byte and up to 255
// more. TvalGetPascalText is the form for a smaller buffer.
HostUnit GetValuePascalTextSlot(HostUnit value, HostUnit out) {
    return Truth(GetValuePascalText(Value(value), Out(out)));
}
HostUnit GetValueTextIntoSlot(HostUnit value, HostUnit destination) {
    return Truth(GetValueTextInto(Value(value), HandleAt(destination)));
}
// The last three units are addresses of handle variables, not handles, and the results are written
// to them.
HostUnit GetValueTextHandleSlot(HostUnit value, HostUnit text, HostUnit companion, HostUnit container) {
    return Truth(GetValueTextHandles(Value(value), UnitPointer<Handle>(text), UnitPointer<Handle>(companion),
                                     UnitPointer<ObjectHandle>(container)));
}

// Lets the chunk slots treat no list and an empty list alike: a null handle counts 0. Otherwise
// the count is read from the header at the start of the block.
int32_t ChunkCount(Handle chunkList) {
    if (chunkList == nullptr) return 0;
    return static_cast<const DynArrayHeader*>(HandleData(chunkList))->count;
}

// With no chunks the whole value is meant, so there is nothing to narrow and the answer is 1 with
// the value unchanged. Otherwise the plug-in's own value is the one narrowed, not a copy.
HostUnit GetValueChunkSlot(HostUnit value, HostUnit chunkList) {
    if (ChunkCount(HandleAt(chunkList)) == 0) return 1;
    return Truth(NarrowValueToChunk(Value(value), HandleAt(chunkList)));
}

// Record lists.
HostUnit NewListSlot(HostUnit recordSize) {
    // The size is tested after it is cut to 16 bits. 0x10000 becomes 0 and 40000 becomes -25536,
    // so both are refused with 0 instead of making a list with a useless record size.
    if (Unit16(recordSize) <= 0) return 0;
    return PointerUnit(NewRecordList(Unit16(recordSize)));
}
// A list of 0 is passed over, here and in ClearListSlot, so a plug-in may clean up after
// NewListSlot has answered 0.
HostUnit DisposeListSlot(HostUnit list) {
    if (list != 0) DisposeRecordList(HandleAt(list));
    return 0;
}
HostUnit ClearListSlot(HostUnit list) {
    if (list != 0) ClearRecordList(HandleAt(list));
    return 0;
}
// Answers 0 for no list as well as for an empty one.
HostUnit CountListItemsSlot(HostUnit list) { return list == 0 ? 0 : RecordListCount(HandleAt(list)); }
// The record is given by address, after is cut to a byte and reference to 16 bits. The answer is
// RecordListInsert's own number, not a plain 1 or 0.
HostUnit InsertListItemSlot(HostUnit list, HostUnit record, HostUnit after, HostUnit reference) {
    return RecordListInsert(HandleAt(list), UnitPointer<const void>(record), Unit8(after), Unit16(reference));
}
// No size is passed, so out must have room for one record of the size given to NewListSlot.
HostUnit GetListItemSlot(HostUnit list, HostUnit index, HostUnit out) {
    return Truth(RecordListGet(HandleAt(list), Unit16(index), UnitPointer<void>(out)));
}
HostUnit RemoveListItemSlot(HostUnit list, HostUnit index) {
    return Truth(RecordListRemove(HandleAt(list), Unit16(index)));
}
// Answers the address of the record instead of a copy. UnlockListSlot ends the lock, and the
// address should not be used after that.
HostUnit LockListItemSlot(HostUnit list, HostUnit index) {
    return PointerUnit(RecordListLockRecord(HandleAt(list), Unit16(index)));
}
HostUnit UnlockListSlot(HostUnit list) {
    RecordListUnlock(HandleAt(list));
    return 0;
}
// A walk over the list starts with this answer and gives each index it gets to NextListItemSlot.
// From the far end, LastListItemSlot and PreviousListItemSlot work the same way.
HostUnit FirstListItemSlot(HostUnit list) { return RecordListFirst(HandleAt(list)); }
HostUnit LastListItemSlot(HostUnit list) { return RecordListLast(HandleAt(list)); }
HostUnit PreviousListItemSlot(HostUnit list, HostUnit index) {
    return RecordListPrevious(HandleAt(list), Unit16(index));
}
HostUnit NextListItemSlot(HostUnit list, HostUnit index) { return RecordListNext(HandleAt(list), Unit16(index)); }
// Takes a position where the other slots take an index; its answer is what those slots want.
HostUnit NthListItemSlot(HostUnit list, HostUnit position) { return RecordListNth(HandleAt(list), Unit16(position)); }

// Variables.
HostUnit SetLocalVariableSlot(HostUnit name, HostUnit chunkList, HostUnit putMode, HostUnit value) {
    // The put mode is cut to 16 bits. The answer is the routine's own number, here and in the
    // three slots below, and is not turned into 1 or 0.
    return SetLocalVariable(Text(name), HandleAt(chunkList), static_cast<int16_t>(putMode), Value(value));
}
HostUnit SetGlobalVariableSlot(HostUnit name, HostUnit chunkList, HostUnit putMode, HostUnit value) {
    return SetGlobalVariable(Text(name), HandleAt(chunkList), static_cast<int16_t>(putMode), Value(value));
}
// The result goes into a ScriptValue of the plug-in, given last. The chunk list is handed on
// without a test, so a 0 reaches the routine as it is.
HostUnit GetLocalVariableSlot(HostUnit name, HostUnit chunkList, HostUnit out) {
    return GetLocalVariable(Text(name), HandleAt(chunkList), Value(out));
}
HostUnit GetGlobalVariableSlot(HostUnit name, HostUnit chunkList, HostUnit out) {
    return GetGlobalVariable(Text(name), HandleAt(chunkList), Value(out));
}

// The scanner. A plug-in that reads a text of its own (zero-ended) sets the
// scanner to it and later back to where the script was: its text is read to
// its own end, not to the end of the script's, and the script's end comes
// back with the script's place.
HostUnit GetTokenStartSlot() { return PointerUnit(GetTokenStart()); }
// A text of 0 is refused and leaves the scanner where it was. Otherwise the first token is already
// read on return, so the token slots can be asked at once, and the answer is where the scanner now
// stands.
HostUnit ScanFromSlot(HostUnit text) {
    if (text == 0) return 0;
    SetScanPlace(Text(text));
    ScanFrom(Text(text));
    return PointerUnit(GetScanPointer());
}
// Used for going back: a plug-in keeps the answer of GetScanPointerSlot before it scans its own
// text and gives it here afterwards. The place is set before the pointer, as in ScanFromSlot.
HostUnit SetScanPointerSlot(HostUnit text) {
    SetScanPlace(Text(text));
    SetScanPointer(Text(text));
    return PointerUnit(GetScanPointer());
}
HostUnit GetScanPointerSlot() { return PointerUnit(GetScanPointer()); }
// Answers 0 whatever was read; the token is looked at through the slots below.
HostUnit NextTokenSlot() {
    NextToken();
    return 0;
}
// This and the next three slots ask about the token read last, so they belong after ScanFromSlot
// or NextTokenSlot.
HostUnit TokenIsWordSlot() { return Truth(TokenIsPlainWord()); }
HostUnit TokenIsReservedWordSlot() { return Truth(TokenIsReservedWord()); }
HostUnit TokenIsNumberSlot() { return Truth(TokenIsNumber()); }
HostUnit TokenIsSymbolSlot() { return Truth(TokenIsSymbol()); }
// Answers the address of the scanner's own text, with its length in the first byte. A plug-in that
// needs the word later should copy it before it reads on.
HostUnit GetTokenTextSlot() { return PointerUnit(GetTokenText()); }
HostUnit GetTokenSourceSlot() { return PointerUnit(GetTokenSourceLower()); }
HostUnit GetTokenFirstCharSlot() { return GetTokenFirstChar(); }
HostUnit SkipBlanksSlot() { return PointerUnit(SkipBlanks()); }

// The Accumulator.
HostUnit SetAccumulatorSlot(HostUnit value) {
    // The unit is the address of a ScriptValue. GetAccumulatorSlot answers an address in turn, and
    // CopyValueSlot can bring its contents into a value of the plug-in's own.
    SetAccumulatorValue(Value(value));
    return 0;
}
HostUnit GetAccumulatorSlot() { return PointerUnit(GetAccumulatorValue()); }

// Number texts.
HostUnit TextToIntegerSlot(HostUnit text, HostUnit length, HostUnit out) {
    // The length is passed apart from the text, so the text has neither a length byte nor an end
    // mark. It is cut to 16 bits, here and in TextToRealSlot.
    return Truth(ParseInteger(Text(text), Unit16(length), UnitPointer<int32_t>(out)));
}
HostUnit TextToRealSlot(HostUnit text, HostUnit length, HostUnit out) {
    return Truth(ParseReal(Text(text), Unit16(length), UnitPointer<double>(out)));
}
HostUnit IntegerToTextSlot(HostUnit integer, HostUnit out) {
    const auto value = static_cast<int32_t>(integer);
    uint8_t* text = Out(out);
    // The sign is removed in unsigned arithmetic because -2147483648 has no positive 32-bit
    // counterpart. Here 0 - 0x80000000 wraps to 2147483648, the right magnitude, where negating
    // the signed number would overflow.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    UnsignedToPascal(magnitude, text);
    if (value < 0) {
        // Makes room for the sign after the digits are written. For -42 the text is length 2 and
        // "42"; the two digits move up one byte, '-' takes the first place and the length becomes
        // 3. The move must come before the other two steps, since it needs the digits and the old
        // length. The longest result, -2147483648, takes 12 bytes with its length byte.
        std::memmove(text + 2, text + 1, text[0]);
        text[1] = '-';
        ++text[0];
    }
    return 0;
}
HostUnit RealToTextSlot(HostUnit real, HostUnit out) {
    RealToPascal(*UnitPointer<const double>(real), Out(out));
    return 0;
}
// The digit counts and the length limit are cut to 16 bits and the mode to a byte, while keepZeros
// and padDigits are flags. The order of the units is that of FormatReal's own arguments.
HostUnit FormatRealSlot(HostUnit real, HostUnit out, HostUnit integerDigits, HostUnit decimals, HostUnit keepZeros,
                        HostUnit padDigits, HostUnit mode, HostUnit lengthLimit) {
    FormatReal(*UnitPointer<const double>(real), Out(out), Unit16(integerDigits), Unit16(decimals), UnitFlag(keepZeros),
               UnitFlag(padDigits), Unit8(mode), Unit16(lengthLimit));
    return 0;
}

// Chunk lists.
HostUnit DisposeChunkListSlot(HostUnit chunkList) {
    // The list is a single block, so freeing its handle is the whole disposal. A list of 0 is
    // passed over.
    if (chunkList != 0) FreeHandle(HandleAt(chunkList));
    return 0;
}
HostUnit CountChunksSlot(HostUnit chunkList) { return ChunkCount(HandleAt(chunkList)); }
// Answers one chunk of the list, spread over six variables of the plug-in. Indexes start at 0: a
// list of three takes 0, 1 and 2.
HostUnit GetChunkSlot(HostUnit chunkList, HostUnit index, HostUnit chunkName, HostUnit kind, HostUnit first,
                      HostUnit last, HostUnit secondFirst, HostUnit secondLast) {
    const auto at = static_cast<int32_t>(index);
    // The index is compared in its full 32 bits, and a null list counts 0, so any index into it is
    // refused. On refusal the six variables keep what they held.
    if (at < 0 || at >= ChunkCount(HandleAt(chunkList))) return 0;
    ChunkDescriptor chunk{};
    // The descriptor is fetched into a local first, so the plug-in's variables are written only
    // after the fetch has succeeded. Both pairs of bounds are then written whatever the kind is.
    if (!DynArrayGet(HandleAt(chunkList), at, &chunk)) return 0;
    *UnitPointer<int16_t>(chunkName) = chunk.chunkName;
    *UnitPointer<int16_t>(kind) = chunk.dimension;
    *UnitPointer<int32_t>(first) = chunk.start;
    *UnitPointer<int32_t>(last) = chunk.end;
    *UnitPointer<int32_t>(secondFirst) = chunk.start2;
    *UnitPointer<int32_t>(secondLast) = chunk.end2;
    return 1;
}
// No list and a list without chunks both answer 1, the same case that GetValueChunkSlot treats as
// the whole value.
HostUnit ChunkListIsEmptySlot(HostUnit chunkList) { return ChunkCount(HandleAt(chunkList)) == 0 ? 1 : 0; }

// TVAL.
HostUnit TvalMakeNumeric(HostUnit value) { return Truth(MakeValueNumeric(Value(value))); }
// The maximum bounds the text to the room at out. The answer is ValueToPascalLimited's own and is
// not turned into 1 or 0.
HostUnit TvalGetPascalText(HostUnit value, HostUnit out, HostUnit maximum) {
    return ValueToPascalLimited(Value(value), Out(out), Unit16(maximum));
}
HostUnit TvalGetColorDepth(HostUnit value) {
    // The name is read from a copy, so turning it into text leaves the plug-in's value in the form
    // it had.
    ValueCopy copy(Value(value));
    PascalString name{};
    // 255 is the most a PascalString's length byte can count.
    ValueToPascalLimited(copy.get(), name, 255);
    const int16_t code = ColorDepthFromName(name);
    // A negative code means the name was not recognised. The script gets an error for it, so a
    // plug-in need not test for a negative depth.
    if (code < 0) RaiseFailure(kScriptErrorBadColorDepth);
    return code;
}
// Answers 1 when the value could be read as a rectangle, with the result in out; TvalGetPoint does
// the same for a point.
HostUnit TvalGetRect(HostUnit value, HostUnit out) {
    return Truth(GetValueRect(Value(value), UnitPointer<CoordRect>(out)));
}
// The rectangle is given by address, as is the point in TvalSetPoint.
HostUnit TvalSetRect(HostUnit rect, HostUnit value, HostUnit disposeFirst) {
    SetValueRect(UnitPointer<const CoordRect>(rect), Value(value), UnitFlag(disposeFirst));
    return 0;
}
HostUnit TvalGetPoint(HostUnit value, HostUnit out) {
    return Truth(GetValuePoint(Value(value), UnitPointer<CoordPoint>(out)));
}
HostUnit TvalSetPoint(HostUnit point, HostUnit value, HostUnit disposeFirst) {
    SetValuePoint(UnitPointer<const CoordPoint>(point), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// The result is an unsigned 32-bit number, so out must be read as one: a number above 2147483647
// would look negative in a signed variable.
HostUnit TvalGetNonNegativeInteger(HostUnit value, HostUnit out) {
    return Truth(GetValueUnsigned(Value(value), UnitPointer<uint32_t>(out)));
}
// The unit is taken as unsigned without a test, so -1 would be stored as 4294967295.
HostUnit TvalSetNonNegativeInteger(HostUnit integer, HostUnit value, HostUnit disposeFirst) {
    SetValueUnsigned(static_cast<uint32_t>(integer), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// Here out is the address of a handle variable, while TvalSetList takes the list's handle itself.
HostUnit TvalGetList(HostUnit value, HostUnit out) {
    return Truth(GetValueList(Value(value), UnitPointer<Handle>(out)));
}
HostUnit TvalSetList(HostUnit list, HostUnit value, HostUnit disposeFirst) {
    SetValueList(HandleAt(list), Value(value), UnitFlag(disposeFirst));
    return 0;
}
// Prepares a ScriptValue in the plug-in's own storage. It has to come before any call that
// disposes the value, including a setting slot called with disposeFirst.
HostUnit TvalInitValue(HostUnit value) {
    InitValue(Value(value));
    return 0;
}

// LANG: the text-align adapter. Words are compared without case.
constexpr ErrorCode kScriptErrorBadTextAlign = 19;
// The code is what the setter message carries; the word is compared and goes no further.
struct AlignWord {
    const char* word;
    int16_t code;
};
// Two words may share a code, as "justify" and "aligned" share 2. The order of the entries does
// not matter, because a match needs the full length and so at most one entry fits.
constexpr AlignWord kAlignWords[] = {{"center", 1}, {"left", 0}, {"right", -1}, {"justify", 2}, {"aligned", 2}};

// Turns a script's alignment word into its code and sends that to the object as the message the
// plug-in names in setter. The word is taken from a copy, so the value stays as the script gave
// it.
HostUnit LangSetTextAlignProperty(HostUnit object, HostUnit setter, HostUnit value, HostUnit index) {
    ValueCopy copy(Value(value));
    PascalString word{};
    ValueToPascalLimited(copy.get(), word, 255);
    for (const AlignWord& entry : kAlignWords) {
        const auto length = static_cast<uint8_t>(std::strlen(entry.word));
        // The lengths are compared first, so the text comparison covers the whole of both words.
        // "leftmost" has length 8 against 4 and does not pass for "left", while "LEFT" does match.
        if (word[0] == length && EqualTextFolded(word + 1, reinterpret_cast<const uint8_t*>(entry.word), length)) {
            // The code goes first and the index second, so the setter must be a message that takes
            // them in that order. The first match ends the search.
            Send(HandleAt(object), static_cast<Selector>(setter), entry.code, Unit16(index));
            return 0;
        }
    }
    // Reached when no entry matched, an empty word included. The object has been sent nothing, so
    // its alignment is unchanged.
    RaiseFailure(kScriptErrorBadTextAlign);
    return 0;
}

}  // namespace

// The routines above have no names outside this unit and reach plug-ins through these pairs alone.
// A new slot needs its routine and a line here, and the constant must fit the routine's arguments,
// since plug-ins pass bare units.
void FillValueSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostDisposeValue, DisposeValueSlot);
    FillSlot(table, kHostCoerceValue, CoerceValueSlot);
    FillSlot(table, kHostCopyValue, CopyValueSlot);
    FillSlot(table, kHostGetValueType, GetValueTypeSlot);
    FillSlot(table, kHostValueIsEmpty, ValueIsEmptySlot);
    FillSlot(table, kHostSetValueEmpty, SetValueEmptySlot);
    FillSlot(table, kHostSetValueInteger, SetValueIntegerSlot);
    FillSlot(table, kHostSetValueReal, SetValueRealSlot);
    FillSlot(table, kHostSetValueBoolean, SetValueBooleanSlot);
    FillSlot(table, kHostSetValuePascalText, SetValuePascalTextSlot);
    FillSlot(table, kHostSetValueTextCopy, SetValueTextCopySlot);
    FillSlot(table, kHostSetValueTextHandle, SetValueTextHandleSlot);
    FillSlot(table, kHostGetValueInteger, GetValueIntegerSlot);
    FillSlot(table, kHostGetValueReal, GetValueRealSlot);
    FillSlot(table, kHostGetValueBoolean, GetValueBooleanSlot);
    FillSlot(table, kHostGetValuePascalText, GetValuePascalTextSlot);
    FillSlot(table, kHostGetValueTextInto, GetValueTextIntoSlot);
    FillSlot(table, kHostGetValueTextHandle, GetValueTextHandleSlot);
    FillSlot(table, kHostGetValueChunk, GetValueChunkSlot);

    FillSlot(table, kHostNewList, NewListSlot);
    FillSlot(table, kHostDisposeList, DisposeListSlot);
    FillSlot(table, kHostClearList, ClearListSlot);
    FillSlot(table, kHostCountListItems, CountListItemsSlot);
    FillSlot(table, kHostInsertListItem, InsertListItemSlot);
    FillSlot(table, kHostGetListItem, GetListItemSlot);
    FillSlot(table, kHostRemoveListItem, RemoveListItemSlot);
    FillSlot(table, kHostLockListItem, LockListItemSlot);
    FillSlot(table, kHostUnlockList, UnlockListSlot);
    FillSlot(table, kHostFirstListItem, FirstListItemSlot);
    FillSlot(table, kHostLastListItem, LastListItemSlot);
    FillSlot(table, kHostPreviousListItem, PreviousListItemSlot);
    FillSlot(table, kHostNextListItem, NextListItemSlot);
    FillSlot(table, kHostNthListItem, NthListItemSlot);

    FillSlot(table, kHostSetLocalVariable, SetLocalVariableSlot);
    FillSlot(table, kHostSetGlobalVariable, SetGlobalVariableSlot);
    FillSlot(table, kHostGetLocalVariable, GetLocalVariableSlot);
    FillSlot(table, kHostGetGlobalVariable, GetGlobalVariableSlot);

    FillSlot(table, kHostGetTokenStart, GetTokenStartSlot);
    FillSlot(table, kHostScanFrom, ScanFromSlot);
    FillSlot(table, kHostSetScanPointer, SetScanPointerSlot);
    FillSlot(table, kHostGetScanPointer, GetScanPointerSlot);
    FillSlot(table, kHostNextToken, NextTokenSlot);
    FillSlot(table, kHostTokenIsWord, TokenIsWordSlot);
    FillSlot(table, kHostTokenIsReservedWord, TokenIsReservedWordSlot);
    FillSlot(table, kHostTokenIsNumber, TokenIsNumberSlot);
    FillSlot(table, kHostTokenIsSymbol, TokenIsSymbolSlot);
    FillSlot(table, kHostGetTokenText, GetTokenTextSlot);
    FillSlot(table, kHostGetTokenSource, GetTokenSourceSlot);
    FillSlot(table, kHostGetTokenFirstChar, GetTokenFirstCharSlot);
    FillSlot(table, kHostSkipBlanks, SkipBlanksSlot);

    FillSlot(table, kHostSetAccumulator, SetAccumulatorSlot);
    FillSlot(table, kHostGetAccumulator, GetAccumulatorSlot);

    FillSlot(table, kHostTextToInteger, TextToIntegerSlot);
    FillSlot(table, kHostTextToReal, TextToRealSlot);
    FillSlot(table, kHostIntegerToText, IntegerToTextSlot);
    FillSlot(table, kHostRealToText, RealToTextSlot);
    FillSlot(table, kHostFormatReal, FormatRealSlot);

    FillSlot(table, kHostDisposeChunkList, DisposeChunkListSlot);
    FillSlot(table, kHostCountChunks, CountChunksSlot);
    FillSlot(table, kHostGetChunk, GetChunkSlot);
    FillSlot(table, kHostChunkListIsEmpty, ChunkListIsEmptySlot);
}

// TVAL's entries work on the same ScriptValue records as the slots above, so a value set through
// one can be read or disposed through the other.
void FillTvalSuite(ServiceSuite* suite) {
    SetSuiteEntry(suite, kTvalMakeNumeric, TvalMakeNumeric);
    SetSuiteEntry(suite, kTvalGetPascalText, TvalGetPascalText);
    SetSuiteEntry(suite, kTvalGetColorDepth, TvalGetColorDepth);
    SetSuiteEntry(suite, kTvalGetRect, TvalGetRect);
    SetSuiteEntry(suite, kTvalSetRect, TvalSetRect);
    SetSuiteEntry(suite, kTvalGetPoint, TvalGetPoint);
    SetSuiteEntry(suite, kTvalSetPoint, TvalSetPoint);
    SetSuiteEntry(suite, kTvalGetNonNegativeInteger, TvalGetNonNegativeInteger);
    SetSuiteEntry(suite, kTvalSetNonNegativeInteger, TvalSetNonNegativeInteger);
    SetSuiteEntry(suite, kTvalGetList, TvalGetList);
    SetSuiteEntry(suite, kTvalSetList, TvalSetList);
    SetSuiteEntry(suite, kTvalInitValue, TvalInitValue);
}

// The adapter is called with the object, the setter's selector, the value and the index, in that
// order.
void FillLangSuite(ServiceSuite* suite) {
    SetSuiteEntry(suite, kLangSetTextAlignProperty, LangSetTextAlignProperty);
}
