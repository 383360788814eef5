#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <string>

// Follows the system's locale service (systemd-localed, org.freedesktop.locale1). A running process keeps the
// locale of its environment; what the service announces when an administrator changes the machine's locale is
// its new system locale, a list of assignments such as "LANG=pt_BR.UTF-8" and "LC_NUMERIC=en_US.UTF-8".
//
// The machine's locale is only the default of the users' sessions: a session that names number formats of its own
// keeps them. The session follows the system when its environment names no locale for numbers, or names the one
// the system had, as a session started from the system's default does.
class LocaleWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts following the service on Bus, for a session whose numbers use SessionLocale ("" when the environment
    // names none), and asks the service for its current locale. A bus that is not connected (no system bus on this
    // machine) leaves nothing to follow.
    void Watch(QDBusConnection Bus, std::string SessionLocale = SessionNumericLocale());
    // The locale for numbers of the system's locale, as the service last told it; none before it has.
    const std::optional<std::string>& SystemNumericLocale() const { return systemLocale_; }

    // The locale the process's number formats come from: LC_ALL, else LC_NUMERIC, else LANG; "" when none is set.
    static std::string SessionNumericLocale();

signals:
    // The locale whose number formats now apply.
    void NumericLocaleChanged(const QString& LocaleName);

public slots:
    void LocalePropertiesChanged(const QString& Interface, const QVariantMap& Changed);
    // The service's answer when asked for its current locale.
    void SystemLocaleRead(const QStringList& Assignments);

private:
    bool SessionFollowsSystem() const;

    std::string sessionLocale_;
    std::optional<std::string> systemLocale_;
};

// The locale for numbers among the service's assignments: LC_NUMERIC, else LANG, else the C locale.
std::string NumericLocaleName(const QStringList& Assignments);
