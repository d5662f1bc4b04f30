#include "src/services/booking_handlers/booking_handler_support.h"
#include "src/services/booking_handlers/single_use/single_use.h"

#include "src/config/settings.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/env_scope.h"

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
        m_env.unset("SINGLE_USE_MARGIN");
        m_env.unset("SINGLE_USE");
        m_env.set("SINGLE_USE_DEFAULT_ACTION", "checkout");
        write(QByteArrayLiteral("SINGLE_USE_MARGIN=20\nSINGLE_USE_DEFAULT_ACTION=dropoff\n"));
    }

    void TearDown() override { QFile::remove(m_path); }

    void write(const QByteArray& text)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QString m_path;
    kelta::test::EnvScope m_env;
};

TEST_F(ServicesDotenv, StartUpLoadsItAndConstructionsLoadNothing)
{
    EXPECT_TRUE(m_path.endsWith(QStringLiteral("/src/services/.env")));
    // The handlers read what start-up loaded; they never load a file themselves.
    SingleUseService before;
    EXPECT_FALSE(kelta::settings::is_set("SINGLE_USE_MARGIN"));

    kelta::booking_handlers::load_services_dotenv();
    EXPECT_EQ(kelta::settings::value("SINGLE_USE_MARGIN"), QStringLiteral("20"));
    EXPECT_EQ(kelta::settings::value("SINGLE_USE_DEFAULT_ACTION"), QStringLiteral("checkout"));
}

} // namespace
