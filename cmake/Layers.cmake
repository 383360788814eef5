# The layers of the program, lowest first: each may include its own headers and those of the layers it names,
# never one above it. QT marks the layers that may use the toolkit; everything below the widgets is plain C++.
set(OSKAVET_LAYERS
  "platform/sysutils:"
  "platform/db:platform/sysutils"
  "platform/uni:platform/sysutils,platform/db"
  "stock:platform/sysutils,platform/db,platform/uni"
  "stores:platform/sysutils,platform/db,platform/uni,stock"
  "platform/vcl:platform/sysutils,platform/db:QT"
  "window:platform/sysutils,platform/db,platform/uni,stock,stores,platform/vcl:QT"
  "app:platform/sysutils,platform/db,platform/uni,stock,stores,platform/vcl,window:QT")
