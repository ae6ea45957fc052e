// script/expressions/word_answers.h: yes-or-no answers about short words,
// kept while what they were read from stays the same: a variable's name is
// asked about at every reading of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Key says what the answers were read from (compared with ==): an answer
// kept under another key is read again.
template <typename Key>
class WordAnswers {
public:
    // The answer for the PascalString word, read by read() when none is kept.
    template <typename Read>
    bool Answer(const uint8_t* word, const Key& key, Read read) {
        if (word[0] == 0 || word[0] >= kWordBytes) return read();
        Entry& entry = entries_[(word[0] * 7u + word[1] + word[word[0]]) & (kEntries - 1)];
        if (!(entry.key == key) || std::memcmp(entry.word, word, word[0] + 1u) != 0) {
            entry.answer = read();
            entry.key = key;
            std::memcpy(entry.word, word, word[0] + 1u);
        }
        return entry.answer;
    }

private:
    static constexpr int kWordBytes = 32;
    static constexpr size_t kEntries = 16;  // a power of two
    struct Entry {
        Key key{};
        uint8_t word[kWordBytes] = {};
        bool answer = false;
    };
    Entry entries_[kEntries];
};
