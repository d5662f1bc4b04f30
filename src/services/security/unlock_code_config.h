#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace kelta
{

// The three shift amounts of the unlocking code. They are shared with whoever hands out unlocking codes and are
// secrets: never logged, never in an error text.
struct UnlockShifts
{
    int s1 = 0;
    int s2 = 0;
    int s3 = 0;
};

// Holder of the unlocking code's shift amounts, read from a JSON file whose path is the setting UNLOCK_CONFIG
// (default "/etc/ihm_kelta/unlock.json") on first use and kept for the run. A kiosk install keeps that file owned
// by root and readable by root only (mode 0600), like the offline-code tables. Its form:
//
//   {"S1": <1-31>, "S2": <1-31>, "S3": <1-31>}
class UnlockCodeConfig
{
public:
    static constexpr auto CONFIG_SETTING = "UNLOCK_CONFIG";

    // The kept amounts, read from the configured file on first use. Throws EnvironmentError naming the file and
    // the fault when it is missing, unreadable or malformed; nothing is kept then, so a corrected file is read at
    // the next use.
    static std::shared_ptr<const UnlockShifts> shifts();
    // Checks and converts the JSON text; throws ValueError naming the fault, never an amount.
    static UnlockShifts parse(const QByteArray& json);
    // Forgets the kept amounts: the next use reads the file again (a changed setting, tests).
    static void reset();
};

} // namespace kelta
