#pragma once

// The answer pages of every shipped journey, and what a finger does on each: the taps of two different answers, the
// tap that validates one, and what the opening must then store. With them, a view of every control a page shows, to
// compare a page with its first showing.

#include "tests/support/eventually.h"
#include "tests/ui/page_customs/journey_roads.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/idle_manager.h"
#include "ui/page_customs/belltrove/access_type.h"
#include "ui/page_customs/belltrove/broyage_conditions.h"
#include "ui/page_customs/belltrove/broyat_question.h"
#include "ui/page_customs/dunstaval/parking_info.h"
#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/end.h"
#include "ui/page_customs/mirvelle/open_locker.h"
#include "ui/page_customs/mirvelle/repair_order.h"
#include "ui/page_customs/plaxon/driving_licence.h"
#include "ui/page_customs/vantrel/check_dropoff.h"
#include "ui/page_customs/vantrel/end.h"
#include "ui/page_customs/vantrel/open_to_collect.h"
#include "ui/page_customs/vantrel/open_to_dropoff.h"
#include "ui/page_customs/vorrel/dropoff_info.h"
#include "ui/page_customs/vorrel/good_bad_checklist.h"
#include "ui/page_customs/vorrel/vehicle_cleanliness.h"
#include "ui/page_customs/yarrowick/bike_battery_level.h"
#include "ui/page_customs/yarrowick/car_or_bike.h"
#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/check_cleaning.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/miles.h"
#include "ui/page_templates/open_locker.h"
#include "ui/shared_components/base_terms_and_conditions.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/jauge.h"
#include "ui/shared_components/numeric.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/shared_components/touch_text_edit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelta::test
{

// Where a validated answer page leads in its journey.
enum class After
{
    // A page of the journey, at once or shortly after.
    next_page,
    // Nowhere: the journey gives the page no next page, and it stays.
    same_page,
    // Out of the visit: the page's fixed next page is not in the journey, which sends the kiosk home. No road of
    // the journey reaches such a page.
    home,
};

struct AnswerPage
{
    AnswerPage(const char* name, After after = After::next_page)
        : name(name)
        , after(after)
    {
    }

    const char* name;
    After after;
};

// A shipped journey and its answer pages, in the journey's page order: the pages where a customer gives what the
// opening stores with it (boxes ticked, rows answered, text typed, a level set, terms accepted, a tile chosen).
struct AnswerJourney
{
    const char* company;
    const char* journey;
    std::vector<AnswerPage> answer_pages;
};

inline void PrintTo(const AnswerJourney& row, std::ostream* out)
{
    *out << row.journey;
}

inline const std::vector<AnswerJourney>& answer_journeys()
{
    static const std::vector<AnswerJourney> journeys {
        { "belltrove", "belltrove",
            { "Access_type", "Broyage_conditions", "Broyat_question", { "Dropoff_info", After::home } } },
        { "default", "default", { "Miles", "Check_anomalies" } },
        { "dovrin", "dovrin", { "Miles", "Fuel_level", "Anomalies", "Check_anomalies" } },
        { "dunstaval", "dunstaval",
            { "Parking_info", "Miles", "Fuel_level", "Check_anomalies", { "Anomalies", After::same_page } } },
        { "harrowby", "harrowby", { "Miles", "Fuel_level", "Anomalies", "Check_anomalies" } },
        // The profile names the default journey; the journey of its own is built in its place.
        { "jossamer", "jossamer", {} },
        { "kemberlow", "kemberlow", {} },
        { "mirvelle", "mirvelle", { "Miles", "Terms_and_conditions", "Special_terms_and_conditions", "Repair_order" } },
        { "ostravel", "ostravel", {} },
        { "pirrowen", "pirrowen", {} },
        { "plaxon", "plaxon",
            { "Driving_licence", "Fuel_level", "Check_car_anomalies", { "Anomalies", After::same_page } } },
        { "tibbard", "tibbard", {} },
        { "tollaby", "tollaby", {} },
        { "trenmor", "trenmor", {} },
        { "vantrel", "vantrel", { "Terms_and_conditions" } },
        { "vantrelcity", "vantrelcity", {} },
        { "vorrel", "vorrel",
            { "Terms_and_conditions_1", "Terms_and_conditions_2", "Terms_and_conditions_3", "Dropoff_info",
                "Vehicle_cleanliness", "Vehicle_bodywork", "Vehicle_mechanical" } },
        { "wenholt", "wenholt",
            { "Miles", "Fuel_level", "Check_anomalies", "Check_car_cleaning", { "Anomalies", After::same_page } } },
        { "yarrowick", "yarrowick",
            { "Car_or_bike", "Miles", "Fuel_level", "Check_car_anomalies", "Check_car_cleaning", "Bike_battery_level",
                "Check_bike_anomalies", "Check_bike_cleaning", { "Anomalies", After::same_page } } },
    };
    return journeys;
}

inline const AnswerJourney& answer_journey(const QString& journey)
{
    for (const AnswerJourney& row : answer_journeys()) {
        if (journey == QLatin1String(row.journey)) {
            return row;
        }
    }
    throw std::out_of_range("no answer journey " + journey.toStdString());
}

// The pages where an identifying code is typed, scanned or presented; what they hold of a customer is their own
// check (the code table of the visit answers).
inline const QStringList CODE_PAGES { QStringLiteral("Code_basic_validation"), QStringLiteral("Algo_identification"),
    QStringLiteral("Algo_validation"), QStringLiteral("Personal_code_validation"), QStringLiteral("Qr_code"),
    QStringLiteral("Qrcode_validation"), QStringLiteral("Code_unlock_screen") };

// The pages that take no answer of the visit's extras: frames, notices, door pages, a locker list whose tile opens at
// once, and the choices that the state keeps (action, user type), which every visit's start sets back.
inline const QStringList OTHER_PAGES { QStringLiteral("Home"), QStringLiteral("Action"),
    QStringLiteral("Select_user_type"), QStringLiteral("Reservation"), QStringLiteral("Web"),
    QStringLiteral("Drop_off"), QStringLiteral("Check_dropoff"), QStringLiteral("Lockers"),
    QStringLiteral("Error_message"), QStringLiteral("Open_locker"), QStringLiteral("Open_to_collect"),
    QStringLiteral("Open_to_dropoff"), QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Screen_lock") };

// A text cut to what a failure message needs: the start, then the length and a digest of the whole.
inline QString shown_text(const QString& text)
{
    if (text.size() <= 80) {
        return text;
    }
    return text.left(60) + QStringLiteral("… (%1 characters, #%2)").arg(text.size()).arg(qHash(text));
}

// Every widget of `page`, in the order they were made, one line each: its class and name, whether it is enabled and
// shown, and what a customer sees of it: checked and text for a button, the text of a field or a label, the choice
// of a list, the value of a bar or a slider, and its style sheet (a chosen tile or a valid button has its own).
inline QStringList controls_of(const QWidget& page)
{
    // Laid out as the screen shows it: the first showing's scroll bars come and go with the layout's own events.
    QApplication::processEvents();
    QStringList lines;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        QString line = QStringLiteral("%1 '%2' enabled=%3 shown=%4")
                           .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                           .arg(widget->isEnabled())
                           .arg(widget->isVisibleTo(&page));
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            line += QStringLiteral(" checked=%1 text='%2'").arg(button->isChecked()).arg(shown_text(button->text()));
        } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            line += QStringLiteral(" text='%1'").arg(shown_text(field->text()));
        } else if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
            line += QStringLiteral(" text='%1'").arg(shown_text(edit->toPlainText()));
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            line += QStringLiteral(" text='%1'").arg(shown_text(label->text()));
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            line += QStringLiteral(" choice=%1").arg(list->currentIndex());
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            // A list's pop-up takes the list's choice as it opens: closed, what it last highlighted shows nowhere.
            if (view->isVisible()) {
                line += QStringLiteral(" current=%1").arg(view->currentIndex().row());
            }
        } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) {
            line += QStringLiteral(" value=%1").arg(slider->value());
        } else if (const auto* bar = qobject_cast<const QProgressBar*>(widget)) {
            line += QStringLiteral(" value=%1").arg(bar->value());
        }
        lines << line + QStringLiteral(" style='%1'").arg(shown_text(widget->styleSheet()));
    }
    return lines;
}

// Whether `page` has a control that keeps an answer: a box or a radio, a field or a text one types in, a list, a
// slider or a level bar.
inline bool holds_answer_controls(const QWidget& page)
{
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool answer_control = (button && button->isCheckable()) || qobject_cast<const QLineEdit*>(widget)
            || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
            || (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget))
            || qobject_cast<const QProgressBar*>(widget);
        if (answer_control && !qobject_cast<const QTextBrowser*>(widget)) {
            return true;
        }
    }
    return false;
}

// The controls of a page now against those of its first showing, one failure per control that differs.
inline void expect_as_first_shown(const QStringList& now, const QStringList& first)
{
    EXPECT_EQ(now.size(), first.size()) << "controls now: " << now.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < std::min(now.size(), first.size()); ++i) {
        EXPECT_EQ(now[i], first[i]) << "control " << i;
    }
}

// A finger on a control.
inline void press(QWidget* control)
{
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isEnabled());
    QTest::mouseClick(control, Qt::LeftButton);
}

// The list's entry `index`, chosen on the list's own pop-up.
inline void choose(QComboBox* list, int index)
{
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    EXPECT_EVENTUALLY(view->isVisible());
    const QPoint where = view->visualRect(view->model()->index(index, 0)).center();
    // Moved over the entry first: a release too soon after the pop-up opened, where it opened, is not a choice.
    QTest::mouseMove(view->viewport(), where + QPoint(0, 20));
    QTest::mouseMove(view->viewport(), where);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    EXPECT_EVENTUALLY(!view->isVisible());
    EXPECT_EQ(list->currentIndex(), index);
}

// `text` typed on the keyboard dialog that a press on `field` opens, then confirmed.
inline void type_in(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    QObject drivers;
    when_dialog_opens(&drivers, [text](VirtualKeyboardForm& dialog) { type_on_dialog(dialog, text); });
    auto* scroll_area = qobject_cast<QAbstractScrollArea*>(field);
    QTest::mouseClick(scroll_area ? scroll_area->viewport() : field, Qt::LeftButton);
}

// The terms text turned down by the finger's wheel, as far as it goes.
inline void scroll_down(QTextBrowser* browser)
{
    ASSERT_NE(browser, nullptr);
    const QPoint centre = browser->viewport()->rect().center();
    QWheelEvent wheel(centre, browser->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -1200), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(browser->viewport(), &wheel);
}

// What a finger does on one answer page. `give` taps answer `variant` (0 or 1, two answers that differ wherever the
// page allows it) and leaves the page unvalidated; on a page whose answer tap goes on at once it taps only what does
// not (a text scrolled) or nothing. `validate` gives what `give` left out and validates; the page is then left.
// `stored` is what the opening stores of that answer, in order; `marks_page`, asked once it is given, whether what
// `give` taps shows on the page.
struct PageAnswers
{
    std::function<void(int variant)> give;
    std::function<void(int variant)> validate;
    std::function<QStringList(int variant)> stored;
    std::function<bool()> marks_page = [] { return true; };
};

// A page answered by the taps of `give`, then validated by a tap on `validate`.
inline PageAnswers validated_by(
    std::function<void(int variant)> give, QAbstractButton* validate, std::function<QStringList(int variant)> stored)
{
    return { give,
        [give, validate](int variant) {
            give(variant);
            press(validate);
        },
        std::move(stored) };
}

// Yes (row 0 of `variant` 0, row 1 of `variant` 1...) and no in turn, on each row of a yes-or-no checklist.
inline bool says_yes(std::size_t row, int variant)
{
    return (row + std::size_t(variant)) % 2 == 0;
}

// A checklist whose rows each hold their yes (or good) button first, recorded "True", and their no second.
inline PageAnswers yes_no_answers(const AnswerGroups& rows, CheckItems items, QAbstractButton* validate)
{
    const auto give = [&rows](int variant) {
        for (std::size_t row = 0; row < rows.size(); ++row) {
            press(rows[row].group->buttons().value(says_yes(row, variant) ? 0 : 1));
        }
    };
    return validated_by(give, validate, [items](int variant) {
        QStringList answers;
        for (std::size_t row = 0; row < items.size(); ++row) {
            answers << row_entry(
                items[row].extra_field, says_yes(row, variant) ? QStringLiteral("True") : QStringLiteral("False"));
        }
        return answers;
    });
}

// A page whose answer is one tap that goes on at once: `taps` per variant, and what each stores.
inline PageAnswers one_tap_answers(std::vector<QAbstractButton*> taps, std::vector<QStringList> answers)
{
    return { [](int) {}, [taps](int variant) { press(taps[std::size_t(variant) % taps.size()]); },
        [answers](int variant) { return answers[std::size_t(variant) % answers.size()]; }, [] { return false; } };
}

// A level preset of the gauge: 25 % or 75 %.
inline void set_level(Jauge& jauge, int variant)
{
    const int level = variant == 0 ? 25 : 75;
    for (QPushButton* preset : jauge.findChildren<QPushButton*>()) {
        if (preset->text() == QStringLiteral("%1%").arg(level)) {
            press(preset);
        }
    }
    EXPECT_EVENTUALLY_EQ(jauge.progress_bar->value(), level);
}

inline PageAnswers level_answers(Jauge& jauge, QAbstractButton* validate, const QString& field)
{
    return validated_by([&jauge](int variant) { set_level(jauge, variant); }, validate,
        [field](int variant) { return QStringList { row_entry(field, variant == 0 ? "25%" : "75%") }; });
}

inline PageAnswers terms_answers(BaseTermsAndConditions& terms, const QString& field, const QString& value)
{
    PageAnswers answers = one_tap_answers({ terms.accept_button }, { { row_entry(field, value) } });
    answers.give = [&terms](int) { scroll_down(terms.terms_browser); };
    // A text that fits its frame does not move.
    answers.marks_page = [&terms] { return terms.terms_browser->verticalScrollBar()->maximum() > 0; };
    return answers;
}

// The digits of `variant` on the mileage keypad.
inline QString mileage_digits(int variant)
{
    return variant == 0 ? QStringLiteral("12") : QStringLiteral("3405");
}

inline void type_digits(NumericKeyboard& keypad, const QString& digits)
{
    for (const QChar digit : digits) {
        for (QPushButton* key : keypad.findChildren<QPushButton*>()) {
            if (key->text() == QString(digit)) {
                press(key);
            }
        }
    }
}

// The answers of the page by its class; a page of no kind known here fails the test and gets nothing.
inline std::optional<PageAnswers> answers_for(Page& page)
{
    if (auto* checklist = qobject_cast<Check_anomalies*>(&page)) {
        return yes_no_answers(checklist->anomaly_states, checklist->ANOMALIES, checklist->validate_button);
    }
    if (auto* checklist = qobject_cast<CheckCleaning*>(&page)) {
        return yes_no_answers(checklist->proprete_states, checklist->CLEANING_ITEMS, checklist->validate_button);
    }
    if (auto* grid = qobject_cast<vorrel::GoodBadChecklist*>(&page)) {
        return yes_no_answers(grid->states, grid->elements(), grid->validate_button);
    }
    if (auto* cleanliness = qobject_cast<vorrel::Vehicle_cleanliness*>(&page)) {
        // The bad option, then the good one.
        return validated_by(
            [cleanliness](int variant) { press(cleanliness->button_group->button(variant == 0 ? 2 : 0)); },
            cleanliness->validate_button,
            [](int variant) {
                return QStringList { row_entry(
                    QStringLiteral("vehicleCleanliness"), variant == 0 ? QStringLiteral("Mauvais") : "Bon") };
            });
    }
    if (auto* miles = qobject_cast<Miles*>(&page)) {
        return validated_by([miles](int variant) { type_digits(*miles->numeric_keyboard, mileage_digits(variant)); },
            miles->numeric_keyboard->submit_button,
            [](int variant) {
                return QStringList { row_entry(QStringLiteral("mileage"), mileage_digits(variant) + "Km") };
            });
    }
    if (auto* fuel = qobject_cast<Fuel_level*>(&page)) {
        return level_answers(*fuel->jauge, fuel->validate_button, QStringLiteral("fuelLevel"));
    }
    if (auto* battery = qobject_cast<yarrowick::Bike_battery_level*>(&page)) {
        return level_answers(*battery->jauge, battery->validate_button, QStringLiteral("batteryLevel"));
    }
    if (auto* question = qobject_cast<Anomalies*>(&page)) {
        // Either answer stores the six anomalies as absent; the journey decides where each leads.
        QStringList none;
        for (const char* field : { "warningLights", "bodywork", "tires", "noises", "windshield", "card" }) {
            none << row_entry(QLatin1String(field), QStringLiteral("False"));
        }
        return one_tap_answers({ question->no_button, question->yes_button }, { none });
    }
    if (auto* licence = qobject_cast<plaxon::Driving_licence*>(&page)) {
        return one_tap_answers({ licence->yes_button, licence->no_button },
            { { row_entry_json(QStringLiteral("drivingLicence"), QStringLiteral("true")) },
                { row_entry_json(QStringLiteral("drivingLicence"), QStringLiteral("false")) } });
    }
    if (auto* vehicle = qobject_cast<yarrowick::Car_or_bike*>(&page)) {
        return one_tap_answers({ vehicle->car_button, vehicle->bike_button },
            { { row_entry(QStringLiteral("vehicleType"), QStringLiteral("Voiture")) },
                { row_entry(QStringLiteral("vehicleType"), QStringLiteral("Vélo")) } });
    }
    if (auto* access = qobject_cast<belltrove::Access_type*>(&page)) {
        return one_tap_answers({ access->salles_btn, access->entreprises_btn },
            { { row_entry(QStringLiteral("accessType"), QStringLiteral("Salles communales")) },
                { row_entry(QStringLiteral("accessType"), QStringLiteral("Interventions entreprises")) } });
    }
    if (auto* conditions = qobject_cast<belltrove::Broyage_conditions*>(&page)) {
        // Validate waits for all four: an answer left is some of them ticked.
        const auto give = [conditions](int variant) {
            for (std::size_t box = 0; box < conditions->checkboxes.size(); ++box) {
                if (says_yes(box, variant)) {
                    press(conditions->checkboxes[box]);
                }
            }
        };
        return PageAnswers { give,
            [conditions](int) {
                for (QCheckBox* box : conditions->checkboxes) {
                    if (!box->isChecked()) {
                        press(box);
                    }
                }
                press(conditions->validate_button);
            },
            [](int) {
                QStringList answers;
                for (const char* field : { "broyageResidentOfCommune", "broyagePersonalUseOnly",
                         "broyageBranchDiameterLimit", "broyageNoDuplicateKeys" }) {
                    answers << row_entry(QLatin1String(field), QStringLiteral("acceptée"));
                }
                return answers;
            } };
    }
    if (auto* question = qobject_cast<belltrove::Broyat_question*>(&page)) {
        return validated_by([question](int variant) { press(variant == 0 ? question->yes_radio : question->no_radio); },
            question->validate_button,
            [](int variant) {
                return QStringList { row_entry(QStringLiteral("broyatRecovered"),
                    variant == 0 ? QStringLiteral("Broyat récupéré") : QStringLiteral("Broyat non récupéré")) };
            });
    }
    if (auto* form = qobject_cast<vorrel::Dropoff_info*>(&page)) {
        const auto give = [form](int variant) {
            type_in(form->place_edit, variant == 0 ? QStringLiteral("B12") : QStringLiteral("C7"));
            choose(form->etage_combo, variant == 0 ? 2 : 4);
            choose(form->connecteur_chiffre_combo, variant == 0 ? 1 : 3);
            choose(form->connecteur_lettre_combo, 1 - variant);
            type_in(form->commentaire_edit, variant == 0 ? QStringLiteral("PRES BORNE") : QStringLiteral("NIVEAU 3"));
            press(variant == 0 ? form->checkbox_multimedia : form->checkbox_cluster);
            type_in(form->test_commentaire_edit, variant == 0 ? QStringLiteral("ECRAN") : QStringLiteral("OK"));
        };
        return validated_by(give, form->next_button, [](int variant) {
            const auto done = [](bool yes) { return yes ? QStringLiteral("Effectué") : "Non effectué"; };
            return QStringList {
                row_entry(QStringLiteral("parkingPlace"), variant == 0 ? "B12" : "C7"),
                row_entry(QStringLiteral("parkingFloor"), variant == 0 ? "1" : "3"),
                row_entry(QStringLiteral("connectorType"), variant == 0 ? "6B" : "8A"),
                row_entry(QStringLiteral("parkingComment"), variant == 0 ? "PRES BORNE" : "NIVEAU 3"),
                row_entry(QStringLiteral("testMultimedia"), done(variant == 0)),
                row_entry(QStringLiteral("testConnectivity"), done(false)),
                row_entry(QStringLiteral("testCluster"), done(variant == 1)),
                row_entry(QStringLiteral("testComment"), variant == 0 ? "ECRAN" : "OK"),
            };
        });
    }
    if (auto* form = qobject_cast<dunstaval::Parking_info*>(&page)) {
        const auto give = [form](int variant) {
            type_in(form->place_edit, variant == 0 ? QStringLiteral("B4") : QStringLiteral("A18"));
            type_in(form->etage_edit, variant == 0 ? QStringLiteral("2") : QStringLiteral("3"));
            choose(form->parking_name_combo, variant == 0 ? 1 : 3);
        };
        return validated_by(give, form->next_button, [form](int variant) {
            return QStringList {
                row_entry(QStringLiteral("parkingPlace"), variant == 0 ? "B4" : "A18"),
                row_entry(QStringLiteral("parkingFloor"), variant == 0 ? "2" : "3"),
                row_entry(QStringLiteral("parkingName"), form->parking_names.value(variant == 0 ? 1 : 3)),
            };
        });
    }
    if (auto* order = qobject_cast<mirvelle::Repair_order*>(&page)) {
        return one_tap_answers({ order->accept_button }, { { row_entry(QStringLiteral("repair_order"), "validé") } });
    }
    if (auto* terms = qobject_cast<BaseTermsAndConditions*>(&page)) {
        // What each edition's terms record when accepted.
        static const std::map<QString, std::pair<QString, QString>> acceptances {
            { QStringLiteral("kelta::vorrel::Terms_and_conditions_1"),
                { QStringLiteral("termsAndConditionsVorrel1"), QStringLiteral("acceptées") } },
            { QStringLiteral("kelta::vorrel::Terms_and_conditions_2"),
                { QStringLiteral("termsAndConditionsVorrel2"), QStringLiteral("acceptées") } },
            { QStringLiteral("kelta::vorrel::Terms_and_conditions_3"),
                { QStringLiteral("termsAndConditionsVorrel3"), QStringLiteral("acceptées") } },
            { QStringLiteral("kelta::mirvelle::Terms_and_conditions"),
                { QStringLiteral("terms_and_conditions"), QStringLiteral("validées") } },
            { QStringLiteral("kelta::mirvelle::Special_terms_and_conditions"),
                { QStringLiteral("special_terms_and_conditions"), QStringLiteral("validées") } },
            { QStringLiteral("kelta::vantrel::Terms_and_conditions"),
                { QStringLiteral("termsAndConditions"), QStringLiteral("acceptées") } },
        };
        const auto acceptance = acceptances.find(QLatin1String(page.metaObject()->className()));
        if (acceptance != acceptances.end()) {
            return terms_answers(*terms, acceptance->second.first, acceptance->second.second);
        }
    }
    ADD_FAILURE() << "no way to answer " << page.page_name().toStdString() << " (" << page.metaObject()->className()
                  << ")";
    return std::nullopt;
}

// The button `member` of `page`, when the page is a `T`.
template <typename T, typename Button> QAbstractButton* button_of(Page* page, Button* T::*member)
{
    auto* typed = qobject_cast<T*>(page);
    return typed ? typed->*member : nullptr;
}

inline QAbstractButton* first_button(std::initializer_list<QAbstractButton*> buttons)
{
    for (QAbstractButton* button : buttons) {
        if (button) {
            return button;
        }
    }
    return nullptr;
}

// A visit of the kiosk, from its start page along its answer pages to its code page, its door and its end, with a
// customer's taps.
class VisitTest : public JourneyRoadsTest
{
public:
    // The page shown as `name`.
    Page& page_named(const QString& name) const { return *manager->pages().at(name); }

    // A new visit: the start page on show (shown now unless it already is), which forgets the last one, and no
    // refusal of an earlier one counting toward the lock.
    void new_visit()
    {
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        open_answers(true);
        show(HOME);
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
        EXPECT_EQ(app_state().action(), AppState::default_action());
    }

    // Back to the start page by the kiosk's inactivity.
    void leave_by_inactivity()
    {
        IdleManager idle(10, manager.get());
        idle.on_page_changed(shown());
        EXPECT_EVENTUALLY_EQ(shown(), QStringLiteral("Home"));
    }

    // The help button of the page shown, then the kiosk's inactivity on the help page.
    void leave_through_help()
    {
        auto* help = manager->current_page()->findChild<HelpButton*>();
        ASSERT_NE(help, nullptr) << shown().toStdString() << " has no help button";
        press(help);
        ASSERT_EQ(shown(), QStringLiteral("Help"));
        leave_by_inactivity();
    }

    // A drop-off begun as a customer begins it: the start button, then the action page's drop-off, where the journey
    // has one.
    void begin_drop_off()
    {
        const QString start = shown();
        ASSERT_EQ(start, QStringLiteral("Home"));
        if (!manager->page_names().contains(QStringLiteral("Action"))) {
            return;
        }
        show(QStringLiteral("Action"));
        Page* actions = manager->current_page();
        press(first_button(
            { button_of(actions, &Action::dropoff_button), button_of(actions, &mirvelle::Action::dropoff_button) }));
        ASSERT_EQ(app_state().action(), QStringLiteral("dropoff"));
    }

    // From the door page, its confirmation (and the drop-off check after it) to the end page, and the end page's
    // return to the start page.
    void leave_through_end()
    {
        for (int step = 0; step < 3 && shown() != QStringLiteral("End"); ++step) {
            Page* door = manager->current_page();
            QAbstractButton* confirm = first_button({ button_of(door, &Open_locker::confirm_drop_or_checkout),
                button_of(door, &mirvelle::Open_locker::confirm_drop_or_checkout),
                button_of(door, &vantrel::Open_to_dropoff::confirm_dropoff),
                button_of(door, &vantrel::Open_to_collect::confirm_collect),
                button_of(door, &vantrel::Check_dropoff::confirm_dropoff) });
            ASSERT_NE(confirm, nullptr) << "no way on from " << shown().toStdString();
            press(confirm);
        }
        ASSERT_EQ(shown(), QStringLiteral("End"));
        Page* end = manager->current_page();
        press(first_button({ button_of(end, &End::back_home_button), button_of(end, &mirvelle::End::back_home_button),
            button_of(end, &vantrel::End::back_home) }));
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    struct Counts
    {
        std::size_t activities = 0;
        std::size_t extras = 0;
    };
    Counts counts() { return { activities().size(), extras_rows().size() }; }

    // One cell opened since `before`, its door page on show, and `answers` (none: no row) stored with its booking
    // activity, once; nothing left pending.
    void expect_opened_with(const QStringList& answers, const Counts& before)
    {
        EXPECT_EQ(shown(), door_page());
        ASSERT_EQ(activities().size(), before.activities + 1);
        EXPECT_EQ(extras_rows().size(), before.extras + (answers.isEmpty() ? 0 : 1));
        EXPECT_EQ(answers_of_last_opening(), answers.isEmpty() ? QStringLiteral("(none)") : row_of(answers));
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
    }

    // The answers of the answer page `name`, reached now.
    PageAnswers answers_on(const QString& name)
    {
        show(name);
        std::optional<PageAnswers> answers = answers_for(page_named(name));
        return answers ? *answers : PageAnswers { [](int) {}, [](int) {}, [](int) { return QStringList(); } };
    }

    // `page` reached and answered `variant`; validated, unless that would end the visit, and left as its journey
    // leads. What the opening must store of it.
    QStringList answer_and_validate(const AnswerPage& page, int variant)
    {
        const QString name = QLatin1String(page.name);
        const PageAnswers answers = answers_on(name);
        if (page.after == After::home) {
            answers.give(variant);
            return {};
        }
        answers.validate(variant);
        if (page.after == After::next_page) {
            // Some forms go on after a short delay.
            EXPECT_EVENTUALLY(shown() != name);
        } else {
            EXPECT_EQ(shown(), name);
        }
        return answers.stored(variant);
    }
};

} // namespace kelta::test
