// tests/stack/parts_fixture.h: parts tests run with the classes up to
// 'STAK' registered and a script engine double behind the script services:
// values are PascalStrings, the Accumulator is a string, and script objects
// are a small class keeping text and a modified flag.
#pragma once
#include <string>
#include <vector>

#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

class PartTest : public StackFileTest {
public:
    void SetUp() override;
    void TearDown() override;

    // A '++++' object; disposed at the end of the test unless disposed.
    ObjectHandle NewPart();
    // The bytes WritePartRecord gives, after a measure that must agree.
    std::vector<uint8_t> Record(ObjectHandle part);
    static Handle HandleOf(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> BytesOf(Handle handle);
    static std::string TextOf(Handle handle);
    // A chunk {tag, length, version} and its content.
    static void AddChunk(std::vector<uint8_t>& record, const char (&tag)[5], const std::vector<uint8_t>& content,
                         uint32_t version = kChunkVersion);
    static std::vector<uint8_t> Pascal(const std::string& text);
    // A script value of the double: a PascalString.
    static const ScriptValue* Value(const std::vector<uint8_t>& pascal) {
        return reinterpret_cast<const ScriptValue*>(pascal.data());
    }
    static std::string& Accumulator();
    // The double's atom of a property name; the level msgGetUserLevel answers.
    static int16_t Atom(const char* name);
    static void SetUserLevel(int32_t level);
    static std::vector<std::string>& SaveReports();

    std::vector<ObjectHandle> owned_;
};
