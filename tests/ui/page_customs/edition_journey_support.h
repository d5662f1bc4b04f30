#pragma once

// An edition's shipped journey in a running kiosk: the journey file of journeys/, the program's page tables, the real
// code manager against the test database and the locker service on a loopback peer; Home on show.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{

class EditionJourneyTest : public KioskPagesTest
{
public:
    // The window of COMPANY `company` over its shipped journey `journey`, in `language`.
    void start(const char* company, const QString& journey, const QString& language)
    {
        env.set("COMPANY", company);
        env.set("MIN_CODE_LENGTH", "6");
        env.unset("DEFAULT_ACTION");
        app_state().set_language(language);
        QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/") + journey
            + QStringLiteral("_journey.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        JourneysDir::get().make_empty();
        JourneysDir::get().write(journey + QStringLiteral("_journey.json"), file.readAll());
        registry = PAGES_BY_JOURNEY();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->show();
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    template <typename T> T& page(const char* name) const
    {
        auto* typed = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(typed, nullptr) << name;
        return *typed;
    }

    // A finger on an enabled button.
    void tap(QAbstractButton* button) const
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // One answer as the extras row stores it.
    static QString row_entry(const char* field, const char* value)
    {
        return QStringLiteral(R"({"extra_field": "%1", "value": "%2"})")
            .arg(QLatin1String(field), QString::fromUtf8(value));
    }
};

} // namespace kelta::test
