// tests/host/libs/tbq/tbq_double.h: the state of the test double of the
// network library, which the card-server tests set and read through its
// export TbqDoubleState.
#pragma once
#include <cstdint>

struct TbqDouble {
    int16_t initAnswer;         // what entry 99 answers
    int16_t callAnswer;         // what entry 38 answers
    uint8_t reply[64];          // the reply entry 38 leaves in a buffer it asks for
    int32_t replyLength;        // -1: no buffer asked for
    int16_t waitsBeforeDone;    // entry 47 answers 0 this many times, then 1
    int16_t callResult;         // what entry 43 answers
    void (*onWait)();           // run at every entry 47 that is not done
    uint16_t calls[256];        // the entries called, in order
    int32_t callCount;
    int32_t requestValue;       // entry 38's request, for a named service
    char procedure[16];
    char name[16];
    int32_t encoded[32];        // the values entry 77 took
    int32_t encodedCount;
    int32_t decodeValues[8];    // the values entry 77 gives a decoder, then false
    int32_t decodeCount;
    int32_t decodeAt;
    void* (*allocate)(uint16_t size);
    void (*release)(void* data);
};

using TbqDoubleStateEntry = TbqDouble* (*)();
