// shell/edit_records.h: stand-in edit records for the text engine's seam
// (core/text_services.h), as far as the dialogs use them: one text in one
// font, laid out in lines that break at returns and, unless told not to, at
// word ends (or between characters where a line has no blank), a selection
// or caret, keys and clicks, and texts drawn in a rectangle. Texts are
// Shift-JIS bytes; no edit splits a double-byte character.
//
// FIXME: the text engine installs its own edit records at its start-up;
// these stand in until it exists, installed by InitDialogManager, which must
// then stop installing them. Multiple clicks (a word, a line) select as a
// single click does, and EditSetSelectionStyle is not offered.
#pragma once

// Installs the edit-record routines and DrawTextInRect of the seam.
void InstallEditRecordStandIn();
