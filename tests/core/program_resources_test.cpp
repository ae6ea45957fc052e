// The program's own resources (resources/qrvplay/), carried here by the
// library PLAYRES.KBX and read through the resource manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/memory.h"
#include "core/pascal_string.h"
#include "core/resources.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resource.h"
#include "tests/core/memory_fixture.h"
#include "tests/core/text_fixture.h"

namespace {

// The resources hold Shift-JIS bytes while the expected texts are written in UTF-8, so they are
// converted before comparing. A failed conversion is reported with its text, but the test goes on
// with whatever was produced.
std::string Sjis(const char* utf8) {
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(utf8, sjis)) << utf8;
    return sjis;
}

// Copies by length and not up to a zero byte, so binary item lists can be searched whole. The
// handle must not be null; callers assert that first.
std::string ResourceBytes(Handle resource) {
    return std::string(static_cast<const char*>(HandleData(resource)), static_cast<size_t>(HandleSize(resource)));
}

class ProgramResources : public FreshMemory {
protected:
    // The order matters: the resource manager needs memory, and opening the library needs the
    // manager. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        FreshMemory::SetUp();
        ASSERT_EQ(InitResourceManager(), kNoError);
        module_ = OpenKbxLibrary(MakePascal(std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX"));
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Files are closed while the memory they were read into still exists.
        CloseAllResourceFiles();
        FreshMemory::TearDown();
    }
    // Reads the Windows string table, not the fork. LoadString returns the number of characters
    // copied, 0 for an unknown id, so a missing string comes back empty.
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        PascalString item;
        GetIndexedString(item, 2, row.index);
        EXPECT_EQ(PascalText(item), Sjis(row.text));
    }
}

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
        // 16 rows of 2 bytes make 32 for the image and 32 for the mask; two 2-byte hot spot
        // coordinates bring the total to 68 and sit at offsets 64 and 66. Both must fall inside
        // the 16 by 16 square.
        ASSERT_EQ(HandleSize(cursor), 68);
        const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(cursor));
        EXPECT_LT(ReadBe16(bytes + 64), 16);
        EXPECT_LT(ReadBe16(bytes + 66), 16);
        bool hasInk = false;
        for (int at = 0; at < 32; ++at) hasInk = hasInk || bytes[at] != 0;
        EXPECT_TRUE(hasInk);
    }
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
    // The item list id is the two bytes at offset 8, so the alert needs at least 10 bytes before
    // it can be read.
    ASSERT_GE(HandleSize(alert), 10);
    EXPECT_EQ(ReadBe16(static_cast<const uint8_t*>(HandleData(alert)) + 8), 1054) << "its item list";
    Handle items = GetResourceById(kItemListType, 1054);
    ASSERT_NE(items, nullptr);
    const std::string list = ResourceBytes(items);
    // The list starts with its item count less one, so 1 stands for two items. The button title is
    // searched with its length byte, 2, in front.
    EXPECT_EQ(ReadBe16(reinterpret_cast<const uint8_t*>(list.data())), 1) << "two items";
    EXPECT_NE(list.find("\x02OK"), std::string::npos);
    EXPECT_NE(list.find(Sjis("予期せぬ状況が発生しました。続行を試みてください。(#^0)")), std::string::npos);
}
