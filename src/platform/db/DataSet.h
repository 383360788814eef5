#pragma once

#include "platform/db/Field.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The value of one calculated field of the active record.
struct TCalcSlot {
    bool Null = true;
    int64_t Integer = 0;
    double Float = 0;
    std::string Text;
};

enum class TDataSetState { dsInactive, dsBrowse, dsInsert, dsCalcFields };

// What a bound control is told about a change of its dataset.
enum class TDataEvent {
    deDataSetChange, // rows came, went or were replaced: show the whole table again
    deDataSetScroll, // the current row moved
    deRecordChange,  // a field of the current row changed
    deUpdateState,   // the dataset's state changed (browse, insert)
};

class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual void DataEvent(TDataEvent Event) = 0;
};

// A table of rows read through fields, with a current row. The fields are defined once, before the
// dataset opens; calculated fields hold values of the active record only and are worked out by
// OnCalcFields whenever a record is loaded for reading or display.
class TDataSet {
public:
    explicit TDataSet(std::string Name);
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;
    virtual ~TDataSet();

    const std::string& Name() const { return name_; }

    template <class FieldClass, class... Args> FieldClass* AddField(Args&&... args) {
        auto field = std::make_unique<FieldClass>(*this, std::forward<Args>(args)...);
        auto* raw = field.get();
        AdoptField(std::move(field));
        return raw;
    }
    const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
    TField* FindField(std::string_view FieldName) const;
    TField* FieldByName(std::string_view FieldName) const;
    int FieldIndex(const TField& Field) const { return Field.index_; }

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }

    void First();
    void Next();
    bool Eof() const { return eof_; }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const { return current_ + 1; }
    virtual int RecordCount() const = 0;
    // Makes row RecNo (1-based, clamped to the rows present) the current row, as a control does when the
    // user moves in it.
    void SetRecNo(int RecNo);
    // Removes the current row; only tables that hold their own rows allow it.
    virtual void Delete();
    // The value of a stored Field in the row at Index (1 less than its RecNo), read without making the row current:
    // false for null. A pass over every row of a large result reads it so, without moving the cursor row by row.
    virtual bool StoredValue(int Index, const TField& Field, TFieldData& Data) const;
    // The values of a stored Field in the rows from First on, one per element of Values, read the same way: a pass
    // over a million rows reads them a block at a time.
    virtual void StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const;

    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void AddDataLink(TDataLink& Link);
    void RemoveDataLink(TDataLink& Link);

    bool AutoCalcFields = true;
    std::function<void(TDataSet&)> OnCalcFields;

    // Lets a control read the record RecNo without moving the current row: until the scope ends the
    // fields read from it, with its calculated fields worked out.
    class TDisplayScope {
    public:
        TDisplayScope(TDataSet& DataSet, int RecNo);
        TDisplayScope(const TDisplayScope&) = delete;
        TDisplayScope& operator=(const TDisplayScope&) = delete;
        ~TDisplayScope();

    private:
        TDataSet& dataSet_;
        int savedDisplay_;
        std::vector<TCalcSlot> savedCalc_;
        bool savedStale_;
    };

protected:
    // Reading and writing the records of the concrete dataset.
    virtual bool GetRecordData(int Index, const TField& Field, TFieldData& Data) const = 0;
    virtual bool GetPendingData(const TField& Field, TFieldData& Data) const;
    virtual void SetPendingData(const TField& Field, const TFieldData* Data);
    // Called before the cursor moves: a dataset with a pending row settles it here.
    virtual void CheckBrowseMode() {}

    // Only while the dataset is closed: a query makes its fields anew from each result's columns.
    void ClearFields();
    void CheckActive() const;
    // Raises unless Field is a stored field of this dataset and the Count rows from First on are there.
    void CheckStoredRange(int First, size_t Count, const TField& Field) const;
    [[noreturn]] void DatabaseError(const std::string& Message) const;
    void SetState(TDataSetState State) { state_ = State; }
    void SetCurrent(int Index, bool Eof);
    int CurrentIndex() const { return current_; }
    bool HasCalcFields() const { return calcCount_ > 0; }
    void ClearCalcFields();
    // The active record changed: its calculated fields are worked out again when next read. The handler is a
    // cheap function of the stored fields, so working it out once per read instead of once per assignment
    // gives the same values.
    void InvalidateCalcFields() { calcStale_ = calcCount_ > 0; }
    void DataEvent(TDataEvent Event);

private:
    friend class TField;
    bool ReadField(const TField& Field, TFieldData& Data) const;
    void CalculateFields();
    void WriteField(const TField& Field, const TFieldData* Data);
    void AdoptField(std::unique_ptr<TField> Field);

    std::string name_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<int> calcSlot_; // per field: its calculated slot, or -1
    int calcCount_ = 0;
    std::vector<TCalcSlot> calc_;
    bool calcStale_ = false;
    TDataSetState state_ = TDataSetState::dsInactive;
    TDataSetState calcFrom_ = TDataSetState::dsInactive;
    int current_ = -1;
    bool eof_ = true;
    int display_ = -1;
    int disableCount_ = 0;
    std::vector<TDataLink*> links_;
};
