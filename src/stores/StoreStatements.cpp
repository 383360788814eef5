/*
 * Holds the SQL text TStores binds to its queries, one vector element for each statement line.
 */
#include "stores/StoreStatements.h"

const std::vector<std::string> ProductStatement{
    "select codprod,descricao,und,punit,pcusto,qtestoque from cadprod",
    "where excluido='N'",
    "",
    "order by descricao",
};

const std::vector<std::string> BranchStatement{
    "select codprod,qtestoque from cadprod",
    "where excluido='N'",
};
