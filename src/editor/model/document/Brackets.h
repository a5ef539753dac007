#pragma once

#include "editor/model/document/TextStorage.h"

// Scoped update and change brackets: the closing call runs however the scope is left, so the
// document's locks stay balanced when an operation fails half-way.
class TMvUpdateBracket {
public:
    explicit TMvUpdateBracket(TMvTextStorage& document, bool suppressRecording = false)
        : FDocument(document) {
        FDocument.BeginUpdate(suppressRecording);
    }
    ~TMvUpdateBracket() { FDocument.EndUpdate(); }
    TMvUpdateBracket(const TMvUpdateBracket&) = delete;
    TMvUpdateBracket& operator=(const TMvUpdateBracket&) = delete;

private:
    TMvTextStorage& FDocument;
};

// The object-update lock for a scope: changes made meanwhile count as no modification.
class TMvObjectUpdateBracket {
public:
    explicit TMvObjectUpdateBracket(TMvTextStorage& document) : FDocument(document) {
        FDocument.BeginObjectUpdate();
    }
    ~TMvObjectUpdateBracket() { FDocument.EndObjectUpdate(); }
    TMvObjectUpdateBracket(const TMvObjectUpdateBracket&) = delete;
    TMvObjectUpdateBracket& operator=(const TMvObjectUpdateBracket&) = delete;

private:
    TMvTextStorage& FDocument;
};

// A change bracket that records, when it closes, the range set by Record (none: the whole
// text) with its flags.
class TMvChangeBracket {
public:
    TMvChangeBracket(TMvTextStorage& document, quint8 flags) : FDocument(document), FFlags(flags) {
        FDocument.BeginChange();
    }
    ~TMvChangeBracket() {
        try {
            FDocument.EndChange(FFlags, FFirst, FStart, FLast, FEnd);
        } catch (const EError&) {
            // Only an unbalanced bracket raises, and this one was opened by the constructor.
        }
    }
    TMvChangeBracket(const TMvChangeBracket&) = delete;
    TMvChangeBracket& operator=(const TMvChangeBracket&) = delete;

    void Record(TMvParagraph* first, int start, TMvParagraph* last, int end) {
        FFirst = first, FStart = start, FLast = last, FEnd = end;
    }

private:
    TMvTextStorage& FDocument;
    quint8 FFlags;
    TMvParagraph* FFirst = nullptr;
    int FStart = 0;
    TMvParagraph* FLast = nullptr;
    int FEnd = 0;
};
