#include "src/services/booking_handlers/booking_handler_support.h"
#include "src/services/booking_handlers/single_use/single_use.h"

#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using kelta::SingleUseService;

namespace
{

// The .env of src/services under the program's directory, written for this test and removed after it. Only this
// test's own variables go in it, since other test programs of the build may read the same file meanwhile.
class ServicesDotenv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = kelta::booking_handlers::services_dotenv_path();
        ASSERT_FALSE(QFileInfo::exists(m_path)) << m_path.toStdString() << " exists already";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).path()));
        qunsetenv("KELTA_SERVICES_PROBE");
        qputenv("KELTA_SERVICES_KEPT", "from the process");
        write(QByteArrayLiteral("KELTA_SERVICES_PROBE=first\nKELTA_SERVICES_KEPT=from the file\n"));
    }

    void TearDown() override
    {
        QFile::remove(m_path);
        qunsetenv("KELTA_SERVICES_PROBE");
        qunsetenv("KELTA_SERVICES_KEPT");
    }

    void write(const QByteArray& text)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QString m_path;
};

TEST_F(ServicesDotenv, LoadedOnceBeforeTheFirstSettingsAreRead)
{
    EXPECT_TRUE(m_path.endsWith(QStringLiteral("/src/services/.env")));
    EXPECT_FALSE(qEnvironmentVariableIsSet("KELTA_SERVICES_PROBE"));
    SingleUseService first;
    EXPECT_EQ(qEnvironmentVariable("KELTA_SERVICES_PROBE"), QStringLiteral("first"));
    EXPECT_EQ(qEnvironmentVariable("KELTA_SERVICES_KEPT"), QStringLiteral("from the process"));

    // Not read again by later constructions.
    qunsetenv("KELTA_SERVICES_PROBE");
    write(QByteArrayLiteral("KELTA_SERVICES_PROBE=second\n"));
    SingleUseService second;
    EXPECT_FALSE(qEnvironmentVariableIsSet("KELTA_SERVICES_PROBE"));
}

} // namespace
