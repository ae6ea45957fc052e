// shell/dialogs/parameter_texts.cpp: the four parameter texts that alerts and
// dialogs show for "^0" to "^3", and the display text of static items.
// Texts are scanned a character at a time: the second byte of a double-byte
// character (which may be '^', 0x5E) is never taken for a marker.
#include "shell/dialogs/dialogs_internal.h"

namespace {

constexpr int kParameterCount = 4;
constexpr uint8_t kMarker = '^';
constexpr uint8_t kTab = 9;
constexpr int16_t kTabBlanks = 4;

Handle parameterTexts[kParameterCount] = {};

// A null text leaves the stored one as it is, so a caller can change some of the four and keep the
// rest.
void StoreText(int index, const uint8_t* text) {
    if (text == nullptr) return;
    FreeHandle(parameterTexts[index]);
    // The length byte is stored with the characters, hence the + 1; GetParameterText copies the
    // block out again as a PascalString.
    parameterTexts[index] = HandleFromBytes(text, text[0] + 1);
}

// A lead byte in the last position has no second byte and counts as one, so a scan does not step
// past the end.
int16_t CharBytesAt(const uint8_t* text, int16_t at) {
    return IsDbcsLeadByte(text[at]) && at < text[0] ? 2 : 1;
}

}  // namespace

void SetParameterTexts(const uint8_t* text0, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3) {
    StoreText(0, text0);
    StoreText(1, text1);
    StoreText(2, text2);
    StoreText(3, text3);
}

void GetParameterText(int16_t index, uint8_t* out) {
    out[0] = 0;
    if (index < 0 || index >= kParameterCount || parameterTexts[index] == nullptr) return;
    CopyPascal(static_cast<const uint8_t*>(HandleData(parameterTexts[index])), out, kPascalMaximum);
}

void SubstituteParameterTexts(const uint8_t* text, uint8_t* out) {
    PascalString result{};
    // The work is done on a copy and out is written at the end, so text and out may be the same
    // buffer.
    CopyPascal(text, result, kPascalMaximum);
    int16_t at = 1;
    while (at <= result[0]) {
        uint8_t next = at < result[0] ? result[at + 1] : 0;
        if (result[at] == kMarker && next >= '0' && next <= '3') {
            PascalString parameter{};
            GetParameterText(static_cast<int16_t>(next - '0'), parameter);
            // Positions count from 1, but the edits take the number of bytes before them: in
            // "a^0b" with "XY", at is 2, two bytes go after the first, "aXYb" results and at moves
            // to 4, the 'b'. An unset text just removes the marker.
            DeleteFromPascal(result, static_cast<int16_t>(at - 1), 2);
            InsertPascal(parameter, result, static_cast<int16_t>(at - 1), kPascalMaximum);
            // An inserted text is never searched again.
            at = static_cast<int16_t>(at + parameter[0]);
            continue;
        }
        at = static_cast<int16_t>(at + CharBytesAt(result, at));
    }
    CopyPascal(result, out, kPascalMaximum);
}

void ItemDisplayText(Handle text, uint8_t* out) {
    out[0] = 0;
    if (text == nullptr) return;
    int32_t length = HandleSize(text);
    if (length > INT16_MAX) length = INT16_MAX;
    PascalString plain{};
    FieldToPascal(static_cast<const uint8_t*>(HandleData(text)), plain, static_cast<int16_t>(length));
    PascalString substituted{};
    SubstituteParameterTexts(plain, substituted);
    int16_t at = 1;
    while (at <= substituted[0]) {
        if (substituted[at] != kTab) {
            at = static_cast<int16_t>(at + CharBytesAt(substituted, at));
            continue;
        }
        // Tabs are replaced after substitution, so those brought in by a parameter text become
        // four blanks too.
        DeleteFromPascal(substituted, static_cast<int16_t>(at - 1), 1);
        const uint8_t blanks[] = {kTabBlanks, ' ', ' ', ' ', ' '};
        InsertPascal(blanks, substituted, static_cast<int16_t>(at - 1), kPascalMaximum);
        at = static_cast<int16_t>(at + kTabBlanks);
    }
    CopyPascal(substituted, out, kPascalMaximum);
}
