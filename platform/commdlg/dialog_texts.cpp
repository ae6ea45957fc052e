// platform/commdlg/dialog_texts.cpp: the common dialogs' texts, in the
// Japanese edition's words, as Shift-JIS bytes (each with its reading).
#include <cstddef>

#include "platform/commdlg/commdlg_internal.h"

namespace commdlg {
namespace {

// Holds the wording of the common dialogs and fills in the variable parts of their messages.
// DialogText looks a TextId up in one constant table, and FormatText copies that text and puts its
// arguments in place of each "%s" from left to right. The number of "%s" in a row must therefore
// match what callers of FormatText pass, and can be at most two.
struct Entry {
    TextId id;
    const char* text;
};

// Rows are found by id, so their order is free, but each TextId needs one or its text comes out
// empty. A hex escape takes in every hex digit that follows, so a character whose second byte is a
// letter from A to F needs its literal split: "。" is 0x81 0x42, written "\x81""B", because "\x81B"
// would be read as a single escape. "\x8AJ" needs no split, J being no hex digit.
constexpr Entry kTexts[] = {
    {TextId::OpenTitle, "\xCC\xA7\xB2\xD9\x82\xF0\x8AJ\x82\xAD"},                                   // ﾌｧｲﾙを開く
    {TextId::SaveTitle, "\x96\xBC\x91O\x82\xF0\x95t\x82\xAF\x82\xC4\x95\xDB\x91\xB6"},              // 名前を付けて保存
    {TextId::FileNameLabel, "\xCC\xA7\xB2\xD9\x96\xBC(&N):"},                                       // ﾌｧｲﾙ名(&N):
    {TextId::DirectoriesLabel, "\xC3\xDE\xA8\xDA\xB8\xC4\xD8(&D):"},                                // ﾃﾞｨﾚｸﾄﾘ(&D):
    {TextId::FileTypesLabel, "\xCC\xA7\xB2\xD9\x82\xCC\x8E\xED\x97\xDE(&T):"},                      // ﾌｧｲﾙの種類(&T):
    {TextId::DrivesLabel, "\xC4\xDE\xD7\xB2\xCC\xDE(&V):"},                                         // ﾄﾞﾗｲﾌﾞ(&V):
    {TextId::Ok, "OK"},
    {TextId::Cancel, "\xB7\xAC\xDD\xBE\xD9"},                                                       // ｷｬﾝｾﾙ
    {TextId::ReadOnly, "\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97p(&R)"},                        // 読み取り専用(&R)
    // %s
    // ﾌｧｲﾙが見つかりません。
    // ﾌｧｲﾙ名を確認してください。
    {TextId::FileNotFound,
     "%s\n\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B\n\xCC\xA7\xB2\xD9"
     "\x96\xBC\x82\xF0\x8Am\x94""F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B"},
    // %s
    // ﾊﾟｽが見つかりません。
    // ﾊﾟｽ名を確認してください。
    {TextId::PathNotFound,
     "%s\n\xCA\xDF\xBD\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B\n\xCA\xDF\xBD\x96\xBC"
     "\x82\xF0\x8Am\x94""F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B"},
    // %s
    // ﾌｧｲﾙ名が正しくありません。
    {TextId::InvalidFileName,
     "%s\n\xCC\xA7\xB2\xD9\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B"},
    // %s は既に存在します。
    // 上書きしますか?
    {TextId::ReplaceFile,
     "%s \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81""B\n\x8F\xE3\x8F\x91\x82\xAB\x82\xB5"
     "\x82\xDC\x82\xB7\x82\xA9?"},
    // %s は存在しません。
    // 作成しますか?
    {TextId::CreateFile,
     "%s \x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81""B\n\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7"
     "\x82\xA9?"},
    // ﾄﾞﾗｲﾌﾞ %s は使用できません。
    {TextId::DriveNotReady, "\xC4\xDE\xD7\xB2\xCC\xDE %s \x82\xCD\x8Eg\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81""B"},
    {TextId::PrintTitle, "\x88\xF3\x8D\xFC"},                                                         // 印刷
    {TextId::PrinterLabel, "\xCC\xDF\xD8\xDD\xC0:"},                                                  // ﾌﾟﾘﾝﾀ:
    {TextId::DefaultPrinter, "\x92\xCA\x8F\xED\x8Eg\x82\xA4\xCC\xDF\xD8\xDD\xC0 (%s - %s)"},          // 通常使うﾌﾟﾘﾝﾀ (%s - %s)
    {TextId::PrintRange, "\x88\xF3\x8D\xFC\x94\xCD\x88\xCD"},                                         // 印刷範囲
    {TextId::AllPages, "\x82\xB7\x82\xD7\x82\xC4(&A)"},                                               // すべて(&A)
    {TextId::Selection, "\x91I\x91\xF0\x82\xB5\x82\xBD\x95\x94\x95\xAA(&E)"},                         // 選択した部分(&E)
    {TextId::PageRange, "\xCD\xDF\xB0\xBC\xDE\x8Ew\x92\xE8(&P)"},                                     // ﾍﾟｰｼﾞ指定(&P)
    {TextId::FromPage, "\x8AJ\x8En(&F):"},                                                            // 開始(&F):
    {TextId::ToPage, "\x8FI\x97\xB9(&T):"},                                                           // 終了(&T):
    {TextId::Copies, "\x95\x94\x90\x94(&C):"},                                                        // 部数(&C):
    {TextId::Collate, "\x95\x94\x92P\x88\xCA\x82\xC5\x88\xF3\x8D\xFC(&I)"},                           // 部単位で印刷(&I)
    // ﾍﾟｰｼﾞには %s から %s までの数値を入力してください。
    {TextId::PageRangeWrong,
     "\xCD\xDF\xB0\xBC\xDE\x82\xC9\x82\xCD %s \x82\xA9\x82\xE7 %s \x82\xDC\x82\xC5\x82\xCC\x90\x94\x92l\x82\xF0\x93"
     "\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B"},
    // 部数には 1 から 9999 までの数値を入力してください。
    {TextId::CopiesWrong,
     "\x95\x94\x90\x94\x82\xC9\x82\xCD 1 \x82\xA9\x82\xE7 9999 \x82\xDC\x82\xC5\x82\xCC\x90\x94\x92l\x82\xF0\x93\xFC"
     "\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B"},
    // 通常使うﾌﾟﾘﾝﾀが設定されていません。
    {TextId::NoDefaultPrinter,
     "\x92\xCA\x8F\xED\x8Eg\x82\xA4\xCC\xDF\xD8\xDD\xC0\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82"
     "\xDC\x82\xB9\x82\xF1\x81""B"},
};

}  // namespace

// The pointer leads to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* DialogText(TextId id) {
    for (const Entry& entry : kTexts) {
        if (entry.id == id) return entry.text;
    }
    // An id without a row gives an empty text rather than null, which lets FormatText build a
    // string from the result unchecked.
    return "";
}

// With the default second argument, a text that has two "%s" loses the second one, as it is
// replaced by nothing. Arguments beyond the number of "%s" are ignored.
std::string FormatText(TextId id, const std::string& first, const std::string& second) {
    std::string text = DialogText(id);
    const std::string* arguments[] = {&first, &second};
    size_t next = 0;
    // Searching byte by byte is sound in Shift-JIS, because the second byte of a double-byte
    // character is 0x40 or above and so is never "%" (0x25). The test of next keeps the index
    // inside the two arguments.
    for (size_t at = text.find("%s"); at != std::string::npos && next < 2; at = text.find("%s", at)) {
        text.replace(at, 2, *arguments[next]);
        // Steps over the inserted text so that a "%s" inside a file name is not filled in turn.
        // With the name "A%s", the search goes on from 3, behind the name, and the name is shown
        // as typed.
        at += arguments[next]->size();
        ++next;
    }
    return text;
}

}  // namespace commdlg
