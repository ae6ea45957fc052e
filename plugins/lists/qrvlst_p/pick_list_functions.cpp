// plugins/lists/qrvlst_p/pick_list_functions.cpp: the script functions
// hilitedrows, visiblerows and visiblecols, and the global insert command,
// which finds the object after "into" and lets it parse the whole command.
#include <string>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_contents.h"

namespace qrvlst {
namespace {

// Implements script words that take a list object from the command being parsed. The three
// functions share FunctionList, which parses and checks the object and raises the error itself, so
// a caller that gets 0 just returns; results go into the host's accumulator. The insert command
// works in two passes: it scans ahead to find the target, then rewinds so that the target can
// parse the same words itself. RegisterPickListFunctions ties the words to these entry points.
constexpr const auto& kInto = "into"_pascal;
constexpr uint8_t kReturn = 13;

bool TokenIsSymbolChar(intptr_t root, uint8_t character) {
    // Just the low byte of the host's answer counts as the truth value, hence the mask; the
    // character is compared after the token is known to be a symbol.
    return (PluginCall(root, kHostTokenIsSymbol) & 0xFF) != 0 &&
           static_cast<uint8_t>(PluginCall(root, kHostGetTokenFirstChar)) == character;
}

bool IsKindOf(intptr_t root, intptr_t object, intptr_t classCode) {
    return PluginSuiteCall(root, kHostObutSuite, kObutIsKindOf, object, classCode) != 0;
}

// The function's one parameter, an object of the kinds asked for; its call
// form is checked first when the object is there.
intptr_t FunctionList(intptr_t root, intptr_t modifier, intptr_t parenthesized, bool otherListsToo) {
    // Parsing moves the token position past the object, so the later check for ")" sees the token
    // that follows it. The checks run in order, and the first that fails decides which error is
    // raised.
    const intptr_t list = PluginCall(root, kHostParseObjectReference);
    if (list == 0) {
        RaisePickListError(root, contents::kErrorFunctionNoObject);
        return 0;
    }
    const bool accepted = IsKindOf(root, list, kPickListClassCode) ||
                          (otherListsToo && IsKindOf(root, list, contents::kOtherListClassCode));
    if (!accepted) {
        RaisePickListError(root, contents::kErrorFunctionNotAPickList);
        return 0;
    }
    // A modifier of -1 stands for none; the cast compares the low 16 bits as a signed number,
    // whatever the upper bits hold.
    if (static_cast<int16_t>(modifier) != -1) {
        RaisePickListError(root, contents::kErrorFunctionModifier);
        return 0;
    }
    // Within parentheses the caller takes the ")" that must follow.
    if (parenthesized != 0 && !TokenIsSymbolChar(root, ')')) {
        RaisePickListError(root, contents::kErrorFunctionTrailingWords);
        return 0;
    }
    return list;
}

void AnswerInteger(intptr_t root, intptr_t number) {
    PluginCall(root, kHostSetValueInteger, number, PluginCall(root, kHostGetAccumulator), 1);
}

}  // namespace

intptr_t HilitedRowsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized) {
    const intptr_t list = FunctionList(root, modifier, parenthesized, false);
    if (list == 0) return 0;
    const int32_t rows = TableRows(list);
    const PickListFields* fields = FieldsOf(list);
    std::string numbers;
    // Three bounds hold the scan: the hilite array must exist, and the row must lie below both its
    // count and the table's row count, so flags past the last data row are ignored. Flags set for
    // rows 0 and 2 give "1,3".
    for (int32_t row = 0; fields->rowHilites != nullptr && row < fields->rowHiliteCount && row < rows; ++row) {
        if (fields->rowHilites[row] == 0) continue;
        if (!numbers.empty()) numbers += ',';
        numbers += std::to_string(row + 1);
    }
    const intptr_t accumulator = PluginCall(root, kHostGetAccumulator);
    // No hilited row answers the empty value, and so does a failed allocation below.
    if (numbers.empty()) {
        PluginCall(root, kHostSetValueEmpty, accumulator, 1);
        return 0;
    }
    const intptr_t text = PluginCall(root, kHostAllocateHandle, static_cast<intptr_t>(numbers.size()));
    if (text == 0) {
        PluginCall(root, kHostSetValueEmpty, accumulator, 1);
        return 0;
    }
    // A handle is a pointer to the data pointer, so it is dereferenced once. Exactly
    // numbers.size() bytes are copied, with no terminator.
    numbers.copy(*reinterpret_cast<char**>(text), numbers.size());
    PluginCall(root, kHostSetValueTextCopy, text, accumulator, 1);
    // This function owns the handle and frees it once the host has taken the text.
    PluginCall(root, kHostFreeHandle, text);
    return 0;
}

intptr_t VisibleRowsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized) {
    const intptr_t list = FunctionList(root, modifier, parenthesized, true);
    // The argument 1 asks the list for rows, where VisibleColumnsFunction passes 0. The class
    // check also lets the other list class through, so that class has to answer this message too.
    if (list != 0) AnswerInteger(root, Send(list, msgGetVisibleCount, 1));
    return 0;
}

intptr_t VisibleColumnsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized) {
    const intptr_t list = FunctionList(root, modifier, parenthesized, true);
    if (list != 0) AnswerInteger(root, Send(list, msgGetVisibleCount, 0));
    return 0;
}

intptr_t RouteCommandToObject(intptr_t root, const uint8_t* word, Selector selector) {
    // The start of the command is kept before any token is taken, because the scan below moves the
    // position and the target needs to begin here again.
    const intptr_t start = PluginCall(root, kHostGetTokenStart);
    PluginCall(root, kHostNextToken);
    while (!MatchScriptKeyword(root, word)) {
        // The return that ends the command line also ends the search. Without this test a command
        // lacking the word would be scanned on into the following lines.
        if (TokenIsSymbolChar(root, kReturn)) {
            RaisePickListError(root, contents::kErrorNoInto);
            return 0;
        }
        PluginCall(root, kHostNextToken);
    }
    const intptr_t target = PluginCall(root, kHostParseObjectReference);
    if (target == 0) {
        PluginCall(root, kHostRaiseFailure, contents::kPlayerErrorNoObject);
        return 0;
    }
    // The rewind comes before the message is sent, so the target's handler reads the command from
    // its first word and not from after the object.
    PluginCall(root, kHostScanFrom, start);
    // An object that does not respond to the selector is passed over with the answer 0 and no
    // error.
    if (PluginSuiteCall(root, kHostObutSuite, kObutRespondsTo, target, selector) == 0) return 0;
    return PluginCall(root, kHostSendMessage, target, selector, 0, 0, 0, 0, 0, 0, 0, 0);
}

intptr_t PickListInsertCommand(intptr_t root) { return RouteCommandToObject(root, kInto, msgParseInsertCommand); }

void RegisterPickListFunctions(intptr_t root) {
    using Function = intptr_t (*)(intptr_t, intptr_t, intptr_t);
    using Command = intptr_t (*)(intptr_t);
    // Assigning to typed pointers first makes the compiler check each signature, which the
    // reinterpret_cast in the registration calls would no longer do.
    const Function hilitedRows = HilitedRowsFunction;
    const Command insert = PickListInsertCommand;
    const Function visibleRows = VisibleRowsFunction;
    const Function visibleColumns = VisibleColumnsFunction;
    PluginCall(root, kHostRegisterFunction, Unit("hilitedrows"_pascal), reinterpret_cast<intptr_t>(hilitedRows));
    PluginCall(root, kHostRegisterCommand, Unit("insert"_pascal), reinterpret_cast<intptr_t>(insert));
    PluginCall(root, kHostRegisterFunction, Unit("visiblerows"_pascal), reinterpret_cast<intptr_t>(visibleRows));
    PluginCall(root, kHostRegisterFunction, Unit("visiblecols"_pascal), reinterpret_cast<intptr_t>(visibleColumns));
}

}  // namespace qrvlst
