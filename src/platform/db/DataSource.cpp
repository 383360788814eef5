/*
 * Passes the events of its dataset on to the links registered here, which stay registered when
 * another dataset is set.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* DataSet) {
    if (dataSet_) dataSet_->RemoveDataLink(*this);
    dataSet_ = DataSet;
    if (dataSet_) dataSet_->AddDataLink(*this);
    // Sent for a null dataset as well, after the old one has been left.
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSource::AddLink(TDataLink& Link) {
    links_.push_back(&Link);
}

void TDataSource::RemoveLink(TDataLink& Link) {
    std::erase(links_, &Link);
}

void TDataSource::DataEvent(TDataEvent Event) {
    const auto links = links_;
    for (auto* link : links)
        link->DataEvent(Event);
}
