// tests/script/script_fixture.h: fresh memory and classes, the engine
// installed and started as the application starts it, and a text to scan.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "script/script.h"
#include "tests/core/objects/object_fixture.h"

class ScriptEngine : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        SetNumberFormat(NumberFormat{});
    }
    void TearDown() override {
        SetScanLimit(nullptr);
        ObjectRuntime::TearDown();
    }

    // Scans a copy of the source, kept until the next call; the text ends
    // exactly at its last byte.
    void Scan(const std::string& source) {
        source_.assign(source.begin(), source.end());
        if (source_.empty()) source_.push_back(0);
        ScanTextFrom(source_.data(), static_cast<int32_t>(source.size()));
    }

    // The codes of the tokens up to the end of the text.
    std::vector<int16_t> TokenTypes(const std::string& source) {
        Scan(source);
        std::vector<int16_t> types;
        while (GetTokenStart() < source_.data() + source.size() && types.size() < 1000) {
            types.push_back(GetTokenType());
            NextToken();
        }
        return types;
    }

    static std::string TokenText() {
        const uint8_t* text = GetTokenText();
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }

    // Offset of a place in the scanned text.
    ptrdiff_t Offset(const uint8_t* place) const { return place - source_.data(); }

    std::vector<uint8_t> source_;
};

// A PascalString from a C string.
struct Pascal {
    explicit Pascal(const char* text) { CToPascal(text, bytes); }
    explicit Pascal(const std::string& text) { BytesToPascal(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), bytes); }
    operator const uint8_t*() const { return bytes; }
    PascalString bytes;
};

inline std::string HandleText(Handle text) {
    if (text == nullptr || text->data == nullptr) return "(none)";
    return std::string(static_cast<const char*>(text->data), static_cast<size_t>(HandleSize(text)));
}

// A text value that owns a copy of the characters.
inline ScriptValue TextValue(const std::string& text) {
    ScriptValue value;
    InitValue(&value);
    SetValueTextHandles(HandleFromBytes(text.data(), static_cast<int32_t>(text.size())), nullptr, nullptr, &value,
                        false);
    return value;
}

inline ScriptValue SliceValue(const char* text) {
    ScriptValue value;
    InitValue(&value);
    value.type = kValueSlice;
    value.slice.characters = reinterpret_cast<const uint8_t*>(text);
    value.slice.length = static_cast<int16_t>(std::char_traits<char>::length(text));
    return value;
}

// The text of a value: converted by ValueToText on a copy.
inline std::string DisplayText(const ScriptValue& value) {
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(&value, &copy, false);
    PascalString text;
    ValueToPascalLimited(&copy, text, kPascalMaximum);
    DisposeValue(&copy);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The engine with its classes and the execution context, as start-up makes
// them: the text container, variable tables and the context.
class ScriptContext : public ScriptEngine {
protected:
    void SetUp() override {
        ScriptEngine::SetUp();
        ASSERT_NE(RegisterTextContainerClass(), nullptr);
        ASSERT_NE(RegisterVariableTableClass(), nullptr);
        ASSERT_NE(RegisterExecutionContextClass(), nullptr);
        StartExecutionContext();
        ASSERT_NE(ExecutionContext(), nullptr);
    }
    void TearDown() override {
        DisposeExecutionContext();
        ScriptEngine::TearDown();
    }

    // A chunk of one chunk word, numbers start to end (an ordinal code when
    // negative).
    static ChunkDescriptor Chunk(const char* word, int32_t start, int32_t end) {
        return ChunkDescriptor{FindChunkName(Pascal(word)), ChunkNameDimension(FindChunkName(Pascal(word))), start,
                               end, 0, 0};
    }
    static ChunkDescriptor Chunk(const char* word, int32_t number) { return Chunk(word, number, number); }

    // A chunk list, innermost chunk first.
    Handle ListOf(std::initializer_list<ChunkDescriptor> chunks) {
        Handle list = NewChunkList();
        for (const ChunkDescriptor& chunk : chunks) AppendChunk(list, chunk);
        return list;
    }
};
