#pragma once

#include "platform/db/Field.h"

#include <span>

// Copies the value of one field into another as Target.SetAsString(Source.AsString()) does: the same value, or
// the same error raised. Where the two field classes allow, the value is worked out without writing and reading
// the text, which on a large table costs more than everything else the copy does. The way is chosen once, for a
// loop over many rows; each call copies the current record's value.
class TFieldTextCopy {
public:
    TFieldTextCopy(const TField& Source, TField& Target);

    void operator()() const;
    const TField& Source() const { return source_; }

    // What the copy of the current record's value would store in the target, worked out without writing it: Null,
    // or Value with the value in Data as the target's field class stores it. Target: only the target's own reading
    // of the text tells, and the copy must go through it.
    enum class TOutcome { Null, Value, Target };
    TOutcome ValueOf(TFieldData& Data) const;
    // The same for Source as the source field's value (a null pointer for null), for a pass that reads the source's
    // rows without making each current.
    TOutcome ValueOf(const TFieldData* Source, TFieldData& Data) const;
    // The same for a block of the source's values, with a value and an outcome for each: a pass over a million rows
    // works them out a block at a time.
    void ValuesOf(std::span<const TStoredValue> Sources, std::span<TFieldData> Data,
                  std::span<TOutcome> Outcomes) const;

private:
    enum class TWay { ThroughText, Whole, WholeToFloat, FloatToFloat, AnsiText };

    static TWay WayOf(const TField& Source, const TField& Target);
    void ThroughText() const;
    static TOutcome Whole(const TFieldData* Source, TFieldData& Data);
    static TOutcome WholeToFloat(const TFieldData* Source, TFieldData& Data);
    static TOutcome FloatToFloat(const TFieldData* Source, TFieldData& Data);
    static TOutcome FloatThroughText(const TFieldData* Source, TFieldData& Data);
    TOutcome AnsiText(const TFieldData* Source, TFieldData& Data) const;

    const TField& source_;
    TField& target_;
    TWay way_;
};
