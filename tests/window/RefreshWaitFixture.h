#pragma once

// What the tests of a refresh that waits on its stores share: the window over the test stores, a way to close it
// during the run, and a store reached through a link that goes silent in the middle of its result.
#include "WindowFixture.h"
#include "common/TimeBound.h"
#include "support/OwnThreads.h"
#include "uni/CuttingProxy.h"
#include "uni/SilentListener.h"

#include <QElapsedTimer>
#include <QTimer>

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

inline std::vector<TTestProduct> Products(int Count) {
    std::vector<TTestProduct> products;
    for (int code = 1; code <= Count; ++code)
        products.push_back(Product(code, "P", 1, 2, 1));
    return products;
}

// A listener that has taken a connection it will never answer: the kernel holds it in the queue.
inline bool HasConnection(const TSilentListener& Listener) {
    pollfd watched{Listener.Descriptor(), POLLIN, 0};
    return poll(&watched, 1, 0) == 1;
}

class RefreshWaitTest : public WindowTest {
protected:
    TUniConnection& Connection(Store S) {
        switch (S) {
        case Store::Central:
            return form.Central;
        case Store::Juazeiro:
            return form.Juazeiro;
        case Store::Crato:
            return form.Crato;
        case Store::SaoPedro:
            return form.SaoPedro;
        }
        throw std::logic_error("no such store");
    }

    void MakeSilent(Store S, const TSilentListener& Listener, int Timeout) {
        auto& connection = Connection(S);
        connection.Server = "127.0.0.1";
        connection.Port = Listener.Port();
        connection.ConnectionTimeout = Timeout;
    }

    // Closes the window, as the user does, the first time Now holds during the run; returns the time since.
    void CloseWhen(std::function<bool()> Now) {
        QObject::connect(&closer_, &QTimer::timeout, &form, [this, Now = std::move(Now)] {
            if (sinceClose_.isValid() || !form.Refreshing() || !Now()) return;
            sinceClose_.start();
            form.close();
        });
        // Not 0: a timer that is always due would keep the run handling messages for ever.
        closer_.start(1);
    }

    qint64 SinceClose() const { return sinceClose_.isValid() ? sinceClose_.elapsed() : -1; }

    // The second a close may take, in milliseconds as SinceClose counts them; the quiet machine takes a millisecond.
    static qint64 WithinASecond() { return UpperBound(std::chrono::seconds(1)).count(); }

    // A run closed while it waited ended within a second of the close, with no box, the window gone and no thread of
    // ours left.
    void ExpectTheRunEndedAtTheClose() {
        EXPECT_GE(SinceClose(), 0) << "the run ended before it could be closed";
        EXPECT_LT(SinceClose(), WithinASecond()) << "the run ends within a second of the close";
        EXPECT_TRUE(answerer.Boxes().empty()) << "no box comes while the program closes";
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form.isVisible(); }, 1000));
        EXPECT_EQ(OwnThreadsLeft(), 0) << "every thread of ours has ended";
    }

private:
    QTimer closer_;
    QElapsedTimer sinceClose_;
};

// A store reached through a link that goes silent in the middle of its result: its rows are a large sequence.
class SilentLinkWaitTest : public RefreshWaitTest {
protected:
    std::unique_ptr<TCuttingProxy> SilentInTheResult(Store S, const std::string& Statement) {
        const auto& setting = stores.Setting(S);
        auto proxy = std::make_unique<TCuttingProxy>(setting.Server, setting.Port == 0 ? 3306 : setting.Port);
        auto& connection = Connection(S);
        connection.Server = "127.0.0.1";
        connection.Port = proxy->Port();
        auto& query = S == Store::Central ? form.qryProdutos : S == Store::Crato ? form.qryCrato : form.qryJuazeiro;
        query.SQL = {Statement};
        proxy->SilenceAfter(256 * 1024);
        return proxy;
    }
};

inline const std::string largeBranch = "select seq as codprod, 1 as qtestoque from seq_1_to_200000";
inline const std::string largeCentral =
    "select seq as codprod, 'P' as descricao, 'UN' as und, 1 as punit, 1 as pcusto, "
    "1 as qtestoque from seq_1_to_200000";
