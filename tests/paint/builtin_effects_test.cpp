// tests/paint/builtin_effects_test.cpp: the built-in effects called step by
// step on worlds: the new picture in a source world, the old one (red) in a
// target world that the steps draw into; their timings at the default
// 1.5 s, and the pixels they have copied part way through.
#include <string>

#include "tests/paint/effects_fixture.h"

namespace effects_test {
namespace {

std::string Repeat(char color, int count) { return std::string(static_cast<size_t>(count), color); }

class BuiltInEffects : public EffectsTest {
protected:
    // The pixels of area in the target after steps at each elapsed time.
    std::string After(EffectHandler handler, int32_t parameter, int32_t durationMs, CoordRect area,
                      const PictureFunction& picture, const std::vector<int32_t>& elapsedMs,
                      std::vector<intptr_t>* answers = nullptr) {
        Handle source = MakeWorld(area, picture);
        Handle target = MakeWorld(area, Solid('r'));
        std::vector<intptr_t> stepAnswers = Steps(handler, parameter, durationMs, area, source, target, elapsedMs);
        if (answers != nullptr) *answers = stepAnswers;
        return WorldPicture(target, area);
    }
    // One character a line of a tall or wide strip: its first pixel.
    static std::string Lines(const std::string& picture, bool isRows) {
        std::string lines;
        size_t start = 0;
        while (start < picture.size()) {
            const size_t end = picture.find('\n', start);
            if (isRows) {
                lines += picture[start];
            } else if (lines.empty()) {
                lines = picture.substr(start, end - start);
            }
            start = end + 1;
        }
        return lines;
    }
};

TEST_F(BuiltInEffects, AtTheDefaultDurationEachFinishesWhenItsArithmeticSays) {
    struct Row {
        const char* name;
        EffectHandler handler;
        int32_t parameter;
        CoordRect area;
        int32_t finishedMs;
    };
    const Row rows[] = {
        {"dissolve: 17 units of 88 ms", DissolveEffect, 0, {0, 0, 8, 8}, 1496},
        {"blinds: 21 lines of 75 ms", BlindsEffect, 0, {0, 0, 100, 2}, 1575},
        {"wipe left: 17 columns every 50 ms", WipeEffect, kDirectionLeft, {0, 0, 2, 512}, 1550},
        {"iris open: 2 pixels every 15 ms", IrisEffect, kDirectionOpen, {0, 0, 342, 512}, 1920},
        {"iris close", IrisEffect, kDirectionClose, {0, 0, 342, 512}, 1290},
        {"scroll up over 10 rows", ScrollEffect, kDirectionUp, {0, 0, 10, 2}, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<intptr_t> answers;
        After(row.handler, row.parameter, kDefaultEffectDurationMs, row.area, Solid('#'),
              {row.finishedMs - 1, row.finishedMs}, &answers);
        EXPECT_EQ(answers, (std::vector<intptr_t>{0, 1}));
    }
}

TEST_F(BuiltInEffects, TheDissolveCopiesThroughTheDitherPatternOfEachUnit) {
    const CoordRect area{0, 0, 8, 8};
    // At 1.5 s a unit is 88 ms: the first copies nothing.
    EXPECT_EQ(After(DissolveEffect, 0, 1500, area, Solid('#'), {87}).find('#'), std::string::npos);
    // At 1.7 s a unit is 100 ms; the second and third units add their pixels.
    EXPECT_EQ(After(DissolveEffect, 0, 1700, area, Solid('#'), {150}),
              "#rrr#rrr\n"
              "rrrrrrrr\n"
              "rrrrrrrr\n"
              "rrrrrrrr\n"
              "#rrr#rrr\n"
              "rrrrrrrr\n"
              "rrrrrrrr\n"
              "rrrrrrrr\n");
    EXPECT_EQ(After(DissolveEffect, 0, 1700, area, Solid('#'), {250}),
              "#rrr#rrr\n"
              "rrrrrrrr\n"
              "rr#rrr#r\n"
              "rrrrrrrr\n"
              "#rrr#rrr\n"
              "rrrrrrrr\n"
              "rr#rrr#r\n"
              "rrrrrrrr\n");
    // The sixteenth unit copies through the full pattern, yet goes on.
    std::vector<intptr_t> answers;
    const std::string full = After(DissolveEffect, 0, 1500, area, Solid('#'), {16 * 88}, &answers);
    EXPECT_EQ(full.find('r'), std::string::npos);
    EXPECT_EQ(answers, (std::vector<intptr_t>{0}));
}

TEST_F(BuiltInEffects, TheIrisOpensASquareFromTheCentreOrClosesBandsFromTheEdges) {
    // 150 ms over 10 x 10: a unit of 10 ms, a growth of 1 pixel every 15 ms.
    const CoordRect area{0, 0, 10, 10};
    const std::string square = Repeat('r', 10) + "\n" + Repeat('r', 10) + "\n" + Repeat('r', 10) + "\n" +
                               "rrr####rrr\n" "rrr####rrr\n" "rrr####rrr\n" "rrr####rrr\n" +
                               Repeat('r', 10) + "\n" + Repeat('r', 10) + "\n" + Repeat('r', 10) + "\n";
    EXPECT_EQ(After(IrisEffect, kDirectionOpen, 150, area, Solid('#'), {30}), square);
    const std::string bands = Repeat('#', 10) + "\n" + Repeat('#', 10) + "\n" +
                              "##rrrrrr##\n" "##rrrrrr##\n" "##rrrrrr##\n" "##rrrrrr##\n" "##rrrrrr##\n"
                              "##rrrrrr##\n" +
                              Repeat('#', 10) + "\n" + Repeat('#', 10) + "\n";
    EXPECT_EQ(After(IrisEffect, kDirectionClose, 150, area, Solid('#'), {30}), bands);
    EXPECT_EQ(After(IrisEffect, kDirectionNone, 150, area, Solid('#'), {30}), bands);
    std::vector<intptr_t> answers;
    After(IrisEffect, kDirectionNone, 150, area, Solid('#'), {74, 75}, &answers);
    EXPECT_EQ(answers, (std::vector<intptr_t>{0, 1}));
}

TEST_F(BuiltInEffects, TheWipeRevealsFromItsStartingEdge) {
    // 300 ms over 6 x 4: 1 pixel every 50 ms either way, though the height
    // is less than the 6 units.
    struct Row { const char* name; int32_t parameter; const char* picture; };
    const Row rows[] = {
        {"down", kDirectionDown, "######\n######\nrrrrrr\nrrrrrr\n"},
        {"up", kDirectionUp, "rrrrrr\nrrrrrr\n######\n######\n"},
        {"right", kDirectionRight, "##rrrr\n##rrrr\n##rrrr\n##rrrr\n"},
        {"left", kDirectionLeft, "rrrr##\nrrrr##\nrrrr##\nrrrr##\n"},
        {"none, as left", kDirectionNone, "rrrr##\nrrrr##\nrrrr##\nrrrr##\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(After(WipeEffect, row.parameter, 300, CoordRect{0, 0, 4, 6}, Solid('#'), {100}), row.picture);
    }
    std::vector<intptr_t> answers;
    After(WipeEffect, kDirectionDown, 300, CoordRect{0, 0, 4, 6}, Solid('#'), {199, 200}, &answers);
    EXPECT_EQ(answers, (std::vector<intptr_t>{0, 1}));
}

TEST_F(BuiltInEffects, TheScrollSlidesTheNewPictureInFromItsStartingEdge) {
    const PictureFunction diagonal = FromRows({"#...", ".#..", "..#.", "...#"});
    struct Row { const char* name; int32_t parameter; const char* picture; };
    const Row rows[] = {
        {"down", kDirectionDown, "..#.\n...#\nrrrr\nrrrr\n"},
        {"up", kDirectionUp, "rrrr\nrrrr\n#...\n.#..\n"},
        {"right", kDirectionRight, "..rr\n..rr\n#.rr\n.#rr\n"},
        {"left", kDirectionLeft, "rr#.\nrr.#\nrr..\nrr..\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(After(ScrollEffect, row.parameter, 300, CoordRect{0, 0, 4, 4}, diagonal, {100}), row.picture);
    }
}

TEST_F(BuiltInEffects, BlindsFillSlatsOfTwentyPixelsAndStopAtTheAreasEdge) {
    // 2 s: a line every 100 ms; at 250 ms three lines of each slat.
    struct Row { const char* name; int32_t parameter; CoordRect area; std::string lines; };
    const std::string downward = Repeat('#', 3) + Repeat('r', 17) + Repeat('#', 3) + Repeat('r', 17) + Repeat('#', 3) + Repeat('r', 2);
    const std::string upward = Repeat('r', 17) + Repeat('#', 3) + Repeat('r', 17) + Repeat('#', 3) + Repeat('r', 5);
    const Row rows[] = {
        {"down", kDirectionDown, {0, 0, 45, 2}, downward},
        {"none, as down", kDirectionNone, {0, 0, 45, 2}, downward},
        {"up", kDirectionUp, {0, 0, 45, 2}, upward},
        {"right", kDirectionRight, {0, 0, 2, 45}, downward},
        {"left", kDirectionLeft, {0, 0, 2, 45}, upward},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool isRows = row.area.bottom > row.area.right;
        EXPECT_EQ(Lines(After(BlindsEffect, row.parameter, 2000, row.area, Solid('#'), {250}), isRows), row.lines);
    }
    // Six slats over exactly 100 rows: the sixth lies past the bottom edge.
    Handle source = MakeWorld(CoordRect{0, 0, 110, 2}, Solid('#'));
    Handle target = MakeWorld(CoordRect{0, 0, 110, 2}, Solid('r'));
    Steps(BlindsEffect, kDirectionDown, 1500, CoordRect{0, 0, 100, 2}, source, target, {1575});
    EXPECT_EQ(Lines(WorldPicture(target, CoordRect{0, 0, 110, 2}), true), Repeat('#', 100) + Repeat('r', 10));
}

TEST_F(BuiltInEffects, ZipDrawsEverythingInItsFirstStep) {
    std::vector<intptr_t> answers;
    const std::string picture = After(ZipEffect, kDirectionDown, 1500, CoordRect{0, 0, 3, 5}, Solid('#'), {0}, &answers);
    EXPECT_EQ(picture, "#####\n#####\n#####\n");
    EXPECT_EQ(answers, (std::vector<intptr_t>{1}));
}

}  // namespace
}  // namespace effects_test
