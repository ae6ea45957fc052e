// platform/kernel/profile.h: profile files, WIN.INI and private ones such as
// DASKIN.INI, in the Windows directory (QRV_WINDIR; unset, the folder
// quorvel under $XDG_CONFIG_HOME or else ~/.config). It is made at the first
// write. A private profile named without a drive or folder lives there; one
// with a path is found as any DOS path is.
//
// A profile is lines of text, Shift-JIS as on Windows: "[section]" starts a
// section, "key=value" sets a key, ";" starts a comment. Sections and keys
// match without regard to the case of single-byte letters; the first of
// repeated sections or keys is the one read. Blanks around keys and values
// are dropped, and one pair of matching quotes around a value. A missing
// file, section or key reads as absent, so every reader gets its default.
//
// Writing changes only the line concerned (or adds it at the end of its
// section, or a new section at the end of the file); every other line stays
// as it was. The new file replaces the old one whole (temporary file, then
// rename), so a crash leaves one or the other.
#pragma once
#include "platform/win_types.h"

// Each write waits for the new file to reach the disk before the rename
// (the default), so that a crash of the machine also leaves one or the
// other. A program whose profiles are scratch (the fuzz targets) may stop
// the waits; the file is still replaced whole.
void SetProfileWritesDurable(bool isDurable);
// A program that reads its profiles thousands of times a second (the fuzz
// targets) may keep them in memory: each file is read from disk at its
// first use and kept, writes change the kept text only and leave the file
// alone. Each call forgets the kept texts, so the next read goes to disk.
void SetProfilesInMemory(bool isInMemory);

// Reading a string. The answer is the number of bytes copied into buffer,
// its closing zero not counted: at most size - 1, the text being cut there.
// A null default reads as "", and blanks at its end are dropped. A null key
// lists the section's keys, a null section lists the sections: each name
// ends with a zero and one more zero ends the list; when the list does not
// fit, it is cut, ended with two zeros and the answer is size - 2.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName);

// Reading a number: the decimal digits at the start of the value, with an
// optional "-" before them; 0 for a value that does not start so, the
// default for a missing or empty one.
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);

// Writing. A null value removes the key, a null key the whole section. A
// text that would change the file's lines (a line break anywhere, "=" or a
// leading "[" or ";" in a key, "]" in a section or a lead byte at its end) is
// refused with FALSE, as is a file that cannot be written.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The Windows directory as a DOS path ("C:\..."), or as its Linux path when
// no drive holds it. Answers its length; when size is too small, the size
// needed (its zero included) and nothing is copied.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
