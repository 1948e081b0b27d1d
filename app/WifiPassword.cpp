/*
 * Keeps one default Wi-Fi password per user: a stored value of eight digits is reused, and
 * otherwise a fresh one is drawn and written back.
 */
#include "WifiPassword.h"

#include "Settings.h"

#include <QRandomGenerator>

const QString kWifiPasswordKey = QStringLiteral("wifipassword");

QString MakeWifiPassword()
{
    // bounded(100000000) gives 0 to 99999999, and zero-padding to eight places turns, for example,
    // 42 into 00000042.
    const quint32 value = QRandomGenerator::system()->bounded(100000000u);
    return QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
}

bool IsDefaultWifiPasswordForm(const QString& text)
{
    if (text.size() != 8)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString GetDefaultWifiPassword(bool* stored)
{
    QString text;
    // A stored value that is not eight digits is replaced by a new one.
    if (ReadIniString(kWifiPasswordKey, &text) == 0 && IsDefaultWifiPasswordForm(text)) {
        if (stored)
            *stored = true;
        return text;
    }
    const QString password = MakeWifiPassword();
    const bool written = WriteIniString(kWifiPasswordKey, password) == 1;
    if (stored)
        *stored = written;
    return password;
}
