#pragma once

// Small helpers of the editing tests: building documents from lines and reading them back.

#include <QStringList>
#include <functional>
#include <string>

#include "editor/model/document/TextStorage.h"

namespace editing {

inline TMvTextParagraph* Text(const TMvTextStorage& document, int i) {
    return dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i));
}

// The main text, one paragraph a line; a table shows as "[table]".
inline QString Lines(const TMvTextStorage& document) {
    QStringList lines;
    for (int i = 0; i < document.MainCount(); ++i) {
        const TMvParagraph* p = document.Paragraphs(i);
        lines << (p->IsTable() ? QStringLiteral("[table]")
                               : p->GetText(0, p->ParagraphMarkOffset()));
    }
    return lines.join(u'|');
}

// A document whose paragraphs are the lines given with "|" between them.
inline void Fill(TMvTextStorage& document, const QString& lines) {
    QString text = lines;
    text.replace(u'|', QStringLiteral("\r\n"));
    document.InsertText(TMvPosition(document.Paragraphs(0), 0), text);
}

inline std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const EError& e) {
        return e.Message().toStdString();
    }
    return {};
}

// Every pair of objects in list order: a container before its contents, others by start.
inline bool ObjectListSorted(const TMvTextStorage& document) {
    for (int i = 1; i < document.ObjectCount(); ++i) {
        if (document.Objects(i - 1)->Compare(*document.Objects(i)) > 0) {
            return false;
        }
    }
    return true;
}

// An object of the tests: it may be atomic (refusing children), allow paragraph breaks, have
// several parts, and it counts what it is told.
class TTestObject : public TMvTextObject {
public:
    bool atomic = false;
    bool breaks = false;
    int parts = 1;
    int added = 0;
    int attached = 0;
    int refreshed = 0;
    bool editable = true;
    int drawnOffset = -1;  // the offset of a character the object draws itself, as a button
    std::function<void(TTestObject&)> refresh;
    std::function<void(QString&)> typed;

    TTestObject() = default;
    explicit TTestObject(int partCount) : parts(partCount) {}
    int InitialPartCount() const override { return parts; }
    bool IsAtomic() const override { return atomic; }
    bool AllowParagraphBreak(const TMvParagraph&, int) const override { return breaks; }
    bool IsEditableAt(const TMvParagraph&, int) const override { return editable; }
    int GetHitFlags(const TMvPosition& position) const override {
        return position.Offset() == drawnOffset ? hfDrawsChar | hfMeasuresChar : hfStylesText;
    }
    void ChildAdded(TMvTextObject&) override { ++added; }
    void ChildAttached(TMvTextObject&) override { ++attached; }
    void FilterTypedText(const TMvPosition&, QString& text) override {
        if (typed) {
            typed(text);
        }
    }

protected:
    void DoUpdateContent() override {
        ++refreshed;
        if (refresh) {
            refresh(*this);
        }
    }
};

inline TMvTextObject* PlaceAround(TMvTextStorage& document, int paragraph, int from, int to,
                                  std::unique_ptr<TMvTextObject> object = nullptr) {
    if (!object) {
        object = std::make_unique<TTestObject>();
    }
    return document.InsertObjectAround(std::move(object),
                                       TMvPosition(document.Paragraphs(paragraph), from),
                                       TMvPosition(document.Paragraphs(paragraph), to));
}

}  // namespace editing
