#pragma once

#include <QString>

#include <map>

namespace kelta
{

// One customer edition: its journey, theme, image folder and translation folder.
struct CustomerProfile
{
    QString JOURNEY;
    QString THEME;
    QString ASSETS;
    QString TRANSLATION;
};

// The built-in table, keyed by the exact value of COMPANY (letter case and blanks count).
const std::map<QString, CustomerProfile>& CLIENT_CONFIGS();

// The row of `company`; throws kelta::KeyError naming the key when there is none.
const CustomerProfile& customer_profile(const QString& company);

} // namespace kelta
