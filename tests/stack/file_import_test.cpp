// Whole files imported into parts, at once or at the end of a batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/stack/card_fixture.h"

namespace {

constexpr uint32_t kImporterClass = FourCharCode("TIMP");
// One import as the target saw it. The data is a copy, so it can be checked after the import has
// finished with its handle.
struct Received {
    ObjectHandle target;
    uint32_t fileType;
    std::string data;
    ObjectHandle meantFor;
};
// Global because the method below is a free function with no test object to write to; SetUp
// empties it for each test.
std::vector<Received> gReceived;

// Notes the call and leaves the target unchanged. The data is taken by the length in a5, so a NUL
// inside it is kept and anything in the handle beyond that length is left out.
QRV_METHOD(RecordImport) {
    Handle data = reinterpret_cast<Handle>(a3);
    gReceived.push_back({static_cast<ObjectHandle>(receiver), static_cast<uint32_t>(a2),
                         std::string(static_cast<const char*>(HandleData(data)), static_cast<size_t>(a5)),
                         reinterpret_cast<ObjectHandle>(a6)});
    return 0;
}

// The length byte limits the text to 255 characters; a longer one would get a wrong length.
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
        // Two CR LF lines and a final 0x1A byte, 11 bytes in all. The tests expect 8 of them to
        // arrive, which shows that each LF and the last byte are dropped.
        std::ofstream(Linux("NOTE.TXT"), std::ios::binary) << "one\r\ntwo\r\n\x1a";
    }
    ObjectHandle NewTarget() {
        ObjectHandle target = NewObject(kImporterClass);
        owned_.push_back(target);
        return target;
    }
};

// The last four characters decide, whatever their case: a.txt gives TEXT. Where they have no type
// of their own they become the type as they stand, so SOUNDx gives UNDx, and a name of fewer than
// four characters gives 0.
TEST(FileTypes, ComeFromTheNamesLastFourCharacters) {
    const struct {
        const char* name;
        uint32_t type;
    } rows[] = {{"A.PIC", FourCharCode("PICT")}, {"a.txt", FourCharCode("TEXT")}, {"B.PCC", FourCharCode("PCX ")},
                {"c.Pnt", FourCharCode("PNTG")}, {"D.BMP", FourCharCode("WBMP")}, {"E.WAV", FourCharCode(".WAV")},
                {"SOUNDx", FourCharCode("UNDx")}, {".ab", 0}, {"", 0}};
    for (const auto& row : rows) EXPECT_EQ(FileTypeFromName(PascalOf(row.name).data()), row.type) << row.name;
}

// With no batch begun, QueueImport imports before it returns and answers 1; inside a batch, as the
// next test shows, it answers 0.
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
    // Made without entering it in owned_, because the test disposes of it itself.
    ObjectHandle gone = NewObject(kImporterClass);
    BeginImportBatch();
    BeginImportBatch();
    for (ObjectHandle target : {kept, locked, gone}) EXPECT_EQ(QueueImport(target, PascalOf(Dos("NOTE.TXT")).data()), 0);
    EXPECT_EQ(EndImportBatch(), 0);  // still nested
    EXPECT_TRUE(gReceived.empty());
    // Both changes come after the queueing, so the test shows that targets are judged when the
    // queue is run and not when they are added. Of the three queued, one is left to import.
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

// The data goes to the picture in layer 0, while meantFor still names the card or background asked
// for. Two cards share the background, so aiming at the first while the second is current shows
// that the target, not the current card, picks the picture.
TEST_F(FileImportTest, ACardsPictureTakesWhatIsMeantForTheCardAndTheBackgroundsTheRest) {
    ObjectHandle stack = NewStackWithCards({3001, 3002});
    ObjectHandle background = FindBackground(HeaderOf(stack)->stackNumber, 2030);
    ASSERT_NE(background, nullptr);
    ObjectHandle first = NewCardOf(stack, 3001, background);
    ObjectHandle second = NewCardOf(stack, 3002, background);
    ObjectHandle firstPicture = NewTarget();
    ObjectHandle secondPicture = NewTarget();
    ObjectHandle backgroundPicture = NewTarget();
    CardLayers(first)[0] = firstPicture;
    CardLayers(second)[0] = secondPicture;
    BackgroundLayers(background)[0] = backgroundPicture;
    struct Row {
        const char* what;
        ObjectHandle current;
        ObjectHandle target;
        ObjectHandle picture;
    };
    const Row rows[] = {
        {"the current card", second, second, secondPicture},
        {"a card not current", second, first, firstPicture},
        {"the background of the current card", second, background, backgroundPicture},
        // Through the background's first card, read by its ID.
        {"a background with no card current", nullptr, background, backgroundPicture},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gReceived.clear();
        SetCurrentParts(row.current);
        EXPECT_EQ(QueueImport(row.target, PascalOf(Dos("NOTE.TXT")).data()), 1);
        ASSERT_EQ(gReceived.size(), 1u);
        EXPECT_EQ(gReceived[0].target, row.picture);
        EXPECT_EQ(gReceived[0].meantFor, row.target);
        EXPECT_EQ(gReceived[0].fileType, FourCharCode("TEXT"));
        EXPECT_EQ(gReceived[0].data, "one\rtwo\r");
    }
    SetCurrentParts(nullptr);
    // The pictures are in owned_ as well. Emptying the slots keeps the cards and the background
    // from still holding them at teardown.
    for (ObjectHandle card : {first, second}) CardLayers(card)[0] = nullptr;
    BackgroundLayers(background)[0] = nullptr;
}

// The maximum counts bytes of the file before the line ends are changed. With 4, the bytes a, b,
// CR, LF are read and become ab and a CR; counting converted characters would have let the c in.
// An empty result is still a handle, of size 0.
TEST_F(FileImportTest, ATextFileIsReadUpToTheMaximumInTheDocumentForm) {
    struct Row {
        const char* bytes;
        int32_t maximum;
        const char* text;
    };
    const Row rows[] = {
        {"one\r\ntwo\r\n\x1a", 100, "one\rtwo\r"},
        {"ab\r\ncd", 4, "ab\r"},  // cut after the pair's LF, which then goes
        {"ab\r\ncd", 3, "ab\r"},
        {"ab\r\ncd", 0, ""},
        {"", 10, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        std::ofstream(Linux("READ.TXT"), std::ios::binary | std::ios::trunc) << row.bytes;
        FileSpecification named{kFileSpecificationByPath, {}, {}};
        std::vector<uint8_t> path = PascalOf(Dos("READ.TXT"));
        std::copy(path.begin(), path.end(), named.path);
        Handle text = ReadTextFile(&named, row.maximum);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text))),
                  row.text);
        FreeHandle(text);
    }
}

TEST_F(FileImportTest, ATextFileThatCannotBeReadGivesNoHandle) {
    FileSpecification missing{kFileSpecificationByPath, {}, {}};
    std::vector<uint8_t> path = PascalOf(Dos("NONE.TXT"));
    std::copy(path.begin(), path.end(), missing.path);
    EXPECT_EQ(ReadTextFile(&missing, 100), nullptr);
    // Names a file that exists, so only the kind, 2, can be the cause of the null.
    FileSpecification otherKind{2, {}, {}};
    path = PascalOf(Dos("NOTE.TXT"));
    std::copy(path.begin(), path.end(), otherKind.path);
    EXPECT_EQ(ReadTextFile(&otherKind, 100), nullptr);
    // The path exists this time but is a directory, which must also give null.
    std::filesystem::create_directories(Linux("FOLDER.TXT"));
    FileSpecification folder{kFileSpecificationByPath, {}, {}};
    path = PascalOf(Dos("FOLDER.TXT"));
    std::copy(path.begin(), path.end(), folder.path);
    EXPECT_EQ(ReadTextFile(&folder, 100), nullptr);
}

}  // namespace
