// script/handlers/structure_index.cpp: the jump table of a script's if, else and
// repeat structures, so that running a structure never rescans its text.
// Each indexing step leaves the scanner on the first token of the next
// line it has not looked at.
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "script/handlers/handlers.h"
#include "script/script_internal.h"
#include "script/handlers/script_object.h"

namespace {

constexpr int16_t kStructureGrowth = 8;

// Recursive descent over the shared scanner. It must run under RunProtected: a RaiseFailure leaves
// the whole recursion at once, and IndexEntries then takes the error offset from the current
// token. The text and end pointers lead straight into the script's text, which must not move while
// they are in use.
struct Indexer {
    const uint8_t* text;
    const uint8_t* end;
    std::vector<StructureEntry>* entries;

    int32_t Offset(const uint8_t* place) const { return static_cast<int32_t>(place - text); }
    bool AtEnd() const { return GetTokenStart() >= end; }
    int16_t Type() const { return GetTokenType(); }

    // A key is the offset of the scan pointer while the structure's own word is the current token.
    // ExecuteStatement takes the same reading to look it up, so both must do so at that moment. A
    // nested structure can be appended before the one around it, so the keys are not sorted.
    void Append(int32_t key, int32_t target) {
        entries->push_back(StructureEntry{key, target});
    }
    void NextLine() {
        if (Type() != kTokenLineEnd) SkipToLineEnd();
        NextToken();
    }
    // Past line ends to the next token; answers its offset.
    int32_t PastLineEnds() {
        while (Type() == kTokenLineEnd && !AtEnd()) NextToken();
        return Offset(GetTokenStart());
    }

    void Body() {
        // The first step drops the rest of the line the scanner stands on. A plain "end" closes
        // the handler, while an "end if" or "end repeat" met here has no structure to close.
        for (NextLine(); !AtEnd();) {
            const int16_t type = Type();
            if (type == kTokenRepeat) {
                Repeat();
            } else if (type == kTokenIf) {
                If();
            } else if (type == kTokenEnd) {
                return;
            } else if (type == kTokenEndRepeat || type == kTokenEndIf) {
                RaiseFailure(kScriptErrorTooManyEnds);
            } else {
                NextLine();
            }
        }
    }

    void Repeat() {
        const int32_t key = Offset(GetScanPointer());
        for (NextLine();;) {
            if (AtEnd()) RaiseFailure(kScriptErrorExpectedEndRepeat);
            const int16_t type = Type();
            if (type == kTokenRepeat) {
                Repeat();
            } else if (type == kTokenIf) {
                If();
            } else if (type == kTokenEnd || type == kTokenEndIf) {
                RaiseFailure(kScriptErrorExpectedEndRepeat);
            } else if (type == kTokenEndRepeat) {
                // The target lies just past "end repeat", so a finished loop goes on with what
                // follows it.
                Append(key, Offset(GetScanPointer()));
                NextLine();
                return;
            } else {
                NextLine();
            }
        }
    }

    // Nested structures inside a part that ends at its line end.
    void Nested() {
        if (Type() == kTokenIf) If();
        else Repeat();
    }

    void If() {
        const int32_t key = Offset(GetScanPointer());
        // The condition may run over line ends before its "then"; an "end" or the end of the text
        // stops the search.
        for (NextToken(); Type() != kTokenThen; NextToken()) {
            if (AtEnd() || Type() == kTokenEnd) RaiseFailure(kScriptErrorExpectedThen);
        }
        NextToken();
        if (Type() == kTokenLineEnd) {
            // A then part of lines, up to "else" or "end if".
            for (;;) {
                if (AtEnd()) RaiseFailure(kScriptErrorExpectedEndIf);
                const int16_t type = Type();
                if (type == kTokenIf || type == kTokenRepeat) {
                    Nested();
                    continue;
                }
                if (type == kTokenElse) break;
                if (type == kTokenEndIf) {
                    Append(key, Offset(GetScanPointer()));
                    NextLine();
                    return;
                }
                if (type == kTokenEnd || type == kTokenEndRepeat) RaiseFailure(kScriptErrorExpectedEndIf);
                if (type == kTokenThen) RaiseFailure(kScriptErrorThenWithoutIf);
                // Token by token, not line by line, so that an "else" at the end of a statement's
                // line is seen too.
                NextToken();
            }
        } else {
            // The rest of the line; an "else" may stand on the next line.
            bool lineTaken = false;
            while (Type() != kTokenLineEnd && Type() != kTokenElse) {
                const int16_t type = Type();
                if (type == kTokenIf || type == kTokenRepeat) {
                    Nested();
                    lineTaken = true;
                    break;
                }
                if (type == kTokenThen) RaiseFailure(kScriptErrorThenWithoutIf);
                if (type == kTokenEnd || type == kTokenEndIf || type == kTokenEndRepeat) {
                    RaiseFailure(kScriptErrorTooManyEnds);
                }
                NextToken();
            }
            if (Type() != kTokenElse) {
                // Without an else, a false condition jumps to the next statement: for "if a then
                // beep" at offset 100 the key is 102, the line end is at 114 and the target is
                // 115. A nested structure has already moved the scanner on, so its place is taken
                // as it stands.
                const int32_t after = lineTaken ? Offset(GetTokenStart()) : PastLineEnds();
                if (Type() != kTokenElse || AtEnd()) {
                    Append(key, after);
                    return;
                }
            }
        }
        Else(key);
    }

    // The current token is the "else" of the if whose key is given.
    void Else(int32_t ifKey) {
        const int32_t key = Offset(GetScanPointer());
        NextToken();
        // Read before PastLineEnds moves the scanner: it decides whether the else part is a block
        // up to "end if" or the rest of one line.
        const bool lines = Type() == kTokenLineEnd;
        // A false condition jumps to the first token of the else part. The else has a key of its
        // own because a then part that has run arrives at it and must jump over it.
        Append(ifKey, PastLineEnds());
        if (lines) {
            for (;;) {
                if (AtEnd()) RaiseFailure(kScriptErrorExpectedEndIf);
                const int16_t type = Type();
                if (type == kTokenIf || type == kTokenRepeat) {
                    Nested();
                } else if (type == kTokenEndIf) {
                    Append(key, Offset(GetScanPointer()));
                    NextLine();
                    return;
                } else if (type == kTokenEnd || type == kTokenEndRepeat) {
                    RaiseFailure(kScriptErrorExpectedEndIf);
                } else if (type == kTokenElse) {
                    RaiseFailure(kScriptErrorElseWithoutIf);
                } else if (type == kTokenThen) {
                    RaiseFailure(kScriptErrorThenWithoutIf);
                } else {
                    NextLine();
                }
            }
        }
        for (;;) {
            const int16_t type = Type();
            if (type == kTokenLineEnd) {
                Append(key, PastLineEnds());
                return;
            }
            if (type == kTokenIf || type == kTokenRepeat) {
                Nested();
                Append(key, Offset(GetTokenStart()));
                return;
            }
            if (type == kTokenElse) {
                // This else belongs to an if further out. The target is the start of the word, not
                // past it, so that the runner reads that else and jumps on by its own entry.
                Append(key, Offset(GetTokenStart()));
                return;
            }
            if (type == kTokenThen) RaiseFailure(kScriptErrorThenWithoutIf);
            if (type == kTokenEnd || type == kTokenEndIf || type == kTokenEndRepeat) {
                RaiseFailure(kScriptErrorTooManyEnds);
            }
            NextToken();
        }
    }
};

void IndexEntries(Indexer& indexer, Handle handlers) {
    const int32_t count = DynArrayCount(handlers);
    for (int32_t i = 0; i < count; ++i) {
        HandlerIndexEntry entry{};
        DynArrayGet(handlers, i, &entry);
        if (entry.errorCode != 0) continue;
        SetScanPointer(indexer.text + entry.bodyOffset);
        NextToken();
        // Each handler is protected by itself: a bad structure marks only its own entry, and the
        // handlers after it are still indexed. Pairs gathered before the failure stay in the list.
        const int16_t code = RunProtected([&] { indexer.Body(); });
        if (code == 0) continue;
        entry.errorCode = code;
        entry.errorOffset = indexer.Offset(GetTokenStart());
        ClearScriptErrorOffset();
        DynArrayPut(handlers, i, &entry);
    }
}

}  // namespace

// The entries are gathered first and the index made after, as making it
// may move the text.
void BuildStructureIndex(ObjectHandle script) {
    std::vector<StructureEntry> entries;
    ScriptObject* fields = ScriptFields(script);
    const auto* text = static_cast<const uint8_t*>(HandleData(fields->scriptText));
    Indexer indexer{text, text + HandleSize(fields->scriptText), &entries};
    ScannerState saved;
    SaveScanner(&saved);
    SetScanText(indexer.text, indexer.end);
    IndexEntries(indexer, fields->messageIndex);
    IndexEntries(indexer, ScriptFields(script)->functionIndex);
    RestoreScanner(saved);
    // The element size is given in two-byte units, hence the halving.
    Handle index = NewDynArray(sizeof(StructureEntry) / 2, kStructureGrowth);
    if (index == nullptr) RaiseFailure(kMemNotEnough);
    for (const StructureEntry& entry : entries) {
        if (DynArrayAppend(index, &entry) < 0) {
            // Freed before the raise, as control does not come back here. The script's index field
            // is set only once every pair is stored.
            FreeHandle(index);
            RaiseFailure(kMemNotEnough);
        }
    }
    ScriptFields(script)->structureIndex = index;
}

// A linear search by exact key. It answers 0 for an unknown key; as every stored target lies past
// some keyword, 0 can stand for a missing structure, which Repeat and JumpTo raise as an error.
int32_t StructureTarget(Handle structureIndex, int32_t keyOffset) {
    const int32_t count = DynArrayCount(structureIndex);
    for (int32_t i = 0; i < count; ++i) {
        StructureEntry entry{};
        DynArrayGet(structureIndex, i, &entry);
        if (entry.keyOffset == keyOffset) return entry.target;
    }
    return 0;
}
