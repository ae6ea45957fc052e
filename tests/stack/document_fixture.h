// tests/stack/document_fixture.h: tests of backgrounds and card objects run
// with the classes up to '+DEF' and the picture layer stand-ins registered,
// on the parts fixture's script engine double.
#pragma once
#include <string>
#include <vector>

#include "tests/stack/parts_fixture.h"

class DocumentTest : public PartTest {
public:
    void SetUp() override;
    void TearDown() override;

protected:
    // The class '+DEF' goes under; a test may register one of its own under
    // 'COBJ' here first.
    virtual uint32_t PlaceholderSuperclass() { return kCardObjectClassCode; }

    // A stack file with an empty store, and a 'STAK' on it, open.
    ObjectHandle NewOpenStack(const std::string& name = "HOME.STA");
    // Lists the background IDs in the stack, so that a background is numbered.
    static void SetBackgroundIds(ObjectHandle stack, const std::vector<int32_t>& ids);
    ObjectHandle NewBackground(ObjectHandle stack, int32_t id);
    // A card object of the class with the object number.
    ObjectHandle NewCardObject(uint32_t classCode, int16_t number);
    // A record of the chunks, then "TAIL".
    static std::vector<uint8_t> Closed(std::vector<uint8_t> record);
    // The bytes the part writes in the record mode, after a measure that
    // must agree.
    std::vector<uint8_t> RecordIn(ObjectHandle part, intptr_t mode);
    // Adds a record of the type to the store; answers its content as read back.
    static void AddRecord(RecordStoreHandle store, uint32_t type, uint32_t id, const std::string& name,
                          const std::vector<uint8_t>& content);
    // The stored content of the record of the type and ID, up to the end of "TAIL".
    static std::vector<uint8_t> StoredRecord(RecordStoreHandle store, uint32_t type, uint32_t id);

    // The property's value, or "error n" when getting it raised n; Set
    // answers the raised code, 0 when none.
    static std::string Get(ObjectHandle part, const char* property, const char* modifier = nullptr);
    static int16_t Set(ObjectHandle part, const char* property, const std::string& text, int32_t element = -1);
};
