#pragma once

#include <optional>
#include <string>
#include <vector>

// One row of cadprod; an empty optional stands for null. Rows are active unless told otherwise.
struct TTestProduct {
    int codprod = 0;
    std::optional<std::string> descricao;
    std::optional<std::string> und;
    std::optional<double> punit;
    std::optional<double> pcusto;
    std::optional<double> qtestoque;
    std::optional<std::string> excluido = "N";
};

// A row of a query result, each value as the server's text; an empty optional stands for null.
using TTestRow = std::vector<std::optional<std::string>>;

// The four stores of the tests, on real servers or fed in-process.
enum class TTestStore { Central, Juazeiro, Crato, SaoPedro };
inline constexpr TTestStore AllTestStores[] = {TTestStore::Central, TTestStore::Juazeiro, TTestStore::Crato,
                                               TTestStore::SaoPedro};
