#pragma once

#include "platform/db/DataSet.h"

// Binds data-aware controls to a dataset: the controls register here and are told of the dataset's
// changes, except while its controls are disabled.
class TDataSource : public TDataLink {
public:
    TDataSource() = default;
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* DataSet);
    void AddLink(TDataLink& Link);
    void RemoveLink(TDataLink& Link);
    void DataEvent(TDataEvent Event) override;

private:
    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};
