// shell/views/labels.h: labels. A label 'LBL ' is a view that shows one line of
// text, its owner's name, at the bottom of its rectangle in its own font,
// size, face, alignment and colours. It takes no clicks or keys; keys and
// menu commands meant for it go to its owner. An owner with several labels
// places each: it answers msgGetLabelRect(index, out rectangle) with the
// rectangle where that label belongs, and the label moves there whenever
// its changes are committed. 'Lbl ' derives from 'LBL ' and adds nothing.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/views/views.h"

constexpr uint32_t kLabelClassCode = FourCharCode("LBL ");
constexpr uint32_t kPluginLabelClassCode = FourCharCode("Lbl ");

// Styles: 0 and kLabelNarrowStyle draw over what lies below; any other
// fills the text line with the back colour first. kLabelNarrowStyle also
// narrows the line: by 2 on each side when the owner's owner has style 1,
// else by 1.
constexpr int16_t kLabelOverStyle = 0;
constexpr int16_t kLabelFilledStyle = 2;
constexpr int16_t kLabelNarrowStyle = 4;
// Justifications; any other value is left.
constexpr int16_t kLabelRight = -1;
constexpr int16_t kLabelCentred = 1;
// What msgGetTextStyleRecord always answers as its mask: font, face, size
// and alignment.
constexpr int16_t kLabelTextStyleMask = 39;

struct LabelObject {
    RectViewObject view;
    uint8_t changed;     // 1 once a setter changed a value
    uint8_t visible;     // only a visible label draws and contains points
    int16_t labelIndex;  // which of its owner's labels; -1 none
    int16_t style;
    int16_t fontNumber;
    int16_t fontSize;    // points
    int16_t fontFace;    // style bits
    int16_t justify;
    int16_t foreColor;   // colour indexes of SetColorIndexes
    int16_t backColor;
};

inline LabelObject* LabelOf(ObjectHandle object) { return static_cast<LabelObject*>(HandleData(object)); }

// Makes 'LBL ' under 'REVH' with its handlers, then 'Lbl ' under it; answers
// 'LBL ', null when a class cannot be made.
ClassRecord* RegisterLabelClasses();
