#pragma once

#include "BoxAnswerer.h"
#include "common/SettingsScope.h"
#include "platform/vcl/Forms.h"
#include "support/FedStores.h"
#include "support/TestStores.h"
#include "window/uEstoque.h"

#include <QTest>

#include <gtest/gtest.h>

#include <type_traits>

using Store = TTestStore;

inline TTestProduct Product(int code, const char* description, double stock, double price, double cost) {
    return {code, description, "UN", price, cost, stock, "N"};
}

inline TTestProduct Stock(int code, double stock) {
    return {code, "X", "UN", 1, 1, stock, "N"};
}

// The window over four stores, each emptied first, shown on the offscreen platform, with its modal boxes answered.
// The stores are the test servers (TestStores) or fed in-process (TFedStores) for the tests of what the window does
// with the rows.
template <class TShopStores> class TWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto store : AllTestStores)
            stores.Load(store, {});
        if constexpr (std::is_same_v<TShopStores, TFedStores>) stores.Feed(form);
        form.show();
        QVERIFY_OR_FAIL(QTest::qWaitForWindowExposed(&form));
    }

    void Refresh() { QTest::mouseClick(form.Button1, Qt::LeftButton); }

    // The text the grid shows in a cell.
    std::string Cell(int row, int column) const {
        return form.DBGrid1->model()->index(row, column).data().toString().toStdString();
    }

    static void QVERIFY_OR_FAIL(bool ok) { ASSERT_TRUE(ok); }

    TSettingsScope settings{Brazilian};
    TShopStores stores;
    TForm1 form{stores.Settings()};
    BoxAnswerer answerer;
};

using WindowTest = TWindowFixture<TestStores>;
using FedWindowTest = TWindowFixture<TFedStores>;
