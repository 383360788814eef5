#pragma once

#include "platform/db/Field.h"

// Copies the value of one field into another as Target.SetAsString(Source.AsString()) does: the same value, or
// the same error raised. Where the two field classes allow, the value is worked out without writing and reading
// the text, which on a large table costs more than everything else the copy does. The way is chosen once, for a
// loop over many rows; each call copies the current record's value.
class TFieldTextCopy {
public:
    TFieldTextCopy(const TField& Source, TField& Target);

    void operator()() const;

private:
    enum class TWay { ThroughText, Whole, WholeToFloat, FloatToFloat, AnsiText };

    static TWay WayOf(const TField& Source, const TField& Target);
    void ThroughText() const;
    void Whole() const;
    void WholeToFloat() const;
    void FloatToFloat() const;
    void AnsiText() const;

    const TField& source_;
    TField& target_;
    TWay way_;
};
