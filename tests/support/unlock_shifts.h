#pragma once

#include "src/services/security/unlock_code_config.h"
#include "tests/support/env_scope.h"
#include "tests/support/secret_file.h"

#include <QFile>
#include <QTemporaryDir>

namespace kelta::test
{

// The shifts of the unlock answers that the kiosk tests use, in a secrets file of their own as an install lays it
// down, named by UNLOCK_CONFIG. The file goes with this object.
class UnlockShiftsFile
{
public:
    // Writes the file and names it in `env`; false when it cannot be written.
    bool install(EnvScope& env)
    {
        const QString path = m_dir.filePath(QStringLiteral("unlock.json"));
        if (!write_secret_file(path, R"({"S1": 13, "S2": 7, "S3": 17})")) {
            return false;
        }
        env.set("UNLOCK_CONFIG", QFile::encodeName(path));
        UnlockCodeConfig::reset();
        return true;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace kelta::test
