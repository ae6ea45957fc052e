// core/lists/name_table.h: tables of fixed-size records keyed by a PascalString,
// in one relocatable block. Names that begin with the same lower-case letter
// sit together in one of 27 buckets, so a lookup scans one letter's records.
// Keys compare exactly: callers lower-case case-blind names themselves.
//
// Block layout (native order; the table never leaves memory):
//   OFFSET  SIZE  FIELD
//      0      4   entry count, also the next ID to issue
//      4      4   entries issued (entries are never removed: the same count)
//      8      2   entry size: the record size + 4
//     10      2   version, 1
//     12    108   27 buckets of (16-bit first position, 16-bit count); bucket
//                 k < 26 holds names beginning with 'a' + k, bucket 26 every
//                 other first byte and the empty name; empty: -1 and 0
//    120          the entries: the caller's record (key first), then a
//                 32-bit ID. Entry p lies at 120 + p x entry size.
// IDs are issued from 0 in order of addition and never change; positions
// move as entries are inserted ahead of them. A bucket's entries are
// contiguous in order of addition; buckets lie in the order in which each
// received its first entry.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

constexpr int16_t kNameTableBuckets = 27;
constexpr int16_t kNameTableVersion = 1;

Handle NewNameTable(int16_t recordSize);
// Counts the tables made and the entries added, over all tables: whether a
// name is in a table stays so while the count does.
uint32_t NameTableChanges();
// The ID of the entry whose key equals key and its position in out, or -1
// (out untouched).
int16_t NameTableFind(Handle table, const uint8_t* key, int16_t* outPosition);
// Adds without looking for an equal key; answers the ID and the position,
// or -1 when the block cannot grow (fatal mode off).
int16_t NameTableAdd(Handle table, const void* record, int16_t* outPosition);
int16_t NameTableFindOrAdd(Handle table, const void* record, int16_t* outPosition);
// The entry with that ID, or null.
uint8_t* NameTableEntry(Handle table, int16_t id);
// The entry at a position NameTableFind has just answered: no search by ID.
uint8_t* NameTableEntryAt(Handle table, int16_t position);
