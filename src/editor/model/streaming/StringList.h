#pragma once

#include <QStringList>

#include "editor/model/streaming/Streamable.h"

// A list of text lines that streams as one defined property, "Strings": a list of string
// values. As a published property of an object it appears as "Name.Strings".
class TMvStringList : public TMvStreamable {
    TMV_CLASS(TMvStringList)
public:
    QStringList Lines;

    void DefineProperties(TMvFiler& filer) override;
};
