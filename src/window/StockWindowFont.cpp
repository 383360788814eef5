/*
 * Gives the window's letters as Tahoma at 11, regular or bold.
 */
#include "window/StockWindowFont.h"

#include "platform/vcl/Graphics.h"

QFont StockWindowFont(bool Bold) {
    return DesignFont(QStringLiteral("Tahoma"), 11, Bold);
}
