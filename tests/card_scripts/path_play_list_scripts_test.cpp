// tests/card_scripts/path_play_list_scripts_test.cpp: scripts on a real
// stack give a path of the shipped library the buttons it moves, read them
// back, and play the path over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/libraries/host_services.h"
#include "core/selectors.h"
#include "plugins/timed/qrvpat_p/path_object.h"
#include "stack/parts.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Runs scripts that set, read and play the button list of a path, and checks both the returned
// text and the path's own fields. A test hands its statements to Run; Path and Ids then look at
// the instance data of the same part, so the text form and the stored form are held against each
// other. ReferenceOf supplies the expected text by asking a button for its own reference, which
// arrives as a Pascal string with its length in the first byte.
std::string ReferenceOf(ObjectHandle part) {
    PascalString text;
    text[0] = 0;
    Send(part, msgGetReferenceText, 1, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class PathPlayListScripts : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object +BUT 1\n    name \"A\"\n    rect 10 10 30 80\n  end\n"
               "  object +BUT 2\n    name \"B\"\n    rect 40 10 60 80\n  end\n"
               "  object PATH 3\n    rect 0 0 200 300\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVPAT_P.KBX"}; }

    static ObjectHandle Part(int32_t n) { return GetCardPart(Card(), n); }
    static qrvpat::PathFields& Path() {
        // The path's fields lie behind the host's share of the instance data, so the pointer skips
        // that size first. Part(3) must exist.
        return *reinterpret_cast<qrvpat::PathFields*>(static_cast<uint8_t*>(HandleData(Part(3))) +
                                                      kHostCardObjectInstancePartSize);
    }
    static std::vector<int16_t> Ids() {
        const qrvpat::PathFields& f = Path();
        // A zero handle stands for no list, and the count is then not looked at.
        if (f.playListIds == 0) return {};
        const auto* ids = reinterpret_cast<const int16_t*>(HandleData(reinterpret_cast<Handle>(f.playListIds)));
        return std::vector<int16_t>(ids, ids + f.playListCount);
    }
};

TEST_F(PathPlayListScripts, AScriptSetsTheButtonsAndReadsThemBack) {
    ASSERT_NE(Part(3), nullptr);
    const std::string both = ReferenceOf(Part(1)) + "\r" + ReferenceOf(Part(2));
    EXPECT_EQ(Run("set the playlist of path 1 to \"card button 1\" & return & \"card button \" & quote & \"B\" & quote\r"
                  "return the playlist of path 1"),
              both);
    // The list is stored as negated part ids: parts 1 and 2 become -1 and -2.
    EXPECT_EQ(Ids(), (std::vector<int16_t>{-1, -2}));
    // The line after the setting reads on where the script was.
    EXPECT_EQ(Run("set the playlist of path 1 to \"card button 2\"\rreturn the playlist of path 1 & \",\" & 6 * 7"),
              ReferenceOf(Part(2)) + ",42");
    // A second setting replaces the list and does not add to it.
    EXPECT_EQ(Ids(), std::vector<int16_t>{-2});
}

TEST_F(PathPlayListScripts, ALineNamingNoButtonKeepsTheList) {
    ASSERT_EQ(Run("set the playlist of path 1 to \"card button 1\""), "");
    const std::string answer = Run("set the playlist of path 1 to \"card button 2\" & return & \"card button 9\"\r"
                                   "return \"read on\"");
    // The first line names a real button, yet the list stays at -1: one bad line drops the whole
    // setting, without an error.
    EXPECT_EQ(Ids(), std::vector<int16_t>{-1});
    EXPECT_EQ(answer, "read on");
}

TEST_F(PathPlayListScripts, PlayingThePathMovesTheListedButtons) {
    // Button 2 comes first here, so list order and part order differ.
    ASSERT_EQ(Run("set the playlist of path 1 to \"card button 2\" & return & \"card button 1\"\rplay path 1"), "");
    qrvpat::PathFields& f = Path();
    EXPECT_EQ(f.playState, 1);
    ASSERT_EQ(f.animCount, 2);
    EXPECT_EQ(reinterpret_cast<ObjectHandle>(f.animObjects[0]), Part(2));
    EXPECT_EQ(reinterpret_cast<ObjectHandle>(f.animObjects[1]), Part(1));
    EXPECT_EQ(Run("stop path 1\rreturn the isplaying of path 1"), "false");
}

}  // namespace
