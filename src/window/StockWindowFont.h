#pragma once

#include <QFont>

// The window's letters, which its grid and so the widths of every document's columns follow.
QFont StockWindowFont(bool Bold = false);
