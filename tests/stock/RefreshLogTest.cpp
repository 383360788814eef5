/*
 * Checks the text line that sums up one refresh, the file that keeps such lines and the path that
 * file is given. A fixed record and end time go into RefreshLogLine, so the expected text can be
 * exact to the last character. Environment variables and temporary folders are set up inside the
 * test that needs them, before the call that reads them. The tests of TRefreshLog write real files
 * and judge them by their sizes, or by what reaches standard error.
 */
#include "stock/RefreshLog.h"
#include "common/EnvironmentScope.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace std::chrono_literals;

namespace {

// 2026-12-14 09:30:04 UTC.
const std::chrono::system_clock::time_point End{std::chrono::seconds(1797240604)};

const TRefreshRecord Record{{{"Juazeiro", true, 912ms, 5, {}},
                             {"Crato", false, 3ms, 0, "Can't connect to server on '127.0.0.6' (115)"},
                             {"Central", true, 1049ms, 2, {}}},
                            2,
                            {}};

struct TZoneCase {
    const char* Name;
    const char* Zone;
    const char* Time;
};

class RefreshLogLineTest : public ::testing::TestWithParam<TZoneCase> {};

// The machine's local time, with its offset: a support person compares it with the shop's clock.
TEST_P(RefreshLogLineTest, TellsTheEndInLocalTimeAndEachStore) {
    const TEnvironmentScope zone("TZ", GetParam().Zone);
    // Durations are shown in seconds with one decimal: 3249 ms gives 3.2, 912 ms gives 0.9, 1049
    // ms gives 1.0 and 3 ms gives 0.0.
    EXPECT_EQ(RefreshLogLine(Record, End, 3249ms),
              std::string(GetParam().Time) +
                  " 3.2 s; 2 produtos; Juazeiro lida 0.9 s 5 linhas; Crato não lida 0.0 s: Can't connect to server on "
                  "'127.0.0.6' (115); Central lida 1.0 s 2 linhas\n");
}

INSTANTIATE_TEST_SUITE_P(RefreshLog, RefreshLogLineTest,
                         ::testing::Values(TZoneCase{"Fortaleza", "America/Fortaleza", "2026-12-14T06:30:04-03:00"},
                                           TZoneCase{"Utc", "UTC", "2026-12-14T09:30:04+00:00"},
                                           TZoneCase{"Kolkata", "Asia/Kolkata", "2026-12-14T15:00:04+05:30"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RefreshLog, AFailedRunEndsWithItsReason) {
    TRefreshRecord failed{{{"Central", false, 0ms, 0, "Lost connection"}}, 0, "Lost connection"};
    const TEnvironmentScope zone("TZ", "UTC");
    EXPECT_TRUE(RefreshLogLine(failed, End, 0ms).ends_with("; interrompida: Lost connection\n"));
}

TEST(RefreshLog, IsKeptToItsLimitWithOneOlderCopy) {
    const TTempDir folder;
    const auto path = folder.Path() / "oskavet" / "refresh.log";
    TRefreshLog log(path, 1000);
    const std::string line(99, 'x');
    // Ten lines of 100 bytes fill a file to its limit of 1000, so 35 lines pass through three full
    // files and leave five lines in the current one.
    for (int i = 0; i < 35; ++i)
        log.Append(line + "\n");
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(std::filesystem::file_size(path.string() + ".1"), 1000u);
    // A remainder would mean that a line had been split between the two files.
    EXPECT_EQ(std::filesystem::file_size(path) % 100, 0u);
}

TEST(RefreshLog, ALogThatCannotBeWrittenIsToldOnceAndNeverRaises) {
    const TTempDir folder;
    // A plain file stands where a folder is needed, so the log's folder cannot be created whatever
    // rights the user running the test has.
    std::ofstream(folder.Path() / "file") << "not a folder";
    TRefreshLog log(folder.Path() / "file" / "oskavet" / "refresh.log");
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(log.Append("a\n"));
    EXPECT_NO_THROW(log.Append("b\n"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(told.starts_with("Atenção: Não foi possível gravar o registro das atualizações ")) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST(RefreshLog, LivesInTheStateFolder) {
    const TEnvironmentScope state("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(RefreshLogPath(), "/var/tmp/state/oskavet/refresh.log");
    const TEnvironmentScope unset("XDG_STATE_HOME", "");
    const TEnvironmentScope home("HOME", "/home/ana");
    EXPECT_EQ(RefreshLogPath(), "/home/ana/.local/state/oskavet/refresh.log");
}

} // namespace
