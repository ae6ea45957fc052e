// tests/core/objects/part_classes.h: part classes made by hand for the kind tables
// and the kind words, each answering a class number, with a display name
// that lives as long as the maker.
#pragma once
#include <gtest/gtest.h>

#include <deque>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"

// A part class record: the host part, the part data, and the number the
// class answers to msgGetClassNumber.
struct TestPartClass {
    ClassRecord host;
    PartClassData part;
    int32_t classNumber;
};

inline QRV_METHOD(AnswerClassNumber) { return static_cast<TestPartClass*>(receiver)->classNumber; }

class TestPartClasses {
public:
    // displayName null: the class has none.
    ClassRecord* MakePartClass(const char (&code)[5], const char (&superclass)[5], const char* displayName,
                               int32_t classNumber) {
        ClassRecord* record = CreateClass(FourCharCode(code), FourCharCode(superclass), sizeof(TestPartClass), 4,
                                          sizeof(RootHeader));
        EXPECT_NE(record, nullptr);
        AddMethod(record, msgGetClassNumber, AnswerClassNumber);
        auto* part = reinterpret_cast<TestPartClass*>(record);
        part->classNumber = classNumber;
        part->part.displayName = nullptr;
        if (displayName != nullptr) part->part.displayName = Keep(displayName);
        return record;
    }

    // A plug-in class under superclass, entered in the plug-in class table.
    ClassRecord* MakePlugin(const char (&code)[5], const char* scriptName, const char* displayName,
                            int32_t classNumber, const char (&superclass)[5] = "COBJ") {
        ClassRecord* record = MakePartClass(code, superclass, displayName, classNumber);
        EXPECT_GE(AddPluginClassName(Keep(scriptName), record), 0);
        return record;
    }

private:
    struct KeptName {
        explicit KeptName(const char* text) { CToPascal(text, bytes); }
        PascalString bytes;
    };
    const uint8_t* Keep(const char* text) { return names_.emplace_back(text).bytes; }
    std::deque<KeptName> names_;
};
