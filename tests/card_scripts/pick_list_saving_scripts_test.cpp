// tests/card_scripts/pick_list_saving_scripts_test.cpp: a pick list on a
// real stack, made by the stack builder through the shipped library, opens
// in the player with its settings, and its cells, row hilites and text
// settings come back when a saved copy of the stack is opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "host/cell_table.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Fills and marks a pick list in memory, has a script save a copy of the stack and go to it, and
// compares the list found there with the first one. Cells pass through the table the list hands
// out on msgGetCellTable, hilites and settings through its fields. List looks at the card open at
// the time, so a call after the go gives the copy's object. Fields written directly are followed
// by msgSetDataChanged before the save.
class PickListSaving : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object >LST 1\n    name \"L\"\n    rect 10 10 150 200\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVLST_P.KBX"}; }

    static ObjectHandle List() {
        ObjectHandle part = GetCardPart(Card(), 1);
        // The class is checked because callers read the part's data as pick list fields; a part of
        // another class gives null.
        return part != nullptr && IsKindOf(part, qrvlst::kPickListClassCode) ? part : nullptr;
    }
    static CellTable* TableOf(ObjectHandle list) {
        return reinterpret_cast<CellTable*>(Send(list, qrvlst::msgGetCellTable));
    }
    static std::string Cells(ObjectHandle list) {
        // The handle starts empty and is filled by the table, so its size is read after the call.
        // The text is copied into the string before the handle is freed.
        Handle text = AllocateHandle(0);
        CellGetAllText(TableOf(list), text);
        std::string cells(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return cells;
    }
};

TEST_F(PickListSaving, ASavedCopyOfTheStackKeepsTheListsCellsHilitesAndSettings) {
    ObjectHandle list = List();
    ASSERT_NE(list, nullptr);
    const auto* fields = qrvlst::FieldsOf(reinterpret_cast<intptr_t>(list));
    EXPECT_EQ(fields->rowLimit, 2048);
    EXPECT_EQ(fields->scrollVertical, 1);
    EXPECT_EQ(fields->rowDelimiter, 13);
    EXPECT_EQ(CellCountRows(TableOf(list)), 0);

    // Tabs part the columns and returns the rows, which makes three rows of two columns.
    const std::string cells = "north\teast\rsouth\twest\rup\tdown";
    // The handle holds just the characters, with no ending zero; its size is the length of the
    // text.
    Handle text = AllocateHandle(static_cast<int32_t>(cells.size()));
    std::memcpy(HandleData(text), cells.data(), cells.size());
    ASSERT_GE(CellPutAllText(TableOf(list), text), 0);
    FreeHandle(text);
    uint8_t deselect = 0;
    // The cells went straight into the table, so the list is told that its rows changed. The check
    // below then expects one hilite flag for each of the three rows.
    Send(list, msgNotifyDependents, qrvlst::kNotifyRowsChanged, &deselect);
    qrvlst::PickListFields* changed = qrvlst::FieldsOf(reinterpret_cast<intptr_t>(list));
    ASSERT_EQ(changed->rowHiliteCount, 3);
    // The flags count from 0, so this is the third row.
    changed->rowHilites[2] = 1;
    changed->showColumnLabels = 1;
    changed->textSettings->textSize = 18;
    Send(list, msgSetDataChanged, 1);
    // Taken before the go, because List then finds the copy.
    const std::string before = Cells(list);

    EXPECT_EQ(Run("save a copy as \"Q:\\COPY.STA\"\rreturn the result"), "");
    EXPECT_EQ(Run("go stack \"Q:\\COPY.STA\"\rreturn the result"), "");
    ObjectHandle copy = List();
    ASSERT_NE(copy, nullptr);
    // Another handle shows that the checks below read the opened copy and not the list changed
    // above.
    ASSERT_NE(copy, list);
    EXPECT_EQ(CellCountRows(TableOf(copy)), 3);
    EXPECT_EQ(CellCountColumns(TableOf(copy)), 2);
    EXPECT_EQ(Cells(copy), before);
    const qrvlst::PickListFields* read = qrvlst::FieldsOf(reinterpret_cast<intptr_t>(copy));
    ASSERT_EQ(read->rowHiliteCount, 3);
    // An unhilited row is checked too, so flags that were all set would not pass.
    EXPECT_EQ(read->rowHilites[0], 0);
    EXPECT_EQ(read->rowHilites[2], 1);
    EXPECT_EQ(read->showColumnLabels, 1);
    EXPECT_EQ(read->textSettings->textSize, 18);
}

// The hilites a stack was saved with are a selection the hilite command
// replaces.
TEST_F(PickListSaving, HilitesReadFromTheStackGiveWayToTheHiliteCommand) {
    ObjectHandle list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Run("put \"a\" & return & \"b\" & return & \"c\" & return & \"d\" into picklist 1"), "");
    qrvlst::PickListFields* fields = qrvlst::FieldsOf(reinterpret_cast<intptr_t>(list));
    ASSERT_EQ(fields->rowHiliteCount, 4);
    fields->rowHilites[1] = 1;
    fields->rowHilites[3] = 1;
    Send(list, msgSetDataChanged, 1);
    EXPECT_EQ(Run("save a copy as \"Q:\\HILITES.STA\"\rreturn the result"), "");
    EXPECT_EQ(Run("go stack \"Q:\\HILITES.STA\"\rreturn the result"), "");
    ASSERT_NE(List(), list);
    // Flags 1 and 3 count from 0 and the function counts from 1, hence rows 2 and 4.
    EXPECT_EQ(Run("return hilitedrows(picklist 1)"), "2,4");
    // Row 4 came hilited from the file and is gone from the answer: the command replaces the saved
    // rows and does not add to them.
    EXPECT_EQ(Run("hilite row 1 to 3 of picklist 1\rreturn hilitedrows(picklist 1)"), "1,2,3");
}

}  // namespace
