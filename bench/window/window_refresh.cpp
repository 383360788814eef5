// One stock refresh through the real window, with the toolkit's message processing between rows, against the
// test stores as they are loaded: prints its time and the process's peak memory, in the format of
// bench/stock/refresh_once. Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).
//
//   window_refresh <stores.ini>

#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <stores.ini>\n", argv[0]);
        return 2;
    }
    const std::string settingsFile = argv[1];
    return RunApplication(argc, argv, [&] {
        SetFormatSettings({",", "."});
        TForm1 form(LoadStoreSettings(settingsFile));
        form.show();
        Application->ProcessMessages();
        const auto start = std::chrono::steady_clock::now();
        form.Button1Click(form.Button1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("refresh      rows=%d refresh_ms=%.1f peak_rss_kb=%ld cost=%s sale=%s\n",
                    form.memEstoque.RecordCount(), ms, usage.ru_maxrss, form.Label3->Caption().c_str(),
                    form.Label4->Caption().c_str());
        return 0;
    });
}
