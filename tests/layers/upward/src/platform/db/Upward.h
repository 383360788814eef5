#pragma once

// A dataset header that reaches up into the stock layer: the layer check must refuse it.
#include "stock/StockTables.h"
