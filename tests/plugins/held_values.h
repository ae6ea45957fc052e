// tests/plugins/held_values.h: the blocks and script values a card-object
// test makes, freed together when it ends; an object's stored block as it
// writes it, a block of given bytes, and a text value.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/services/script_value.h"
#include "core/selectors.h"
#include "script/script.h"

class HeldValues {
public:
    using Bytes = std::vector<uint8_t>;

    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    Handle BlockOf(const Bytes& bytes) {
        Handle block = Keep(AllocateHandle(static_cast<int32_t>(bytes.size())));
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        return block;
    }
    static Bytes BytesOf(Handle block) {
        const auto* data = static_cast<const uint8_t*>(HandleData(block));
        return Bytes(data, data + HandleSize(block));
    }
    // What msgWriteObjectData writes, its measure pass answering the length.
    Bytes ObjectData(ObjectHandle object) {
        const intptr_t length = ::Send(object, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgWriteObjectData, 0, block, 0), length);
        return BytesOf(block);
    }
    ScriptValue* TextValue(const std::string& text) {
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        SetValueTextCopy(handle, value, false);
        FreeHandle(handle);
        return value;
    }
    void ReleaseHeld() {
        for (Handle handle : handles_) FreeHandle(handle);
        for (ScriptValue& value : values_) DisposeValue(&value);
        handles_.clear();
        values_.clear();
    }

protected:
    std::vector<Handle> handles_;
    std::deque<ScriptValue> values_;
};
