// plugins/common/script_answers.h: what a property getter leaves in the
// Accumulator (a number, a boolean, a text), and whether a script
// value is text, as the libraries' property procedures ask the host.
#pragma once
#include <cstdint>
#include <string>

namespace script_answers {

intptr_t Accumulator(intptr_t object);
void AnswerInteger(intptr_t object, int32_t value);
void AnswerBoolean(intptr_t object, bool value);
// As a PascalString: past 255 characters the text is cut.
void AnswerShortText(intptr_t object, const std::string& text);
// Of any length, through a handle; empty when the host has no room for it.
void AnswerText(intptr_t object, const std::string& text);
// A whole text value or a slice of another.
bool IsText(intptr_t object, intptr_t value);

}  // namespace script_answers
