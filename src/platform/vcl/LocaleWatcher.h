#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <string>

// Follows the system's locale service (systemd-localed, org.freedesktop.locale1). A running process keeps the
// locale of its environment; what the desktop announces when the user picks other regional formats is the
// service's new system locale, a list of assignments such as "LANG=pt_BR.UTF-8" and "LC_NUMERIC=en_US.UTF-8".
class LocaleWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A bus that is not connected (no system bus on this machine) leaves nothing to follow.
    void Watch(QDBusConnection Bus);

signals:
    // The locale whose number formats now apply.
    void NumericLocaleChanged(const QString& LocaleName);

public slots:
    void LocalePropertiesChanged(const QString& Interface, const QVariantMap& Changed);
};

// The locale for numbers among the service's assignments: LC_NUMERIC, else LANG, else the C locale.
std::string NumericLocaleName(const QStringList& Assignments);
