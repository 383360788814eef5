#pragma once

#include "stock/StockRefresh.h"

#include <string>
#include <vector>

// Records the warning boxes of a refresh; the rest of the window's part does nothing.
class TBoxRecorder : public TStockRefreshHost {
public:
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string&) override {}
    void SetSaleTotal(const std::string&) override {}
    int MessageBox(const std::string& Text, const std::string&, int) override {
        boxes.push_back(Text);
        return 1;
    }
    void ProcessMessages() override {}
    std::vector<std::string> boxes;
};
