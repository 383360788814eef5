#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/LocaleWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct LocaleNameCase {
    const char* Name;
    QStringList Assignments;
    std::string Locale;
};

void PrintTo(const LocaleNameCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class NumericLocaleNameTest : public ::testing::TestWithParam<LocaleNameCase> {};

TEST_P(NumericLocaleNameTest, PicksTheLocaleForNumbers) {
    EXPECT_EQ(NumericLocaleName(GetParam().Assignments), GetParam().Locale);
}

const LocaleNameCase LocaleNameCases[] = {
    {"Lang", {"LANG=pt_BR.UTF-8"}, "pt_BR.UTF-8"},
    {"NumericBeforeLang", {"LANG=pt_BR.UTF-8", "LC_NUMERIC=en_US.UTF-8"}, "en_US.UTF-8"},
    {"OtherCategoriesIgnored", {"LC_TIME=en_US.UTF-8", "LANG=pt_BR.UTF-8"}, "pt_BR.UTF-8"},
    {"EmptyNumericIgnored", {"LC_NUMERIC=", "LANG=pt_BR.UTF-8"}, "pt_BR.UTF-8"},
    {"PrefixOfAnotherVariableIgnored", {"LANGUAGE=pt_BR:en", "LANG=en_US.UTF-8"}, "en_US.UTF-8"},
    {"NothingSetIsTheCLocale", {}, "C"},
};

INSTANTIATE_TEST_SUITE_P(Assignments, NumericLocaleNameTest, ::testing::ValuesIn(LocaleNameCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LocaleWatcherTest, AnnouncesTheNumericLocaleOfANewSystemLocale) {
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);

    watcher.LocalePropertiesChanged("org.freedesktop.locale1",
                                    {{"Locale", QStringList{"LANG=pt_BR.UTF-8", "LC_NUMERIC=en_US.UTF-8"}}});

    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.front().front().toString(), "en_US.UTF-8");
}

TEST(LocaleWatcherTest, OtherPropertiesAndInterfacesAreIgnored) {
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);

    watcher.LocalePropertiesChanged("org.freedesktop.locale1", {{"X11Layout", "br"}});
    watcher.LocalePropertiesChanged("org.freedesktop.timedate1", {{"Locale", QStringList{"LANG=en_US.UTF-8"}}});

    EXPECT_EQ(announced.count(), 0);
}

// The process-wide number settings are changed by these tests and put back afterwards.
class SettingsChangeTest : public ::testing::Test {
protected:
    void SetUp() override { SetFormatSettings(LocaleFormatSettings("pt_BR.UTF-8")); }
    void TearDown() override { SetFormatSettings(saved_); }

private:
    TFormatSettings saved_ = FormatSettings();
};

TEST_F(SettingsChangeTest, SettingsChangedReadsTheNumberFormatsOfTheLocale) {
    ASSERT_EQ(FormatSettings().DecimalSeparator, ",");

    Application->SettingsChanged("en_US.UTF-8");

    EXPECT_EQ(FormatSettings().DecimalSeparator, ".");
    EXPECT_EQ(FormatSettings().ThousandSeparator, ",");
}

TEST_F(SettingsChangeTest, InitializeWithoutASystemBusGoesOn) {
    Application->Initialize();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ",");
}

// A bus of the test's own stands in for the system bus, and a connection on it plays the locale service.
class LocaleServiceOnABusTest : public SettingsChangeTest {
protected:
    void SetUp() override {
        SettingsChangeTest::SetUp();
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        bus_.start(daemon, {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus_.waitForReadyRead());
        const QString address = QString::fromUtf8(bus_.readLine()).trimmed();
        service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "localed"));
        listener_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "oskavet"));
        ASSERT_TRUE(service_->isConnected());
        ASSERT_TRUE(listener_->isConnected());
        ASSERT_TRUE(service_->registerService("org.freedesktop.locale1"));
    }

    void TearDown() override {
        service_.reset();
        listener_.reset();
        QDBusConnection::disconnectFromBus("localed");
        QDBusConnection::disconnectFromBus("oskavet");
        bus_.kill();
        bus_.waitForFinished();
        SettingsChangeTest::TearDown();
    }

    void AnnounceLocale(const QStringList& Assignments) {
        QDBusMessage changed = QDBusMessage::createSignal("/org/freedesktop/locale1", "org.freedesktop.DBus.Properties",
                                                          "PropertiesChanged");
        changed << QString("org.freedesktop.locale1") << QVariantMap{{"Locale", Assignments}} << QStringList{};
        ASSERT_TRUE(service_->send(changed));
    }

    QProcess bus_;
    std::unique_ptr<QDBusConnection> service_;
    std::unique_ptr<QDBusConnection> listener_;
};

TEST_F(LocaleServiceOnABusTest, NewSystemLocaleReplacesTheNumberFormats) {
    Application->FollowLocaleService(*listener_);

    AnnounceLocale({"LANG=en_US.UTF-8"});

    EXPECT_TRUE(QTest::qWaitFor([] { return FormatSettings().DecimalSeparator == "."; }));
    EXPECT_EQ(FormatSettings().ThousandSeparator, ",");
}

} // namespace
