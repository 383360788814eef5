/*
 * Checks how the number formats follow the system's locale service on D-Bus. The first tests call
 * LocaleWatcher directly: picking the locale for numbers from a list of assignments, reading the
 * session's environment, and deciding whether an announced change applies. The later ones change
 * the process-wide FormatSettings through Application, and some of them start a private bus on
 * which one connection plays the service and another listens. Environment variables and format
 * settings are shared by the whole process, so the fixtures save them and put them back.
 */
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/LocaleWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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

// LC_NUMERIC beats LANG wherever it stands in the list, unless its value is empty. The whole
// variable name has to match: LANGUAGE=pt_BR:en begins with LANG but is skipped, so the result is
// en_US.UTF-8.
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

    // Called directly with the interface name and the changed properties, as a bus signal would
    // deliver them, so no bus is needed.
    watcher.LocalePropertiesChanged("org.freedesktop.locale1",
                                    {{"Locale", QStringList{"LANG=pt_BR.UTF-8", "LC_NUMERIC=en_US.UTF-8"}}});

    ASSERT_EQ(announced.count(), 1);
    // The outer front is the first emission, the inner one its first argument.
    EXPECT_EQ(announced.front().front().toString(), "en_US.UTF-8");
}

TEST(LocaleWatcherTest, OtherPropertiesAndInterfacesAreIgnored) {
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);

    // One call has the right interface but no Locale, the other a Locale from the wrong interface;
    // both conditions have to hold.
    watcher.LocalePropertiesChanged("org.freedesktop.locale1", {{"X11Layout", "br"}});
    watcher.LocalePropertiesChanged("org.freedesktop.timedate1", {{"Locale", QStringList{"LANG=en_US.UTF-8"}}});

    EXPECT_EQ(announced.count(), 0);
}

// What the session's environment names for numbers, and what the service says of the system, when the service
// announces a new system locale.
struct FollowCase {
    const char* Name;
    std::string Session;
    std::optional<QStringList> System; // none: the service never told
    QStringList Announced;
    std::optional<std::string> Followed; // none: the formats stay
};

void PrintTo(const FollowCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// A change is followed when the session names no locale, or when its locale equals the system's
// locale for numbers before the change. In the third case LANG differs, but LC_NUMERIC=pt_BR.UTF-8
// equals the session's, so the change to en_US.UTF-8 is announced. With the system's locale
// unknown, a session that names one keeps its formats.
const FollowCase FollowCases[] = {
    {"SessionNamesNoLocale", "", std::nullopt, {"LANG=en_US.UTF-8"}, "en_US.UTF-8"},
    {"SessionOfTheSystemsDefault", "pt_BR.UTF-8", QStringList{"LANG=pt_BR.UTF-8"}, {"LANG=en_US.UTF-8"}, "en_US.UTF-8"},
    {"SessionOfTheSystemsNumbers",
     "pt_BR.UTF-8",
     QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=pt_BR.UTF-8"},
     {"LANG=en_US.UTF-8"},
     "en_US.UTF-8"},
    // A pt_BR session on an en_US machine, whatever the administrator changes.
    {"SessionsOwnFormatsStay",
     "pt_BR.UTF-8",
     QStringList{"LANG=en_US.UTF-8"},
     {"LANG=en_US.UTF-8", "LC_TIME=pt_BR.UTF-8"},
     std::nullopt},
    {"SessionsOwnFormatsStayWhenTheSystemTakesThem",
     "pt_BR.UTF-8",
     QStringList{"LANG=en_US.UTF-8"},
     {"LANG=pt_BR.UTF-8"},
     std::nullopt},
    {"SystemUnknownKeepsTheSessionsFormats", "pt_BR.UTF-8", std::nullopt, {"LANG=en_US.UTF-8"}, std::nullopt},
};

class LocaleFollowTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(LocaleFollowTest, FollowsOnlyASessionOfTheSystemsDefault) {
    const FollowCase& c = GetParam();
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);
    // No connection of this name was opened, so nothing arrives from a bus. The service's answer
    // is passed in by hand on the next line, after the session is known and before the change.
    watcher.Watch(QDBusConnection("no bus"), c.Session);
    if (c.System) watcher.SystemLocaleRead(*c.System);

    watcher.LocalePropertiesChanged("org.freedesktop.locale1", {{"Locale", c.Announced}});

    if (!c.Followed) {
        EXPECT_EQ(announced.count(), 0);
        return;
    }
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.front().front().toString().toStdString(), *c.Followed);
}

INSTANTIATE_TEST_SUITE_P(Sessions, LocaleFollowTest, ::testing::ValuesIn(FollowCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LocaleWatcherTest, AFollowingSessionFollowsEveryLaterChange) {
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);
    watcher.Watch(QDBusConnection("no bus"), "pt_BR.UTF-8");
    watcher.SystemLocaleRead({"LANG=pt_BR.UTF-8"});

    watcher.LocalePropertiesChanged("org.freedesktop.locale1", {{"Locale", QStringList{"LANG=en_US.UTF-8"}}});
    // After the first change the system has en_US.UTF-8, which no longer equals the session's
    // pt_BR.UTF-8. Comparing afresh would drop this change, so the watcher has to remember that it
    // follows.
    watcher.LocalePropertiesChanged("org.freedesktop.locale1", {{"Locale", QStringList{"LANG=pt_BR.UTF-8"}}});

    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(announced.at(1).front().toString(), "pt_BR.UTF-8");
}

// The locale variables of the process's environment, set by a test and put back afterwards.
class TSessionEnvironment {
public:
    TSessionEnvironment() {
        for (const char* variable : Variables) {
            const char* value = std::getenv(variable);
            // An unset variable is stored as nullopt, apart from one set to an empty text, so that
            // each is restored as it was. The entries follow the order of Variables, which the
            // destructor relies on.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // A copy would write the saved values back a second time, at the end of its own life.
    TSessionEnvironment(const TSessionEnvironment&) = delete;
    TSessionEnvironment& operator=(const TSessionEnvironment&) = delete;
    ~TSessionEnvironment() {
        for (size_t i = 0; i < std::size(Variables); ++i)
            Set(Variables[i], saved_[i]);
    }
    // A session whose numbers come from Lang alone; none at all when it is empty.
    void Lang(const std::string& Lang) {
        // Both rank above LANG, so a value left over from the machine running the tests would hide
        // the one set here.
        Set("LC_ALL", std::nullopt);
        Set("LC_NUMERIC", std::nullopt);
        Set("LANG", Lang.empty() ? std::nullopt : std::optional<std::string>(Lang));
    }

private:
    static constexpr const char* Variables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    static void Set(const char* Variable, const std::optional<std::string>& Value) {
        if (Value)
            setenv(Variable, Value->c_str(), 1);
        else
            unsetenv(Variable);
    }
    std::vector<std::optional<std::string>> saved_;
};

struct SessionLocaleCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Set;
    std::string Locale;
};

void PrintTo(const SessionLocaleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// LC_ALL beats LC_NUMERIC, which beats LANG, and an empty value counts as unset: with LC_ALL empty
// and LANG=pt_BR.UTF-8 the result is pt_BR.UTF-8. With none set the result is empty, not "C".
const SessionLocaleCase SessionLocaleCases[] = {
    {"None", {}, ""},
    {"Lang", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
    {"NumericBeforeLang", {{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
    {"AllBeforeNumeric", {{"LC_NUMERIC", "pt_BR.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "en_US.UTF-8"},
    {"EmptyIsUnset", {{"LC_ALL", ""}, {"LANG", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
};

class SessionNumericLocaleTest : public ::testing::TestWithParam<SessionLocaleCase> {
protected:
    // As a member of the fixture it restores the variables even when a check fails, and anew for
    // each case.
    TSessionEnvironment environment_;
};

TEST_P(SessionNumericLocaleTest, ReadsTheEnvironmentAsTheCLibraryDoes) {
    // Clears all three variables, so a case sees just those it sets itself.
    environment_.Lang("");
    for (const auto& [variable, value] : GetParam().Set)
        setenv(variable, value, 1);
    EXPECT_EQ(LocaleWatcher::SessionNumericLocale(), GetParam().Locale);
}

INSTANTIATE_TEST_SUITE_P(Environments, SessionNumericLocaleTest, ::testing::ValuesIn(SessionLocaleCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Answers a Get of the service's Locale property, as systemd-localed does.
class TLocaleProperty : public QDBusVirtualObject {
public:
    explicit TLocaleProperty(QStringList Locale) : locale_(std::move(Locale)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override {
        // Returning false tells Qt that the call was not handled here.
        if (Message.interface() != "org.freedesktop.DBus.Properties" || Message.member() != "Get") return false;
        // Get returns a D-Bus variant, so the list is wrapped in QDBusVariant; a bare list would
        // give the reply another signature.
        return Connection.send(Message.createReply(QVariant::fromValue(QDBusVariant(locale_))));
    }

private:
    QStringList locale_;
};

// The process-wide number settings are changed by these tests and put back afterwards.
class SettingsChangeTest : public ::testing::Test {
protected:
    // Starts from a decimal comma, so that a switch to en_US.UTF-8 shows as a period.
    void SetUp() override { SetFormatSettings(LocaleFormatSettings("pt_BR.UTF-8")); }
    void TearDown() override { SetFormatSettings(saved_); }

private:
    // Initialized when the fixture is constructed, which is before SetUp replaces the settings.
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
        // Skipping leaves SetUp at once, with no connection made; TearDown still runs and has to
        // cope with that.
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        // Without forking, the daemon stays this object's own child, so kill() in TearDown reaches
        // it. It prints its address on standard output, where the next lines read it.
        bus_.start(daemon, {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus_.waitForReadyRead());
        const QString address = QString::fromUtf8(bus_.readLine()).trimmed();
        // Two connection names give two separate connections to the same bus, so signals and calls
        // really travel through the daemon. TearDown closes them by these names.
        service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "localed"));
        listener_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "oskavet"));
        ASSERT_TRUE(service_->isConnected());
        ASSERT_TRUE(listener_->isConnected());
        // Calls addressed to this well-known name now reach the connection that plays the service.
        ASSERT_TRUE(service_->registerService("org.freedesktop.locale1"));
    }

    void TearDown() override {
        // Set only in tests that call AnswerLocale. The object is unregistered while the
        // connection is still there.
        if (property_) service_->unregisterObject("/org/freedesktop/locale1");
        // Qt closes a named connection only once no QDBusConnection object refers to it, so the
        // handles go before the names.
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
        // The signal's three arguments are the interface, the changed properties with their new
        // values, and the names of properties that are merely invalidated, none here.
        changed << QString("org.freedesktop.locale1") << QVariantMap{{"Locale", Assignments}} << QStringList{};
        ASSERT_TRUE(service_->send(changed));
    }

    // The service's current locale, told to whoever asks.
    void AnswerLocale(const QStringList& Assignments) {
        property_ = std::make_unique<TLocaleProperty>(Assignments);
        // Registering does not hand over ownership, so property_ keeps the object alive until
        // TearDown.
        ASSERT_TRUE(service_->registerVirtualObject("/org/freedesktop/locale1", property_.get()));
    }

    TSessionEnvironment environment_;
    QProcess bus_;
    std::unique_ptr<TLocaleProperty> property_;
    std::unique_ptr<QDBusConnection> service_;
    std::unique_ptr<QDBusConnection> listener_;
};

TEST_F(LocaleServiceOnABusTest, NewSystemLocaleReplacesTheNumberFormats) {
    // A session without a locale follows any announcement, so no answer about the current system
    // locale has to be prepared.
    environment_.Lang("");
    Application->FollowLocaleService(*listener_);

    AnnounceLocale({"LANG=en_US.UTF-8"});

    // The signal arrives through the event loop, so the test keeps it running until the formats
    // change or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([] { return FormatSettings().DecimalSeparator == "."; }));
    EXPECT_EQ(FormatSettings().ThousandSeparator, ",");
}

TEST_F(LocaleServiceOnABusTest, ASessionOfTheSystemsDefaultFollowsTheNewLocale) {
    AnswerLocale({"LANG=pt_BR.UTF-8"});
    LocaleWatcher watcher;
    QSignalSpy announced(&watcher, &LocaleWatcher::NumericLocaleChanged);
    watcher.Watch(*listener_, "pt_BR.UTF-8");
    // The answer to the watcher's question has to be in before the change is announced; until then
    // the system's locale is unknown and the session would keep its formats.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.SystemNumericLocale() == "pt_BR.UTF-8"; }));

    AnnounceLocale({"LANG=en_US.UTF-8"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count() == 1; }));
    EXPECT_EQ(announced.front().front().toString(), "en_US.UTF-8");
}

TEST_F(LocaleServiceOnABusTest, TheFormatsOfTheUsersOwnSessionStay) {
    // A pt_BR session on an en_US machine.
    environment_.Lang("pt_BR.UTF-8");
    AnswerLocale({"LANG=en_US.UTF-8"});
    Application->FollowLocaleService(*listener_);
    // Asked after the application's watcher on the same connection, so told after it.
    LocaleWatcher later;
    // With an empty session this watcher follows any change, so it serves as a marker of what has
    // arrived on the connection.
    later.Watch(*listener_, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.SystemNumericLocale() == "en_US.UTF-8"; }));
    QSignalSpy delivered(&later, &LocaleWatcher::NumericLocaleChanged);

    AnnounceLocale({"LANG=en_US.UTF-8", "LC_TIME=en_US.UTF-8"});

    // Formats that stay the same prove nothing until the announcement has arrived, so the test
    // waits for the second watcher to report it before checking them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.count() == 1; }));
    EXPECT_EQ(FormatSettings().DecimalSeparator, ",");
    EXPECT_EQ(FormatSettings().ThousandSeparator, ".");
}

} // namespace
