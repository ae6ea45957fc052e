// platform/kernel/profile_internal.h: reading and editing the text of a
// profile file, apart from where the file lives.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The first c in text that is not the second byte of a double-byte character.
size_t FindSingleByte(std::string_view text, char c);

// The value of key in section (without blanks or one pair of quotes).
bool ProfileLookup(const std::string& text, std::string_view section, std::string_view key, std::string& value);
// Every section name, in file order.
std::vector<std::string> ProfileSectionNames(const std::string& text);
// The keys of the first section of that name, in file order; false when
// there is no such section.
bool ProfileKeyNames(const std::string& text, std::string_view section, std::vector<std::string>& keys);
// The text with key set to value (key null: the section removed; value
// null: the key removed). Answers false when nothing had to change.
bool ProfileEdit(const std::string& text, std::string_view section, const char* key, const char* value,
                 std::string& edited);
