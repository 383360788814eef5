// The central product query over whatever cadprod of the central test store holds (bench/load_catalog.sh
// fills it): opening, refreshing, and a pass reading every field as the stock refresh does.
// The stores' settings come from $OSKAVET_STORES_INI, by default the file scripts/teststores.sh writes.

#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniQuery.h"
#include "stores/StoreSettings.h"
#include "stores/StoreStatements.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The query holds the address of the Central member, so an object of this class must stay where it
// was built: a copy would still point into the first one. Members are destroyed in reverse order,
// so the query goes before the connection it uses.
class TCentral {
public:
    TCentral() {
        const char* file = std::getenv("OSKAVET_STORES_INI");
        // A variable that is set but empty counts as unset and falls back to the default path.
        const auto settings = LoadStoreSettings(file && *file ? file : "/tmp/oskavet-stores/stores.ini");
        Central.Server = settings.Central.Server;
        Central.Password = settings.Central.Password;
        Central.Database = settings.Database;
        qryProdutos.Connection = &Central;
        qryProdutos.SQL = ProductStatement;
    }

    TMySQLUniProvider MySQL;
    TUniConnection Central{"Central"};
    TUniQuery qryProdutos{"qryProdutos"};
};

void BM_OpenProducts(benchmark::State& State) {
    TCentral central;
    // Connecting beforehand keeps the login out of the first timed Open.
    central.Central.Connect();
    for (auto _ : State) {
        central.qryProdutos.Open();
        // Counting and closing are left out of the time. The close is needed in each iteration, so
        // that the next Open starts from a closed query.
        State.PauseTiming();
        State.counters["rows"] = central.qryProdutos.RecordCount();
        central.qryProdutos.Close();
        State.ResumeTiming();
    }
}

void BM_RefreshProducts(benchmark::State& State) {
    TCentral central;
    // The first opening, with any connecting it needs, happens before the loop; only the repeated
    // fetches are timed.
    central.qryProdutos.Open();
    for (auto _ : State)
        central.qryProdutos.Refresh();
    State.counters["rows"] = central.qryProdutos.RecordCount();
}

void BM_ReadProducts(benchmark::State& State) {
    TCentral central;
    auto& query = central.qryProdutos;
    query.Open();
    // The fields are looked up by name once, before the timing. The same pointers serve for the
    // whole pass, giving the values of whichever row the query stands on.
    TField* text[] = {query.FieldByName("codprod"), query.FieldByName("descricao"), query.FieldByName("und"),
                      query.FieldByName("punit"), query.FieldByName("pcusto")};
    TField* qtestoque = query.FieldByName("qtestoque");
    for (auto _ : State) {
        // First must rewind the query in each iteration: the previous pass left it at the end,
        // where the loop would stop without reading a row.
        for (query.First(); !query.Eof(); query.Next()) {
            for (TField* field : text)
                benchmark::DoNotOptimize(field->AsString());
            benchmark::DoNotOptimize(qtestoque->AsFloat());
        }
    }
    // Counts rows rather than passes, so the reported rate is rows per second and can be compared
    // between catalogs of different sizes.
    State.SetItemsProcessed(State.iterations() * query.RecordCount());
}

// The raw reads alone: the field values without their conversion to text.
void BM_ReadProductNumbers(benchmark::State& State) {
    TCentral central;
    auto& query = central.qryProdutos;
    query.Open();
    // Three of these columns are read as text in BM_ReadProducts; here all four go through
    // AsFloat, so no strings are built. The description and the unit are left out, so the two
    // times do not cover the same fields.
    TField* numbers[] = {query.FieldByName("codprod"), query.FieldByName("punit"), query.FieldByName("pcusto"),
                         query.FieldByName("qtestoque")};
    for (auto _ : State) {
        for (query.First(); !query.Eof(); query.Next())
            for (TField* field : numbers)
                benchmark::DoNotOptimize(field->AsFloat());
    }
    State.SetItemsProcessed(State.iterations() * query.RecordCount());
}

// Each function builds its own TCentral, and the library may call a function several times while
// it settles the number of iterations, so the untimed set-up can run more than once.
BENCHMARK(BM_OpenProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProductNumbers)->Unit(benchmark::kMillisecond);

} // namespace
