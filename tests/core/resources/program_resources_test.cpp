// The program's own resources (resources/qrvplay/), carried here by the
// library PLAYRES.KBX and read through the resource manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resource.h"
#include "platform/user/icons.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// Expected texts are UTF-8 in the source but Shift-JIS in the resources. Half-width katakana take
// one byte each there, which matters where a test works out a length byte.
std::string Sjis(const char* utf8) {
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(utf8, sjis)) << utf8;
    return sjis;
}

// Takes the length from the handle, so zero bytes inside an item list do not cut the copy short.
// The handle has to be checked for null beforehand.
std::string ResourceBytes(Handle resource) {
    return std::string(static_cast<const char*>(HandleData(resource)), static_cast<size_t>(HandleSize(resource)));
}

// One library is read in two ways: as a resource fork through the resource manager, and as a
// Windows module through module_. Both views depend on the same successful open in SetUp.
class ProgramResources : public FreshMemory {
protected:
    // Memory comes first, then the manager, then the library. The ASSERTs stop a test whose
    // library did not open, instead of letting every lookup in it fail.
    void SetUp() override {
        FreshMemory::SetUp();
        ASSERT_EQ(InitResourceManager(), kNoError);
        module_ = OpenKbxLibrary(MakePascal(std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX"));
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // The resource files go before the memory fixture is taken down, in the reverse of the
        // set-up order.
        CloseAllResourceFiles();
        FreshMemory::TearDown();
    }
    // LoadString answers the number of characters copied without the terminator, so an id the
    // table lacks gives an empty string and the comparison fails in the caller.
    std::string WindowsString(UINT id) {
        char text[256];
        int length = LoadString(module_, id, text, sizeof text);
        return std::string(text, static_cast<size_t>(length));
    }

    HINSTANCE module_ = nullptr;
};

}  // namespace

TEST_F(ProgramResources, TheStringTableHoldsTheFatalMessageAndItsCaption) {
    EXPECT_EQ(WindowsString(12), Sjis("Quorvelはﾒﾓﾘｰが不足しています。\n他のｱﾌﾟﾘｹｰｼｮﾝを終了し、Quorvel\nを再起動してください。"));
    EXPECT_EQ(WindowsString(1014), "Quorvel");
}

TEST_F(ProgramResources, StringList2HoldsTheErrorTexts) {
    struct Row { int16_t index; const char* text; };
    const Row rows[] = {
        {2, "この操作は次のレベルでは実行できません: "},
        {3, "ﾌﾞﾗｳｽﾞ ﾚﾍﾞﾙ"},
        {4, "ﾀｲﾌﾟ ﾚﾍﾞﾙ"},
        {5, "ﾌﾟﾛﾃｸﾄ ﾓｰﾄﾞ"},
        {6, "ｵｰｻﾘﾝｸﾞ ﾚﾍﾞﾙ"},
        {7, "ｽｸﾘﾌﾟﾄ ﾚﾍﾞﾙ"},
        {8, "現在のﾚﾍﾞﾙ"},
        {26, "このｵﾌﾞｼﾞｪｸﾄは、現在使用されており、削除できません。"},
        {27, "この操作は、ﾗﾝﾀｲﾑ ﾊﾞｰｼﾞｮﾝでは行えません。"},
        {37, "ｽﾀｯｸは既に使用されています。"},
        {38, "ﾃﾞｨｽｸ、またはｽﾀｯｸはﾛｯｸされています。"},
        {39, "使用可能ﾃﾞｨｽｸ領域を確認してください。"},
    };
    // Texts are compared in full, trailing blanks included: the row for index 2 ends in a space
    // after its colon.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        PascalString item;
        GetIndexedString(item, 2, row.index);
        EXPECT_EQ(PascalText(item), Sjis(row.text));
    }
}

// Looks the string up by name, then asks for the id behind that name, so both the content and the
// numbering are pinned.
TEST_F(ProgramResources, TheMenuLanguageIsJapanese) {
    Handle language = GetResourceByName(kStringType, MakePascal("MenuLanguage"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(PascalText(static_cast<const uint8_t*>(HandleData(language))), "Japanese");
    int16_t id = 0;
    ASSERT_TRUE(FindNamedResourceId(kStringType, MakePascal("MenuLanguage"), &id));
    EXPECT_EQ(id, 128);
}

TEST_F(ProgramResources, CarriesTheFourStandardCursors) {
    // 'CURS': 16 rows of image, 16 of mask, the hot spot (row, column).
    for (int16_t id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        Handle cursor = GetResourceById(kCursorType, id);
        ASSERT_NE(cursor, nullptr);
        ASSERT_EQ(HandleSize(cursor), 68);
        const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(cursor));
        EXPECT_LT(ReadBe16(bytes + 64), 16);
        EXPECT_LT(ReadBe16(bytes + 66), 16);
        bool hasInk = false;
        for (int at = 0; at < 32; ++at) hasInk = hasInk || bytes[at] != 0;
        EXPECT_TRUE(hasInk);
    }
}

// The cursor library: each family in id order, the named cursors found by
// name, and the unnamed ones (the tools' line sizes and brushes, the
// message window's cells).
TEST_F(ProgramResources, CarriesTheWholeCursorLibraryFoundByIdAndByName) {
    // An animation whose frames are numbered from 1 in their names and follow each other in id.
    struct Family {
        const char* base;
        int16_t firstId;
        int16_t count;
    };
    const Family families[] = {{"Busy", 1001, 8},     {"Watch", 1011, 8},  {"World", 1021, 8},
                               {"Hourglass", 1031, 10}, {"Number", 1041, 10}, {"Count", 1051, 10},
                               {"Movie", 1061, 6},    {"CommandDot", 1068, 2}};
    struct Named {
        std::string name;
        int16_t id;
    };
    std::vector<Named> named;
    for (const Family& family : families) {
        for (int16_t frame = 1; frame <= family.count; ++frame) {
            // Frame 3 of "Busy" becomes "Busy3" with id 1001 + 3 - 1 = 1003. The plain "Watch", id
            // 1010, is no frame of its family and stands in the table below.
            named.push_back({family.base + std::to_string(frame), static_cast<int16_t>(family.firstId + frame - 1)});
        }
    }
    const Named others[] = {
        {"Watch", 1010}, {"PointerRight1", 1070}, {"PointerRight2", 1071}, {"PointerLeft1", 1072},
        {"PointerLeft2", 1073}, {"TalkRight1", 1074}, {"TalkRight2", 1075}, {"TalkLeft1", 1076},
        {"TalkLeft2", 1077}, {"FingerUp", 1078}, {"FingerDown", 1079}, {"FingerRight", 1080},
        {"FingerLeft", 1081}, {"FingerTopRight", 1082}, {"FingerTopLeft", 1083}, {"PressRight", 1084},
        {"PressLeft", 1085}, {"HandUp", 1086}, {"HandUpClosed", 1087}, {"HandDown", 1088},
        {"HandDownClosed", 1089}, {"HandRight", 1090}, {"HandRightClosed", 1091}, {"HandLeft", 1092},
        {"HandLeftClosed", 1093}, {"Triangle", 1153}, {"Square", 1154}, {"Pentagon", 1155},
        {"Hexagon", 1156}, {"Octagon", 1158}, {"Eraser", 1160}, {"Bucket", 1161},
        {"HairCross", 1162}, {"TextBeam", 1163}, {"Spray", 1164}, {"Hand", 1165},
        {"Dropper", 1166}, {"Magnifier", 1167}, {"None", 1199}, {"Browse", 1201},
        {"Lasso", 1221}, {"Pencil", 1222}, {"Play", 1360}, {"Stop", 1361},
        {"Pause", 1362}, {"Record", 1363}, {"Rewind", 1364}, {"Backup", 1365},
        {"Advance", 1366}, {"FastRewind", 1367}, {"FastForward", 1368}, {"Beginning", 1369},
        {"End", 1370}, {"BusyStop1", 1371}, {"BusyStop2", 1372}, {"BusyPause1", 1373},
        {"BusyPause2", 1374}, {"MovieClip", 1375}, {"CornerTL", 1380}, {"CornerTR", 1381},
        {"CornerBL", 1382}, {"CornerBR", 1383}, {"Move", 1385}, {"MoveHorizontal", 1386},
        {"MoveVertical", 1387}, {"SplitVertical", 1388}, {"SplitHorizontal", 1389}, {"No", 1400},
        {"StopSign", 1401}, {"Question", 1402}, {"Info", 1403}, {"Document", 1404},
        {"Cut", 1405}, {"Lock", 1406}, {"Unlock", 1407}, {"Check", 1408},
        {"Spot", 1409}, {"MacPopup", 1410}, {"Eye", 1411}, {"Face", 1412},
        {"Megaphone", 1413}, {"Star", 1414}, {"Feet", 1415}, {"BigClock", 1416},
        {"Magnify", 1417}, {"DragCursor", 1418},
    };
    named.insert(named.end(), std::begin(others), std::end(others));
    std::vector<int16_t> ids;
    // First pass: each name must lead to its own id. The ids are collected for the second pass,
    // which reads the cursors themselves.
    for (const Named& entry : named) {
        SCOPED_TRACE(entry.name);
        int16_t id = 0;
        ASSERT_TRUE(FindNamedResourceId(kCursorType, MakePascal(entry.name.c_str()), &id));
        EXPECT_EQ(id, entry.id);
        ids.push_back(entry.id);
    }
    // The cursors from here on are checked by id alone, as no name is expected for them.
    for (int16_t id = 1100; id <= 1107; ++id) ids.push_back(id);
    for (int16_t id = 1110; id <= 1141; ++id) ids.push_back(id);
    for (int16_t id : {1217, 1350, 1351, 1352, 1353, 1354}) ids.push_back(id);
    for (int16_t id = 1; id <= 4; ++id) ids.push_back(id);
    // Checks the tables above, not the library: 62 family frames, 86 other names and 50 unnamed
    // ids (8 + 32 + 6 + 4) make 198. Adding or dropping a cursor means changing this number too.
    EXPECT_EQ(ids.size(), 198u);
    // The message window's drag bar and its information, card and background cells.
    for (int16_t id : {1200, 1202, 1203, 1204}) ids.push_back(id);
    // Second pass, over 202 ids once the four message window cells are added. The size of 68 is 32
    // bytes of image, 32 of mask and 4 of hot spot, and it is asserted before the bytes at 64 and
    // 66 are read.
    for (int16_t id : ids) {
        SCOPED_TRACE(id);
        Handle cursor = GetResourceById(kCursorType, id);
        ASSERT_NE(cursor, nullptr);
        ASSERT_EQ(HandleSize(cursor), 68);
        const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(cursor));
        EXPECT_LT(ReadBe16(bytes + 64), 16);
        EXPECT_LT(ReadBe16(bytes + 66), 16);
        // Every image shows something, but "None" (1199).
        bool hasInk = false;
        for (int at = 0; at < 32; ++at) hasInk = hasInk || bytes[at] != 0;
        // An equality, so it works both ways: a blank image fails for an ordinary cursor, and a
        // drawn one fails for 1199. Only the image half is looked at, not the mask.
        EXPECT_EQ(hasInk, id != 1199);
    }
}

// The blanks at the end of items 37 and 38 are part of the texts, and the comparison is exact, so
// trimming them in the resource would fail here.
TEST_F(ProgramResources, StringList1HoldsThePromptsAndMessages) {
    struct Row { int16_t index; const char* text; };
    const Row rows[] = {
        {3, "色を選択してください:"},
        {11, "ﾋﾟｸﾁｬを選択してください:"},
        {14, "ﾃｷｽﾄﾌｧｲﾙを選択してください:"},
        {35, "指定されたｱﾌﾟﾘｹｰｼｮﾝを開けません。"},
        {36, "実行するｽﾀｯｸを選択してください。Quorvel Runtimeを終了します。"},
        {37, "ｽﾀｯｸが見つかりません:  "},
        {38, ". "},
        {1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        PascalString item;
        GetIndexedString(item, 1, row.index);
        EXPECT_EQ(PascalText(item), Sjis(row.text));
    }
}

// The name is read from the fork, the icon from the Windows resources of the same library.
// FindResource shows that the icon group exists under its name, LoadIcon that an icon can really
// be made from it.
TEST_F(ProgramResources, TheProgramsNameAndIconAreThere) {
    Handle name = GetResourceById(kStringType, 133);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(PascalText(static_cast<const uint8_t*>(HandleData(name))), "Quorvel");
    EXPECT_NE(FindResource(module_, "Cards", RT_GROUP_ICON), nullptr);
    EXPECT_NE(LoadIcon(module_, "Cards"), nullptr);
}

TEST_F(ProgramResources, TheForkHoldsTheSystemIconsImages) {
    // In a library the fork answers ids 0 to 2; in the program the platform does.
    for (int16_t id = 0; id <= 2; ++id) {
        SCOPED_TRACE(id);
        Handle icon = GetResourceById(kIconType, id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(HandleSize(icon), 128);
    }
}

TEST_F(ProgramResources, Alert1054ReportsAFailureWithItsNumber) {
    Handle alert = GetResourceById(kAlertType, 1054);
    ASSERT_NE(alert, nullptr);
    // Guards the read of the item list id, which takes bytes 8 and 9.
    ASSERT_GE(HandleSize(alert), 10);
    EXPECT_EQ(ReadBe16(static_cast<const uint8_t*>(HandleData(alert)) + 8), 1054) << "its item list";
    Handle items = GetResourceById(kItemListType, 1054);
    ASSERT_NE(items, nullptr);
    const std::string list = ResourceBytes(items);
    // The count is stored less one, as in the other item lists read here.
    EXPECT_EQ(ReadBe16(reinterpret_cast<const uint8_t*>(list.data())), 1) << "two items";
    EXPECT_NE(list.find("\x02OK"), std::string::npos);
    EXPECT_NE(list.find(Sjis("予期せぬ状況が発生しました。続行を試みてください。(#^0)")), std::string::npos);
}

// Follows the whole chain for each alert: name to id, id to alert, alert to item list. Alert and
// item list share one number, so row.id serves for both lookups once the field at offset 8 has
// been compared with it.
TEST_F(ProgramResources, TheStackAlertsAreFoundByIdAndByNameWithTheirTexts) {
    struct Row { int16_t id; const char* name; const char* text; };
    const Row rows[] = {
        {1059, "BadStack", "このｽﾀｯｸは開けません。"},
        {1072, "UnsupportedVersion", "ｽﾀｯｸ ﾊﾞｰｼﾞｮﾝはｻﾎﾟｰﾄされていません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        int16_t id = 0;
        ASSERT_TRUE(FindNamedResourceId(kAlertType, MakePascal(row.name).data(), &id));
        EXPECT_EQ(id, row.id);
        Handle alert = GetResourceById(kAlertType, row.id);
        ASSERT_NE(alert, nullptr);
        ASSERT_GE(HandleSize(alert), 10);
        EXPECT_EQ(ReadBe16(static_cast<const uint8_t*>(HandleData(alert)) + 8), row.id) << "its item list";
        Handle items = GetResourceById(kItemListType, row.id);
        ASSERT_NE(items, nullptr);
        const std::string list = ResourceBytes(items);
        EXPECT_NE(list.find("\x02OK"), std::string::npos);
        EXPECT_NE(list.find(Sjis(row.text)), std::string::npos);
    }
}

TEST_F(ProgramResources, TheCardDeletionAlertsHoldTheirTextsAndOkFirst) {
    // lastItem is the count less one: 1 for an alert with OK and its text, 2 when a second button
    // is added. A null second means that there is no such button to look for.
    struct Row { int16_t id; int16_t lastItem; const char* text; const char* second; };
    const Row rows[] = {
        {1057, 1, "これは、スタックのｶｰﾄﾞであり、削除できません。", nullptr},
        {1056, 2, "これは、このﾊﾞｯｸｸﾞﾗｳﾝﾄﾞのｶｰﾄﾞです。このｶｰﾄﾞを削除すると、ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞも削除されます。",
         "ｷｬﾝｾﾙ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Handle alert = GetResourceById(kAlertType, row.id);
        ASSERT_NE(alert, nullptr);
        ASSERT_GE(HandleSize(alert), 10);
        EXPECT_EQ(ReadBe16(static_cast<const uint8_t*>(HandleData(alert)) + 8), row.id) << "its item list";
        Handle items = GetResourceById(kItemListType, row.id);
        ASSERT_NE(items, nullptr);
        const std::string list = ResourceBytes(items);
        EXPECT_EQ(ReadBe16(reinterpret_cast<const uint8_t*>(list.data())), row.lastItem);
        const size_t ok = list.find("\x02OK");
        ASSERT_NE(ok, std::string::npos);
        EXPECT_NE(list.find(Sjis(row.text)), std::string::npos);
        if (row.second != nullptr) {
            // Item 1 is OK, the answer that goes on; item 2 keeps the card.
            const std::string second = Sjis(row.second);
            // Searches for the title together with its length byte, so the match is a complete
            // item string and not a piece of the message. The cancel title has five half-width
            // characters, hence a 5 followed by five bytes.
            const size_t at = list.find(std::string(1, static_cast<char>(second.size())) + second);
            ASSERT_NE(at, std::string::npos);
            // Items lie in the list in the order of their numbers, so the smaller offset means
            // that OK has the lower item number.
            EXPECT_LT(ok, at);
        }
    }
}
