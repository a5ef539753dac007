#pragma once

#include <QByteArrayView>
#include <QChar>

// The control words the RTF reader knows: one sorted table, searched without regard to case.
namespace rtfkeywords {

enum class Action : quint8 {
    Symbol,    // the word stands for one character
    Property,  // sets one style property: the parameter, or the record's value without one
    Par,
    Sect,
    Sectd,
    Pard,
    Plain,
    ParagraphStyle,
    CharStyle,
    DropStyle,
    BasedOn,
    FontTable,
    Font,
    FontFamily,
    FontCharSet,
    FontPitch,
    FontCodePage,
    DefaultFont,
    AnsiCodePage,
    ColorTable,
    Red,
    Green,
    Blue,
    ForeColor,
    BackColor,
    FontSize,
    Underline,
    NoSuperSub,
    LineSpacing,
    LineMultiple,
    TabStop,
    TabKind,
    TabLeader,
    IgnoredText,
    SkipGroup,
    StyleSheet,
    PaperWidth,
    PaperHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    Gutter,
    MarginMirror,
    Landscape,
    TitlePage,
    PaperSize,
    InTable,
    RowDefinition,
    RowGap,
    RowLeft,
    RowHeight,
    RowHeader,
    RowKeep,
    RowAlign,
    RowBorder,
    CellBorder,
    ParagraphBorder,  // the value: side 0 ... 3 (left, top, right, bottom), 4 between, 5 all
    BorderStyle,
    BorderShadow,
    BorderWidth,
    BorderColor,
    BorderSpace,
    CellRight,
    CellMerge,          // the value says which (CellMergeKind)
    CellShading,        // the value says which (CellShadingPart)
    CellPadding,        // the value is the side
    CellPaddingUnit,    // the value is the side
    RowPadding,         // the value is the side
    RowPaddingUnit,     // the value is the side
    CellVerticalAlign,  // the value is the alignment
    Cell,
    Row,
    FieldResult,
    TableDepth,        // \itapN
    Field,             // \field: a field group starts
    FieldInstruction,  // \fldinst
    NextStyle,         // \snext
    HeaderFooter,      // the value is the TMvHeaderFooterKind
    HeaderY,
    FooterY,
    SectionBreak,  // the value: 1 continuous (\sbknone), 0 a new page
    UnicodeSkip,
    Unicode,
    Binary,
    Object,
    ObjectClass,
    ObjectText,
    ObjectProps,
    Picture,       // \pict
    ShapePicture,  // \*\shppict: its \pict is read, the \nonshppict beside it skipped
    Shape,             // \shp: a drawing object (a floating picture, a text box) starts
    ShapeInstruction,  // \*\shpinst: its properties; the picture among them is read
    ShapeResult,       // \shprslt: what readers without shapes show instead
    ShapePropertyName, // \sn: the name of the property whose value (\sv) follows
    PicturePart,   // a word inside \pict; the value says which
    ListTable,
    ListOverrideTable,
    ListOverride,        // \ls: the paragraph's list
    ListLevel,           // \ilvl
    ListText,            // the text a writer gave for the paragraph's number
    ParagraphNumbering,  // \pn
    ListPart,            // a word of the list table or of \pn; the value says which
    FootnoteMark,        // \chftn
    Footnote,
    Ignored,
};

// The words of the list table and of \pn (the value of ListPart).
enum ListPart {
    lpList,
    lpListId,
    lpLevel,
    lpLevelFormat,
    lpLevelStart,
    lpLevelText,
    lpOverride,
    lpNumberBody,
    lpNumberBullet,
    lpNumberFormat,
    lpNumberStart,
    lpTextAfter,
    lpTextBefore
};

// The words inside \pict (the value of PicturePart).
enum PicturePart {
    ppPng,
    ppJpeg,
    ppOtherBlip,  // a metafile or a device bitmap: not read
    ppGoalWidth,
    ppGoalHeight,
    ppScaleX,
    ppScaleY
};
// The merge words of a cell definition.
enum CellMergeKind { cmFirst, cmContinue, cmVerticalFirst, cmVerticalContinue };
// The shading words of a cell definition.
enum CellShadingPart { csBackColor, csForeColor, csPercent };

struct Keyword {
    const char* word;
    Action action;
    int property = -1;  // the style property of Property
    int value = 0;      // the value without a parameter, a side, a tab kind ...
    char16_t symbol = 0;
};

// The record of a word (without the backslash), or none.
const Keyword* Find(QByteArrayView word);

}  // namespace rtfkeywords
