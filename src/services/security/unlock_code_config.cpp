/*
 * Loads three shift amounts from a small JSON file and keeps them for later calls. shifts() finds
 * the path, load() reads the file and parse() checks its content; the result is stored in one
 * mutex-guarded holder that reset() empties.
 */
#include "src/services/security/unlock_code_config.h"

#include "src/config/setting_file.h"
#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"

#include <QStringList>

#include <cmath>
#include <mutex>

namespace kelta
{

namespace
{

// A few bytes are enough; anything much larger is not this file.
constexpr qint64 MAX_CONFIG_BYTES = 4096;
constexpr int MIN_SHIFT = 1;
constexpr int MAX_SHIFT = 31;

// `shifts` is read and replaced only with `mutex` held; null means nothing is loaded.
struct Kept
{
    std::mutex mutex;
    std::shared_ptr<const UnlockShifts> shifts;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

// The key must be present, which parse() checks beforehand. 3.0 is accepted as 3 while 3.5 fails
// the floor test. The error gives the key and the bounds but not the value found, which is a
// secret.
int shift_of(const nlohmann::ordered_json& root, const QString& key)
{
    const nlohmann::ordered_json& value = root.at(key.toStdString());
    const double number = value.is_number() ? value.get<double>() : -1.0;
    if (!value.is_number() || number < MIN_SHIFT || number > MAX_SHIFT || number != std::floor(number)) {
        throw ValueError(QStringLiteral("%1 must be an integer from %2 to %3").arg(key).arg(MIN_SHIFT).arg(MAX_SHIFT));
    }
    return int(number);
}

UnlockShifts load(const QString& path)
{
    const QString prefix = QStringLiteral("Unlock code settings unavailable: '%1' (setting %2): ")
                               .arg(path, QString::fromLatin1(UnlockCodeConfig::CONFIG_SETTING));
    const SmallFile file = read_secret_file(path, MAX_CONFIG_BYTES);
    if (!file.content) {
        throw EnvironmentError(prefix + file.error);
    }
    try {
        return UnlockCodeConfig::parse(*file.content);
    } catch (const ValueError& e) {
        // Faults of content leave as the same error type as faults of reading, with the path and
        // setting in front.
        throw EnvironmentError(prefix + e.message());
    }
}

} // namespace

UnlockShifts UnlockCodeConfig::parse(const QByteArray& json)
{
    const nlohmann::ordered_json root = parse_secret_json_object(json);
    const QStringList keys { QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3") };
    // Unknown keys are refused before missing ones are looked for: with only "S1" and "S4"
    // present, the error is about "S4".
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!keys.contains(json_text(it.key()))) {
            throw ValueError(QStringLiteral("unexpected entry %1").arg(json_text(it.key())));
        }
    }
    for (const QString& key : keys) {
        if (!root.contains(key.toStdString())) {
            throw ValueError(QStringLiteral("%1 is missing").arg(key));
        }
    }
    return UnlockShifts { shift_of(root, keys[0]), shift_of(root, keys[1]), shift_of(root, keys[2]) };
}

std::shared_ptr<const UnlockShifts> UnlockCodeConfig::shifts()
{
    Kept& k = kept();
    // Held during the file read too, so simultaneous first calls load it once. If load() throws,
    // the pointer stays null.
    const std::lock_guard lock(k.mutex);
    if (!k.shifts) {
        k.shifts = std::make_shared<const UnlockShifts>(load(setting_file_path(CONFIG_SETTING)));
    }
    return k.shifts;
}

void UnlockCodeConfig::reset()
{
    Kept& k = kept();
    const std::lock_guard lock(k.mutex);
    // Callers still holding the earlier pointer keep their amounts.
    k.shifts.reset();
}

} // namespace kelta
