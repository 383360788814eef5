#include "platform/vcl/LocaleWatcher.h"

namespace {

const char* const LocaleService = "org.freedesktop.locale1";

QString AssignedValue(const QStringList& Assignments, const QString& Variable) {
    const QString prefix = Variable + '=';
    for (const QString& assignment : Assignments)
        if (assignment.startsWith(prefix)) return assignment.mid(prefix.size());
    return {};
}

} // namespace

void LocaleWatcher::Watch(QDBusConnection Bus) {
    if (!Bus.isConnected()) return;
    Bus.connect(LocaleService, "/org/freedesktop/locale1", "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                SLOT(LocalePropertiesChanged(QString, QVariantMap)));
}

void LocaleWatcher::LocalePropertiesChanged(const QString& Interface, const QVariantMap& Changed) {
    auto locale = Changed.find("Locale");
    if (Interface != LocaleService || locale == Changed.end()) return;
    emit NumericLocaleChanged(QString::fromStdString(NumericLocaleName(locale->toStringList())));
}

std::string NumericLocaleName(const QStringList& Assignments) {
    for (const char* variable : {"LC_NUMERIC", "LANG"}) {
        QString value = AssignedValue(Assignments, variable);
        if (!value.isEmpty()) return value.toStdString();
    }
    return "C";
}
