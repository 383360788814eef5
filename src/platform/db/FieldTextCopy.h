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

    // What the copy of the current record's value would store in the target, worked out without writing it: Null,
    // or Value with the value in Data as the target's field class stores it. Target: only the target's own reading
    // of the text tells, and the copy must go through it.
    enum class TOutcome { Null, Value, Target };
    TOutcome ValueOf(TFieldData& Data) const;

private:
    enum class TWay { ThroughText, Whole, WholeToFloat, FloatToFloat, AnsiText };

    static TWay WayOf(const TField& Source, const TField& Target);
    void ThroughText() const;
    TOutcome Whole(TFieldData& Data) const;
    TOutcome WholeToFloat(TFieldData& Data) const;
    TOutcome FloatToFloat(TFieldData& Data) const;
    TOutcome AnsiText(TFieldData& Data) const;

    const TField& source_;
    TField& target_;
    TWay way_;
};
