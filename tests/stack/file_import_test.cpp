// Whole files imported into parts, at once or at the end of a batch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/stack/card_fixture.h"

namespace {

constexpr uint32_t kImporterClass = FourCharCode("TIMP");
struct Received {
    ObjectHandle target;
    uint32_t fileType;
    std::string data;
};
std::vector<Received> gReceived;

QRV_METHOD(RecordImport) {
    Handle data = reinterpret_cast<Handle>(a3);
    gReceived.push_back({static_cast<ObjectHandle>(receiver), static_cast<uint32_t>(a2),
                         std::string(static_cast<const char*>(HandleData(data)), static_cast<size_t>(a5))});
    return 0;
}

std::vector<uint8_t> PascalOf(const std::string& text) {
    std::vector<uint8_t> out(text.size() + 1);
    out[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i + 1] = static_cast<uint8_t>(text[i]);
    return out;
}

class FileImportTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        gReceived.clear();
        ClassRecord* record = CreateClass(kImporterClass, kCardObjectClassCode,
                                          LookUpClass(kCardObjectClassCode)->recordSize, 4, sizeof(CardObject));
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(AddMethod(record, msgImportFile, RecordImport));
        std::ofstream(Linux("NOTE.TXT"), std::ios::binary) << "one\r\ntwo\r\n\x1a";
    }
    ObjectHandle NewTarget() {
        ObjectHandle target = NewObject(kImporterClass);
        owned_.push_back(target);
        return target;
    }
};

TEST(FileTypes, ComeFromTheNamesLastFourCharacters) {
    const struct {
        const char* name;
        uint32_t type;
    } rows[] = {{"A.PIC", FourCharCode("PICT")}, {"a.txt", FourCharCode("TEXT")}, {"B.PCC", FourCharCode("PCX ")},
                {"c.Pnt", FourCharCode("PNTG")}, {"D.BMP", FourCharCode("WBMP")}, {"E.WAV", FourCharCode(".WAV")},
                {"SOUNDx", FourCharCode("UNDx")}, {".ab", 0}, {"", 0}};
    for (const auto& row : rows) EXPECT_EQ(FileTypeFromName(PascalOf(row.name).data()), row.type) << row.name;
}

TEST_F(FileImportTest, AnImportOutsideABatchHappensAtOnceWithTheTextInDocumentForm) {
    ObjectHandle target = NewTarget();
    EXPECT_EQ(QueueImport(target, PascalOf(Dos("NOTE.TXT")).data()), 1);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].target, target);
    EXPECT_EQ(gReceived[0].fileType, FourCharCode("TEXT"));
    EXPECT_EQ(gReceived[0].data, "one\rtwo\r");
    EXPECT_EQ(ImportBatchDepth(), 0);
}

TEST_F(FileImportTest, ABatchImportsAtItsOutermostEndAndSkipsTargetsGoneOrCantModify) {
    ObjectHandle kept = NewTarget();
    ObjectHandle locked = NewTarget();
    ObjectHandle gone = NewObject(kImporterClass);
    BeginImportBatch();
    BeginImportBatch();
    for (ObjectHandle target : {kept, locked, gone}) EXPECT_EQ(QueueImport(target, PascalOf(Dos("NOTE.TXT")).data()), 0);
    EXPECT_EQ(EndImportBatch(), 0);  // still nested
    EXPECT_TRUE(gReceived.empty());
    PartOf(locked)->cantModify = 1;
    Send(gone, msgDispose);
    EXPECT_EQ(EndImportBatch(), 1);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].target, kept);
    EXPECT_EQ(EndImportBatch(), 0);  // an empty queue
}

TEST_F(FileImportTest, AMissingFileIsReadByNoneAndImportsNothing) {
    EXPECT_EQ(QueueImport(NewTarget(), PascalOf(Dos("NONE.TXT")).data()), 0);
    EXPECT_TRUE(gReceived.empty());
}

}  // namespace
