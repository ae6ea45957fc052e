// platform/launch/launch.h: starting other programs. A program is started
// directly with its argument vector, never through a shell, so nothing in a
// command line or an argument is interpreted but the split into words that
// WinExec makes. The started program runs on its own; nobody waits for it.
//
// Paths: a program named with a drive letter or a "\" is a DOS path and is
// mapped onto Linux; a bare name is looked for along PATH. An argument that
// starts with a drive letter and ":" is a DOS path and is mapped too; every
// other argument passes as it stands. Texts are Shift-JIS and reach the
// program as UTF-8.
#pragma once
#include <string>
#include <vector>

#include "platform/win_types.h"

// Answers of WinExec and WinExecArgv: 32 or more when the program started.
constexpr UINT kExecOutOfMemory = 0;
constexpr UINT kExecFileNotFound = 2;
constexpr UINT kExecPathNotFound = 3;
constexpr UINT kExecAccessDenied = 5;
constexpr UINT kExecNotAProgram = 11;
constexpr UINT kExecStarted = 33;

// lpCmdLine is the program and its arguments, separated by spaces or tabs;
// a run of text in double quotes is kept in one word (without the quotes).
// nCmdShow (an SW_ value) is not used: a Linux program shows itself as it
// likes.
UINT WinExec(LPCSTR lpCmdLine, UINT nCmdShow);

// Starts lpProgram with `argumentCount` arguments, each passed as one
// argument as it stands, however it is spelled (spaces, quotes, shell
// characters); `arguments` may be null when the count is 0.
UINT WinExecArgv(LPCSTR lpProgram, const LPCSTR* arguments, int argumentCount, UINT nCmdShow);

// Platform-internal: starts a Linux program (a path holding "/", or a name
// looked for along PATH) with UTF-8 arguments, as they stand. Answers as
// WinExec does.
UINT StartLinuxProgram(const std::string& program, const std::vector<std::string>& arguments);
