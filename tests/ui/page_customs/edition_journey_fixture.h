#pragma once

// An edition's kiosk as it ships: its own journey file and page table over the real code manager, the test database
// and the locker service on a loopback peer, with the taps a customer makes along its roads.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/page_templates/vehicle_check_support.h"
#include "tests/ui/shipped_journeys.h"

#include "customer_profiles_config.h"
#include "tests/support/eventually.h"
#include "ui/customer_journeys.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/miles.h"
#include "ui/shared_components/jauge.h"
#include "ui/shared_components/numeric.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace kelta::test
{

// One answer as the extras row stores it; `value` is written as it stands in the JSON text.
inline QString row_entry_json(const QString& field, const QString& value)
{
    return QStringLiteral(R"({"extra_field": "%1", "value": %2})").arg(field, value);
}

// One text answer as the extras row stores it.
inline QString row_entry(const QString& field, const QString& value)
{
    return row_entry_json(field, QLatin1Char('"') + value + QLatin1Char('"'));
}

inline QString row_of(const QStringList& entries)
{
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

class EditionJourneyTest : public KioskPagesTest
{
public:
    // The kiosk of `company` with its shipped journey `journey`, Home on show.
    void start_kiosk(const char* company, const char* journey)
    {
        ASSERT_NO_FATAL_FAILURE(open_kiosk(company, journey));
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    // The kiosk of `company` with its shipped journey `journey`, started: the page manager has shown Home. A
    // journey that the company's profile does not name runs under the name the profile gives.
    void open_kiosk(const char* company, const char* journey, const char* min_code_length = "6")
    {
        env.set("COMPANY", company);
        env.set("MIN_CODE_LENGTH", min_code_length);
        env.unset("DEFAULT_ACTION");
        JourneysDir::get().make_empty();
        const QString file_name = QLatin1String(journey) + QStringLiteral("_journey.json");
        QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/") + file_name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        JourneysDir::get().write(file_name, file.readAll());
        registry = PAGES_BY_JOURNEY();
        const QString named = customer_profile(QString::fromLatin1(company)).JOURNEY;
        if (named != QLatin1String(journey)) {
            ASSERT_NO_FATAL_FAILURE(file_journey_as(QString::fromLatin1(journey), named));
        }
        manager = std::make_unique<PageManager>(app_state(), registry, advertisement);
        manager->show();
    }

    template <typename T> T& page(const char* name) const
    {
        auto* typed = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(typed, nullptr) << name;
        return *typed;
    }

    // A tap on `button`, which must then have shown `next`.
    void tap(QAbstractButton* button, const char* next)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(shown(), QString::fromLatin1(next));
    }

    // `code` typed in two parts on the two-part code pages, from the first one: its first three characters, then the
    // rest, and validated.
    void type_two_part_code(const QString& code)
    {
        if (shown() != QStringLiteral("Algo_identification")) {
            manager->navigate_to(QStringLiteral("Algo_identification"));
        }
        ASSERT_EQ(shown(), QStringLiteral("Algo_identification"));
        auto& first = page<Algo_identification>("Algo_identification");
        first.code_input->setText(code.left(3));
        tap(first.validate_button, "Algo_validation");
        auto& second = page<Algo_validation>("Algo_validation");
        second.code_input_part_2->setText(code.mid(3));
        ASSERT_TRUE(second.validate_button->isEnabled());
        QTest::mouseClick(second.validate_button, Qt::LeftButton);
    }

    // Answers the rows yes or no, in row order, and validates.
    static void answer_rows(const AnswerGroups& states, QAbstractButton* validate, const std::vector<bool>& yes)
    {
        ASSERT_EQ(states.size(), yes.size());
        for (std::size_t row = 0; row < yes.size(); ++row) {
            QTest::mouseClick(answer(states, row, yes[row] ? 0 : 1), Qt::LeftButton);
        }
        ASSERT_TRUE(validate->isEnabled());
        QTest::mouseClick(validate, Qt::LeftButton);
    }

    // A tap on the gauge's preset `label`, until the bar stands at `value`.
    static void press_preset(Jauge& jauge, const QString& label, int value)
    {
        for (QPushButton* preset : jauge.findChildren<QPushButton*>()) {
            if (preset->text() == label) {
                QTest::mouseClick(preset, Qt::LeftButton);
            }
        }
        EXPECT_EVENTUALLY_EQ(jauge.progress_bar->value(), value);
    }

    // Digits typed on the mileage page's keypad, then its submit key.
    void type_mileage(const QString& digits)
    {
        ASSERT_EQ(shown(), QStringLiteral("Miles"));
        Miles& miles = page<Miles>("Miles");
        for (const QChar digit : digits) {
            for (QPushButton* key : miles.numeric_keyboard->findChildren<QPushButton*>()) {
                if (key->text() == QString(digit)) {
                    QTest::mouseClick(key, Qt::LeftButton);
                }
            }
        }
        QTest::mouseClick(miles.numeric_keyboard->submit_button, Qt::LeftButton);
    }

    // A support code of cell 22, typed on the code page and validated: the cell opens.
    void give_code()
    {
        const QString code = QStringLiteral("AB%1C").arg(100 + ++m_customers);
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, ?)"),
            { code });
        ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
        Code_basic_validation& code_page = page<Code_basic_validation>("Code_basic_validation");
        code_page.code_input->setText(code);
        ASSERT_TRUE(code_page.validate_button->isEnabled());
        QTest::mouseClick(code_page.validate_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    }

    // From the action page, an action's button, then a typed code: the cell opens, with no answer stored.
    void act_and_open(const char* action)
    {
        ASSERT_EQ(shown(), QStringLiteral("Action"));
        Action& actions = page<Action>("Action");
        tap(std::string(action) == "dropoff" ? actions.dropoff_button : actions.collect_button,
            "Code_basic_validation");
        give_code();
        EXPECT_EQ(answers_of_last_opening(), QStringLiteral("(none)"));
    }

    // The stored extras of the latest opening, "(none)" when it has none.
    QString answers_of_last_opening()
    {
        const auto openings = activities();
        EXPECT_FALSE(openings.empty());
        if (openings.empty()) {
            return QString();
        }
        for (const auto& [owner, metadata] : extras_rows()) {
            if (owner == std::get<0>(openings.back())) {
                return metadata;
            }
        }
        return QStringLiteral("(none)");
    }

    // The advertisement page the kiosk builds when ADVERTISEMENT_URL is set; none unless a test gives it.
    const PageClass* advertisement = nullptr;

private:
    int m_customers = 0;
};

} // namespace kelta::test
