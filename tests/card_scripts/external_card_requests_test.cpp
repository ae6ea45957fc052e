// tests/card_scripts/external_card_requests_test.cpp: the requests that
// external routines make of the current card's fields, the drawing port,
// the player's windows and the data of objects, on a real stack.
#include <gtest/gtest.h>

#include <string>

#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/ports/port.h"
#include "shell/windows/windows.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Card 2001: fields "F1" (ID 1) and "F2" (ID 2), button "A" (ID 4); its
// background: field "B3" (ID 3).
class ExternalCardRequests : public CardScripts {
protected:
    // The IDs differ from the places on purpose: "B3" has ID 3 but is the first background field,
    // so looking it up by number and by ID takes different values.
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "  object +TXT 3\n    name \"B3\"\n    text \"background text\"\n  end\n"
               "card 2001 background 1001\n"
               "  object +TXT 1\n    name \"F1\"\n    text \"card text\"\n  end\n"
               "  object +TXT 2\n    name \"F2\"\n    text \"second\"\n  end\n"
               "  object +BUT 4\n    name \"A\"\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVFLD_P.KBX"}; }
    void SetUp() override {
        CardScripts::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so it has to be
        // checked here before going on without a running player.
        if (HasFatalFailure()) return;
        std::string path = QRV_BINARY_DIR "/tests/externals/XFNLIB.XCM";
        // Only the slashes are turned here; the "C:" put in front below makes it a full path on
        // the drive that the fixture maps to the root.
        for (char& c : path) c = c == '/' ? '\\' : c;
        PascalString pascalPath;
        CToPascal(("C:" + path).c_str(), pascalPath);
        // The scripts call routines of this library, so it stays open until TearDown.
        module_ = OpenResourceLibrary(pascalPath, ".XCM");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Closed while the application is still running. It is null when SetUp stopped early.
        if (module_ != nullptr) CloseResourceFile(module_);
        CardScripts::TearDown();
    }
    HINSTANCE module_ = nullptr;
};

struct Row {
    const char* body;
    const char* answer;
};

TEST_F(ExternalCardRequests, FieldTextsAreFoundByNameNumberOrIdInTheirLayer) {
    // The first argument picks the way to look: 20 by name, 21 by number, 22 by ID. The second
    // picks the layer, 1 for the card and 0 for the background. So (21, 0, 1) and (22, 0, 3) both
    // reach "B3". Names match in either case, as "f2" shows. 256 has a low byte of 0 and therefore
    // means the background.
    const Row rows[] = {
        {"return fieldtext(20, 1, \"F1\")", "card text"},
        {"return fieldtext(20, 1, \"f2\")", "second"},
        {"return fieldtext(21, 1, 2)", "second"},
        {"return fieldtext(22, 1, 1)", "card text"},          // a card field by its ID
        {"return fieldtext(20, 0, \"B3\")", "background text"},
        {"return fieldtext(21, 0, 1)", "background text"},
        {"return fieldtext(22, 0, 3)", "background text"},
        {"return fieldtext(20, 1, \"B3\")", "none 1"},          // not on the card layer
        {"return fieldtext(22, 1, 3)", "none 1"},
        {"return fieldtext(21, 1, 9)", "none 1"},
        {"return fieldtext(20, 1, \"A\")", "none 1"},           // a button is no field
        {"return fieldtext(21, 256, 1)", "background text"},    // the layer is the low byte
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

TEST_F(ExternalCardRequests, FieldTextsAreReplacedWhole) {
    // The rows share one card and run in order. The third writes "under" into the background
    // field; the fourth looks for ID 3 on the card layer, finds none, answers 1 and leaves "under"
    // in place. The && joins with a space and the & without one, hence "0 new text" but "0[]".
    const Row rows[] = {
        {"return setfieldtext(23, 1, \"F1\", \"new text\") && card field \"F1\"", "0 new text"},
        {"return setfieldtext(24, 1, 2, \"\") & \"[\" & card field 2 & \"]\"", "0[]"},
        {"return setfieldtext(25, 0, 3, \"under\") && background field 1", "0 under"},
        {"return setfieldtext(25, 1, 3, \"x\") && background field 1", "1 under"},
        {"return setfieldtext(24, 1, 9, \"x\")", "1"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

TEST_F(ExternalCardRequests, EditRecordsAreAskedOfWordProcessingFieldsOnly) {
    // No shipped library adds such a field: the text fields are passed over.
    EXPECT_EQ(Run("return editrecords(1, \"F1\", 1, 1)"), "1 1 1 1 1 1 ");
    // The background layer gives the same answer, as "B3" is a text field too. The space at the
    // end belongs to the answer.
    EXPECT_EQ(Run("return editrecords(0, \"B3\", 1, 3)"), "1 1 1 1 1 1 ");
}

// A word-processing field class made here, under the text field's, and
// field "F2" moved into it for the test's length.
class WordProcessingField : public ExternalCardRequests {
protected:
    void SetUp() override {
        ExternalCardRequests::SetUp();
        if (HasFatalFailure()) return;
        ClassRecord* text = LookUpClass(FourCharCode("+TXT"));
        ASSERT_NE(text, nullptr);
        // The new class takes its sizes from the text class, so an object laid out as a text field
        // can be moved into it without changing its memory.
        ClassRecord* wordProcessing = CreateClass(FourCharCode("+WP "), FourCharCode("+TXT"), text->recordSize,
                                                  text->methodTableSize, text->instanceSize);
        ASSERT_NE(wordProcessing, nullptr);
        // Card-layer parts go by negative numbers, so -2 asks for the card's ID 2, field "F2".
        field_ = reinterpret_cast<ObjectHandle>(Send(Card(), msgGetPartByID, 0, -2));
        ASSERT_NE(field_, nullptr);
        // Only the class pointer changes. The field keeps its data, and its text is still there to
        // be read.
        HeaderOf(field_)->classRecord = wordProcessing;
    }
    void TearDown() override {
        // The field goes back to its own class before the player stops and the card is let go.
        // When SetUp ended early, field_ is still null and there is nothing to put back.
        if (field_ != nullptr) HeaderOf(field_)->classRecord = LookUpClass(FourCharCode("+TXT"));
        ExternalCardRequests::TearDown();
    }
    ObjectHandle field_ = nullptr;
};

TEST_F(WordProcessingField, ItsEditRecordIsCopiedOutAndItsTextTakenBack) {
    // A number counts only fields of the word-processing class: (102, 1) finds "F2" although "F1"
    // comes before it on the card. 101 and 103 look by name and by ID, and 104 to 106 write in the
    // same three ways. The writes build on each other, so each row reads back what it has just put
    // in.
    const Row rows[] = {
        {"return editrecordtext(1, 101, \"F2\")", "second"},
        {"return editrecordtext(1, 102, 1)", "second"},             // the first such field of the card
        {"return editrecordtext(1, 103, 2)", "second"},
        {"return editrecordtext(1, 101, \"F1\")", "none 1"},        // a plain text field
        {"return editrecordtext(0, 103, 2)", "none 1"},
        {"return seteditrecordtext(1, 104, \"F2\", \"taken back\") && card field \"F2\"", "0 taken back"},
        {"return seteditrecordtext(1, 106, 2, \"again\") && editrecordtext(1, 102, 1)", "0 again"},
        {"return seteditrecordtext(1, 105, 1, \"third\") && card field 2", "0 third"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
    // The write to number 1 above went to "F2", so the plain text field still has its first text.
    EXPECT_EQ(Run("return card field 1"), "card text");
}

TEST_F(ExternalCardRequests, ThePortAndTheWindowsAreThoseOfTheCaller) {
    GraphicsPort* port = CurrentPort();
    ASSERT_NE(port, nullptr);
    // Copied before the script runs, so the comparison is with the port as the caller had it.
    const CoordRect rect = port->portRect;
    EXPECT_EQ(Run("return portrect()"), std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                                            std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    ObjectHandle window = CurrentCardWindow();
    ASSERT_NE(window, nullptr);
    auto* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    ASSERT_NE(record, nullptr);
    const std::string card = std::to_string(reinterpret_cast<intptr_t>(WindowHandleOf(record)));
    const std::string frame = std::to_string(reinterpret_cast<intptr_t>(FrameWindowHandle()));
    const std::string handles = Run("return windowhandles()");
    // rfind with position 0 matches only at the start, so this asks whether the list begins with
    // the card window's handle. Handles are compared as decimal numbers.
    ASSERT_EQ(handles.rfind(card + " ", 0), 0u) << handles;
    // The two characters after the card's handle and its space would be "0 " if the device context
    // were null.
    EXPECT_NE(handles.substr(card.size() + 1, 2), "0 ") << handles;  // a device context
    // The list must end in the frame window, a space and the card window again, so the start of
    // that piece is counted back from the end by both lengths and one.
    EXPECT_EQ(handles.substr(handles.size() - frame.size() - card.size() - 1), frame + " " + card) << handles;
    EXPECT_EQ(Run("return windowhandles()"), handles);  // the same device context again
}

TEST_F(ExternalCardRequests, ObjectDataIsReadAndWrittenThroughTheObjectsStreams) {
    // The rows run in order on one card: field 1 goes from "abc" to "joined" to empty, while "F2",
    // which no row writes to, still reads "second". A reference with words left over, such as
    // "card field 1 junk", or with no number at all answers like a field that isn't there.
    const Row rows[] = {
        {"return objectdata(\"card field 1\")", "0 0"},            // text fields keep no stream
        {"return objectdata(\"card field 9\")", "none 1"},
        {"return objectdata(\"card field 1 junk\")", "none 1"},   // the reference takes the line
        {"return objectdata(\"card field\")", "none 1"},
        {"return setobjectdata(\"card field 1\", \"abc\", \"-\") && card field 1", "0 abc"},
        {"return setobjectdata(\"card field 1\", \"joined\", \"zz\") && card field 1", "0 joined"},
        {"return setobjectdata(\"card field 1\", \"-\", \"zz\") & \"[\" & card field 1 & \"]\"", "0[]"},
        {"return setobjectdata(\"card field 9\", \"abc\", \"-\")", "1"},
        {"return objectcontents(\"card field \" & quote & \"F2\" & quote)", "second 0"},
        {"return objectcontents(\"card field 9\")", "none 1"},
    };
    for (const Row& row : rows) EXPECT_EQ(Run(row.body), row.answer) << row.body;
}

}  // namespace
