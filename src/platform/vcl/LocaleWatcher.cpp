/*
 * Decides when a change of the machine's locale replaces the number formats of this process. Watch
 * subscribes to the service's change signal and asks for the current value; the answer arrives
 * later in SystemLocaleRead, announcements in LocalePropertiesChanged. Both record the system's
 * locale in systemLocale_, and comparing it with sessionLocale_ settles whether an announcement is
 * passed on as NumericLocaleChanged.
 */
#include "platform/vcl/LocaleWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cstdlib>

namespace {

const char* const LocaleService = "org.freedesktop.locale1";
const char* const LocalePath = "/org/freedesktop/locale1";
const char* const PropertiesInterface = "org.freedesktop.DBus.Properties";

QString AssignedValue(const QStringList& Assignments, const QString& Variable) {
    // The equals sign is part of the prefix, so a search for LANG does not match "LANGUAGE=en".
    const QString prefix = Variable + '=';
    for (const QString& assignment : Assignments)
        if (assignment.startsWith(prefix)) return assignment.mid(prefix.size());
    return {};
}

} // namespace

void LocaleWatcher::Watch(QDBusConnection Bus, std::string SessionLocale) {
    sessionLocale_ = std::move(SessionLocale);
    // Clears what an earlier Watch learned; otherwise SystemLocaleRead would take the old value
    // for a newer announcement and ignore the answer.
    systemLocale_.reset();
    if (!Bus.isConnected()) return;
    // Subscribing before asking leaves no gap between the answer and the first announcement in
    // which a change could be missed.
    Bus.connect(LocaleService, LocalePath, PropertiesInterface, "PropertiesChanged", this,
                SLOT(LocalePropertiesChanged(QString, QVariantMap)));
    QDBusMessage get = QDBusMessage::createMethodCall(LocaleService, LocalePath, PropertiesInterface, "Get");
    get << QString(LocaleService) << QString("Locale");
    // Asked without waiting: the window must not wait on the bus. A service that cannot tell leaves the system's
    // locale unknown until it announces one, and until then only a session that names no locale follows it.
    auto* call = new QDBusPendingCallWatcher(Bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* Call) {
        Call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *Call;
        if (reply.isValid()) SystemLocaleRead(reply.value().variant().toStringList());
    });
}

void LocaleWatcher::LocalePropertiesChanged(const QString& Interface, const QVariantMap& Changed) {
    auto locale = Changed.find("Locale");
    if (Interface != LocaleService || locale == Changed.end()) return;
    const std::string system = NumericLocaleName(locale->toStringList());
    // Decided before systemLocale_ is overwritten, since the session is compared with the old
    // system locale. If both were pt_BR.UTF-8 and en_US.UTF-8 is announced, the session follows;
    // compared after the assignment, it would not.
    const bool follow = SessionFollowsSystem();
    systemLocale_ = system;
    if (!follow) return;
    // The session takes over the new name, so the next announcement finds the two equal and is
    // followed as well.
    sessionLocale_ = system;
    emit NumericLocaleChanged(QString::fromStdString(system));
}

void LocaleWatcher::SystemLocaleRead(const QStringList& Assignments) {
    // An announcement that came first is newer than the answer.
    if (!systemLocale_) systemLocale_ = NumericLocaleName(Assignments);
}

bool LocaleWatcher::SessionFollowsSystem() const {
    // An empty optional equals no string, so a session that names a locale does not follow while
    // the system's is unknown.
    return sessionLocale_.empty() || sessionLocale_ == systemLocale_;
}

std::string LocaleWatcher::SessionNumericLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty value counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return {};
}

std::string NumericLocaleName(const QStringList& Assignments) {
    for (const char* variable : {"LC_NUMERIC", "LANG"}) {
        QString value = AssignedValue(Assignments, variable);
        if (!value.isEmpty()) return value.toStdString();
    }
    return "C";
}
