#pragma once

#include "platform/db/DataSet.h"
#include "platform/uni/QueryResult.h"

// A read-only dataset over a result that something else holds, with the fields a query makes of that result: a
// result can be read as its query will show it on the thread that read it, before the query takes it.
class TQueryResultView : public TDataSet {
public:
    TQueryResultView(std::string Name, const TQueryResult& Result);

    int RecordCount() const override;
    void StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const override;

protected:
    bool GetRecordData(int Index, const TField& Field, TFieldData& Data) const override;

private:
    const TQueryResult& result_;
};
