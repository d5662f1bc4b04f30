// The vorrel edition's pages built alone over the vorrel theme, texts and pictures, as the registry builds them, with a
// navigation that records where they go and what they ask the journey: the drop-off form, the three terms pages and
// the cleanliness, bodywork and mechanical checks.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "src/config/paths.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_print.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/page_customs/vorrel/combo_box_item_delegate.h"
#include "ui/page_customs/vorrel/dropoff_info.h"
#include "ui/page_customs/vorrel/terms_and_conditions_1.h"
#include "ui/page_customs/vorrel/terms_and_conditions_2.h"
#include "ui/page_customs/vorrel/terms_and_conditions_3.h"
#include "ui/page_customs/vorrel/vehicle_bodywork.h"
#include "ui/page_customs/vorrel/vehicle_cleanliness.h"
#include "ui/page_customs/vorrel/vehicle_mechanical.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/touch_text_edit.h"
#include "ui/shared_components/virtual_keyboard_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using vorrel::ComboBoxItemDelegate;
using vorrel::Dropoff_info;
using vorrel::GoodBadChecklist;
using vorrel::Vehicle_bodywork;
using vorrel::Vehicle_cleanliness;
using vorrel::Vehicle_mechanical;

// The fixture behind the page tests. A test gets its page from make_page (the shipped theme) or
// make_with (a changed theme), taps its widgets and then reads what the page left behind:
// `navigations` and `requests` for the roads taken, `state` for the answers. The helpers are
// public because the row tables further down build their pages through a VorrelPagesTest reference
// from free functions.
class VorrelPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        VehicleCheckTest::SetUp();
        env.set("COMPANY", "vorrel");
        // Unset, the setting sends the mechanical check to Code_basic_validation; a test that
        // wants the other road sets it itself.
        env.unset("IS_ALGO_0");
        // The tests start from French labels, and several switch to English to see which texts
        // follow.
        state.set_language(QStringLiteral("fr"));
    }

    // Built in both steps over the theme `theme_name` and the vorrel pictures and terms.
    template <typename T> std::unique_ptr<T> make_page(const QString& theme_name = QStringLiteral("vorrel"))
    {
        PageArgs a = args(theme_name);
        // The assets name is given apart from the theme name, so pictures and terms stay those of
        // vorrel whatever theme is asked for.
        a.assets_name = QStringLiteral("vorrel");
        // The page class hands back a plain Page, while the tests need the members of `T`.
        // Ownership leaves this pointer at the release below and returns to the caller in the
        // unique_ptr built at the end.
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        auto* typed = dynamic_cast<T*>(page.release());
        EXPECT_NE(typed, nullptr);
        // Shown, so that the layouts of its frames place the buttons where a tap lands.
        typed->resize(1280, 800);
        typed->show();
        // Waiting for the exposure lets the window system show the page before a test sends its
        // first click.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(typed));
        return std::unique_ptr<T>(typed);
    }

    // Builds `T` over a copy of the vorrel theme in which `change` was made.
    template <typename T> std::unique_ptr<T> make_with(const std::function<void(ThemeValue&)>& change)
    {
        ThemeValue changed = theme()[QStringLiteral("vorrel")];
        change(changed);
        // Assigning matters when one test calls this several times: a plain insert would keep the
        // entry of the first call, and every later page would be built over the first change.
        m_package.insert_or_assign(QStringLiteral("changed"), std::make_shared<ThemeValue>(changed));
        // The table is built after the change is in the package. Replacing it destroys the table
        // of the call before, so a page from an earlier make_with should be gone by now; the loops
        // below keep to this by holding each page inside one pass.
        m_table = std::make_unique<ThemeTable>(m_package);
        PageArgs a = args(QStringLiteral("changed"));
        // The page gets a bare pointer; the fixture keeps the table alive beyond the test body,
        // and so beyond a page held there. That matters for looks read late, such as the valid
        // look of the next button.
        a.theme = m_table.get();
        a.assets_name = QStringLiteral("vorrel");
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        auto* typed = dynamic_cast<T*>(page.release());
        typed->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(typed));
        return std::unique_ptr<T>(typed);
    }

    // Call this before the click that opens the dialog: the tests read the field straight after
    // that click, so `act` has to type and close the dialog while the click is still being
    // handled.
    void when_dialog_opens(std::function<void(VirtualKeyboardForm&)> act)
    {
        test::when_dialog_opens(&m_drivers, std::move(act));
    }

    // With `confirm` false the keys are typed but the dialog is cancelled, which must leave the
    // field as it was.
    static void type(VirtualKeyboardForm& dialog, const QString& keys, bool confirm = true)
    {
        test::type_on_dialog(dialog, keys, confirm);
    }

    // Holds the changed theme under the single name "changed", which make_with overwrites at each
    // call.
    ThemePackage m_package;
    // Owns the table that pages from make_with point to; it is null until the first such call.
    std::unique_ptr<ThemeTable> m_table;
    // Passed to the dialog support with each act; as a member it lives through the whole test
    // body.
    QObject m_drivers;
};

// The theme's next-button state as the page writes it: a line break, one declaration a line indented by `indent`.
QString button_style(const ThemeValue& state, int indent)
{
    // The result is compared character by character with the page's style sheet, so blanks count.
    // With an indent of 16 each declaration stands behind 16 blanks, and the text ends with a last
    // line of 12 blanks and no line break.
    QString style = QStringLiteral("\n");
    // The order of the keys is part of the comparison; the same declarations in another order
    // would fail.
    for (const char* key : { "font-size", "border-radius", "background", "color", "font-weight" }) {
        style += QString(indent, QLatin1Char(' ')) + QLatin1String(key) + QStringLiteral(": ") + to_text(state[key])
            + QStringLiteral(";\n");
    }
    return style + QString(indent - 4, QLatin1Char(' '));
}

// Reads the entries by position, so a comparison with the result also checks their order.
QStringList entries_of(const QComboBox& combo)
{
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) {
        entries << combo.itemText(i);
    }
    return entries;
}

// ---- the drop-down rows

TEST(ComboBoxItemDelegateTest, EveryRowTakesTheGivenHeightAndTheBaseWidth)
{
    QStandardItemModel model;
    // The model takes ownership of the item, so nothing has to delete it.
    model.appendRow(new QStandardItem(QStringLiteral("A rather long entry of the list")));
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    // A plain Qt delegate serves as the measure, because the width of a row depends on the font
    // and style of the machine and cannot be written down as a number.
    const QStyledItemDelegate base;
    for (const int height : { 100, 90, 70 }) {
        SCOPED_TRACE(height);
        const ComboBoxItemDelegate delegate(height);
        EXPECT_EQ(delegate.parent(), nullptr);
        EXPECT_EQ(delegate.sizeHint(option, index), QSize(base.sizeHint(option, index).width(), height));
    }
    // Built without an argument, the delegate falls back to rows of 100.
    EXPECT_EQ(ComboBoxItemDelegate().item_height, 100);
}

// ---- the drop-off form

TEST_F(VorrelPagesTest, FormStartsEmptyWithItsListsAndAnInvalidNextButton)
{
    auto page = make_page<Dropoff_info>();
    const ThemeValue& section = theme()[QStringLiteral("vorrel")][QStringLiteral("dropoff_info")];
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_TRUE(page->place_edit->isReadOnly());
    EXPECT_FALSE(page->next_button->isEnabled());
    EXPECT_EQ(page->next_button->styleSheet(), button_style(section["next_button"]["invalid"], 16));
    EXPECT_EQ(page->next_button->size(), QSize(180, 48));
    // What one drop-down must look like. `popup_minimum` is the minimum height of the opened list;
    // 0 is what Qt reports when none was set, as for the letters, whose two rows of 70 need only
    // 140.
    struct List
    {
        const char* name;
        QComboBox* combo;
        QStringList entries;
        int width;
        int row_height;
        int popup_minimum;
    };
    const std::vector<List> lists {
        { "floor", page->etage_combo, { "-1", "-2", "1", "2", "3" }, 180, 90, 250 },
        { "digit", page->connecteur_chiffre_combo, { "5", "6", "7", "8", "9", "10" }, 85, 70, 250 },
        { "letter", page->connecteur_lettre_combo, { "A", "B" }, 85, 70, 0 },
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        EXPECT_EQ(entries_of(*list.combo), list.entries);
        EXPECT_EQ(list.combo->currentIndex(), 0);
        EXPECT_EQ(list.combo->width(), list.width);
        // Six is also the length of the longest list, the digits from 5 to 10.
        EXPECT_EQ(list.combo->maxVisibleItems(), 6);
        // Strong focus comes by tap or tab but not by turning a wheel over the list.
        EXPECT_EQ(list.combo->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(list.combo->view()->minimumHeight(), list.popup_minimum);
        EXPECT_EQ(list.combo->styleSheet(), to_text(section["combo_style"]));
        EXPECT_EQ(list.combo->view()->styleSheet(), to_text(section["combo_dropdown_style"]));
        const auto* delegate = qobject_cast<ComboBoxItemDelegate*>(list.combo->view()->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(delegate->item_height, list.row_height);
        // Asks the view itself, so it shows that the delegate's height reaches the rows of the
        // list and is not merely stored in the delegate.
        EXPECT_EQ(list.combo->view()->sizeHintForRow(0), list.row_height);
    }
    // The written templates: a line break first, twelve blanks before each declaration, eight at the end.
    EXPECT_EQ(page->container->styleSheet(),
        QStringLiteral("\n            background: #fff;\n"
                       "            border: none;\n        "));
    EXPECT_EQ(page->place_edit->styleSheet(),
        QStringLiteral("\n            border-radius: 12px;\n            background: #f8f9fa;\n"
                       "            color: #222;\n            padding: 10px 16px;\n            font-size: 16px;\n"
                       "        "));
    // The order of the three parts is checked too: in a Qt style sheet the later of two rules of
    // equal weight wins, so moving the fixed block could change the look.
    EXPECT_EQ(page->styleSheet(),
        to_text(section["field_focus_style"]) + to_text(section["checkbox_text_style"])
            + QStringLiteral("\n            QLabel, QLineEdit, QTextEdit, QCheckBox {\n"
                             "                background: none;\n                border: none;\n"
                             "            }\n        "));
    // Only the beginning is compared, since the page may add rules of its own after the theme's.
    EXPECT_EQ(page->checkbox_multimedia->styleSheet().startsWith(to_text(section["checkbox_img_style"])), true);
    EXPECT_EQ(page->parking_label->height(), 20);
}

// Blanks and tabs around the place do not count for enabling the button, yet the place is stored
// untrimmed, as the next test shows with "  B12 ".
TEST_F(VorrelPagesTest, NextIsEnabledExactlyWhileThePlaceHoldsMoreThanBlanks)
{
    auto page = make_page<Dropoff_info>();
    const ThemeValue& buttons = theme()[QStringLiteral("vorrel")][QStringLiteral("dropoff_info")]["next_button"];
    struct Row
    {
        const char* place;
        bool enabled;
    };
    // The rows take the button through both changes, disabled to enabled and back, and also from
    // one blank text to another, where it has to stay disabled.
    const Row rows[] = { { "   ", false }, { " B12 ", true }, { "", false }, { "\t", false }, { "7", true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        page->place_edit->setText(QString::fromLatin1(row.place));
        EXPECT_EQ(page->next_button->isEnabled(), row.enabled);
        EXPECT_EQ(page->next_button->styleSheet(), button_style(buttons[row.enabled ? "valid" : "invalid"], 16));
        // The tests play no part.
        for (QCheckBox* box : { page->checkbox_multimedia, page->checkbox_connectivite, page->checkbox_cluster }) {
            // A QCheckBox reacts only to a press on its indicator or label, so the tap aims near
            // the corner and not at the middle of the widget. The boxes are not reset between
            // rows: each is switched on in one row and off in the next, so both directions are
            // tried.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
            EXPECT_EQ(page->next_button->isEnabled(), row.enabled);
        }
    }
}

TEST_F(VorrelPagesTest, NextAppendsTheEightAnswersInOrderEmptiesTheFormAndLeavesLater)
{
    auto page = make_page<Dropoff_info>();
    // One answer is there from an earlier page. The form must add its eight behind it, which gives
    // the 9 entries counted below, and must not replace the list.
    state.set_booking_activities_extras(extras_of({ { "termsAndConditionsVorrel3", "acceptées" } }));
    page->place_edit->setText(QStringLiteral("  B12 "));
    page->etage_combo->setCurrentIndex(1);
    // Index 5 is "10" and index 1 of the letters is "B"; the two lists are stored as the one
    // answer "10B".
    page->connecteur_chiffre_combo->setCurrentIndex(5);
    page->connecteur_lettre_combo->setCurrentIndex(1);
    page->commentaire_edit->setPlainText(QStringLiteral("Près de l'ascenseur"));
    page->checkbox_connectivite->setChecked(true);
    QTest::mouseClick(page->next_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "termsAndConditionsVorrel3", "acceptées" }, { "parkingPlace", "  B12 " },
            { "parkingFloor", "-2" }, { "connectorType", "10B" }, { "parkingComment", "Près de l'ascenseur" },
            { "testMultimedia", "Non effectué" }, { "testConnectivity", "Effectué" }, { "testCluster", "Non effectué" },
            { "testComment", "" } })));
    // Emptied at once; a second tap within the delay does nothing.
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_EQ(page->etage_combo->currentText(), QStringLiteral("-1"));
    EXPECT_FALSE(page->checkbox_connectivite->isChecked());
    EXPECT_FALSE(page->next_button->isEnabled());
    // The emptied place has disabled the button, so this tap cannot store the answers a second
    // time.
    QTest::mouseClick(page->next_button, Qt::LeftButton);
    EXPECT_EQ(state.booking_activities_extras().size(), 9U);
    // Nothing has gone anywhere yet: the move to the next page waits for a delay, which runs while
    // the following check keeps looking.
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_EVENTUALLY_EQ(navigations, QStringList { QStringLiteral("Vehicle_cleanliness") });
    // The form leads to its fixed next page without asking the journey for one.
    EXPECT_TRUE(requests.empty());

    // The defaults: 5A, every test not done, empty comments; appended after what is there.
    page->place_edit->setText(QStringLiteral("C1"));
    QTest::mouseClick(page->next_button, Qt::LeftButton);
    const ActivityExtras& all = state.booking_activities_extras();
    // 9 entries from the first pass and 8 from this one; the comparison below skips the first 9.
    ASSERT_EQ(all.size(), 17U);
    EXPECT_EQ(text_of(ActivityExtras(all.begin() + 9, all.end())),
        text_of(extras_of({ { "parkingPlace", "C1" }, { "parkingFloor", "-1" }, { "connectorType", "5A" },
            { "parkingComment", "" }, { "testMultimedia", "Non effectué" }, { "testConnectivity", "Non effectué" },
            { "testCluster", "Non effectué" }, { "testComment", "" } })));
    // Waits out the second delay too, so the page is not destroyed with a move still pending.
    EXPECT_EVENTUALLY_EQ(navigations.size(), 2);
}

// A refresh stands for a new showing. Text, list, check box and comment are all set beforehand, so
// a field the page forgot to empty would be seen.
TEST_F(VorrelPagesTest, EveryShowingStartsWithAnEmptyFormInTheCurrentLanguage)
{
    auto page = make_page<Dropoff_info>();
    EXPECT_EQ(page->parking_label->text(), QStringLiteral("PLACE DE PARKING"));
    page->place_edit->setText(QStringLiteral("A1"));
    page->connecteur_lettre_combo->setCurrentIndex(1);
    page->checkbox_cluster->setChecked(true);
    page->test_commentaire_edit->setPlainText(QStringLiteral("ok"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_EQ(page->connecteur_lettre_combo->currentText(), QStringLiteral("A"));
    EXPECT_FALSE(page->checkbox_cluster->isChecked());
    EXPECT_TRUE(page->test_commentaire_edit->toPlainText().isEmpty());
    EXPECT_FALSE(page->next_button->isEnabled());
    EXPECT_EQ(page->parking_label->text(), QStringLiteral("PARKING SPACE"));
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Drop-off information"));
    EXPECT_EQ(page->next_button->text(), QStringLiteral("Next"));
    EXPECT_EQ(page->place_edit->placeholderText(), QStringLiteral("Space number"));
    EXPECT_EQ(page->test_commentaire_edit->placeholderText(), QStringLiteral("Comment on the tests"));
    // Joined into one text, so that a failure names the missing translations and not just their
    // number.
    EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
}

// The place field is read-only, so a customer can fill it only through the dialog. The four
// dialogs run one after the other on the same page, each starting from the text the one before
// left.
TEST_F(VorrelPagesTest, TheKeyboardDialogOfAFieldWritesTheTypedTextOrNothing)
{
    auto page = make_page<Dropoff_info>();
    page->show();
    // Typed and confirmed: the place is filled and next enabled.
    when_dialog_opens([](VirtualKeyboardForm& dialog) { type(dialog, QStringLiteral("B 7")); });
    QTest::mouseClick(page->place_edit, Qt::LeftButton);
    EXPECT_EQ(page->place_edit->text(), QStringLiteral("B 7"));
    EXPECT_TRUE(page->next_button->isEnabled());
    // Cancelled: text and button as they were.
    when_dialog_opens([](VirtualKeyboardForm& dialog) { type(dialog, QStringLiteral("X"), false); });
    QTest::mouseClick(page->place_edit, Qt::LeftButton);
    EXPECT_EQ(page->place_edit->text(), QStringLiteral("B 7"));
    EXPECT_TRUE(page->next_button->isEnabled());
    // An empty text confirmed disables next again.
    when_dialog_opens([](VirtualKeyboardForm& dialog) {
        // One backspace for each of the three characters of "B 7", the text the field holds at
        // this point.
        for (int i = 0; i < 3; ++i) {
            dialog.backspace();
        }
        // No keys, only the confirmation: an empty text is a valid answer of the dialog and is
        // written to the field.
        type(dialog, QString());
    });
    QTest::mouseClick(page->place_edit, Qt::LeftButton);
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_FALSE(page->next_button->isEnabled());
    // The comment fields take the text as plain text.
    when_dialog_opens([](VirtualKeyboardForm& dialog) { type(dialog, QStringLiteral("RAS")); });
    // A text edit is a scroll area, whose mouse events arrive at its viewport; a click sent to the
    // widget itself would miss it.
    QTest::mouseClick(page->commentaire_edit->viewport(), Qt::LeftButton);
    EXPECT_EQ(page->commentaire_edit->toPlainText(), QStringLiteral("RAS"));
    // Objects released with deleteLater go only when such events are processed, so they are run
    // here before looking for a dialog left open.
    test::run_deferred_deletes();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(VorrelPagesTest, AListGivesUpItsFocusAfterAChoice)
{
    auto page = make_page<Dropoff_info>();
    page->show();
    page->activateWindow();
    // A widget reports focus only in the active window, so without this wait the checks on
    // hasFocus could fail for reasons outside the page.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    for (QComboBox* combo : { page->etage_combo, page->connecteur_chiffre_combo, page->connecteur_lettre_combo }) {
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); }));
        // The signal Qt sends when a user picks an entry, which setCurrentIndex does not send. It
        // is emitted by hand, so no list has to be opened and the chosen entry does not change.
        emit combo->activated(1);
        // Not at once: the delay runs first.
        EXPECT_TRUE(combo->hasFocus());
        EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->hasFocus(); }));
    }
}

// The page reads these parts of the theme while it is built. An absent key gives a KeyError, and a
// size that is no number a ValueError, so the two mistakes can be told apart.
TEST_F(VorrelPagesTest, AMissingFormKeyOrABadButtonSizeFailsTheBuild)
{
    EXPECT_THROW(construct_without(QStringLiteral("vorrel"), QStringLiteral("dropoff_info.checkbox_text_style"),
                     page_class<Dropoff_info>()),
        KeyError);
    // The invalid look is needed at once because the form starts empty; the valid one is read
    // later, as the next test shows.
    EXPECT_THROW(construct_without(QStringLiteral("vorrel"), QStringLiteral("dropoff_info.next_button.invalid.color"),
                     page_class<Dropoff_info>()),
        KeyError);
    EXPECT_THROW(make_with<Dropoff_info>([](ThemeValue& theme) {
        theme["dropoff_info"]["next_button"]["default"].set(QStringLiteral("height"), QStringLiteral("tall"));
    }),
        ValueError);
}

// The valid look is read only when the place is filled: a theme without it lets no error out of the field.
TEST_F(VorrelPagesTest, AMissingValidLookIsLoggedAndTheFormGoesOn)
{
    // Set up before the page, so that lines logged during the build are caught as well.
    test::LogCapture capture;
    auto page = make_with<Dropoff_info>(
        [](ThemeValue& theme) { theme["dropoff_info"]["next_button"].map().erase(QStringLiteral("valid")); });
    ASSERT_NE(page, nullptr);
    page->place_edit->setText(QStringLiteral("A1"));
    // The button works although its look could not be read: a failing style must not keep the
    // customer from going on.
    EXPECT_TRUE(page->next_button->isEnabled());
    const QStringList lines = capture.lines_of(QStringLiteral("Dropoff_info"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("ERROR - "))) << lines.first().toStdString();
}

// ---- the terms pages

struct TermsRow
{
    const char* name;
    std::function<std::unique_ptr<BaseTermsAndConditions>(VorrelPagesTest&)> make;
    const char* field;
};

std::vector<TermsRow> terms_rows()
{
    return {
        { "Terms_and_conditions_1", [](VorrelPagesTest& t) { return t.make_page<vorrel::Terms_and_conditions_1>(); },
            "termsAndConditionsVorrel1" },
        { "Terms_and_conditions_2", [](VorrelPagesTest& t) { return t.make_page<vorrel::Terms_and_conditions_2>(); },
            "termsAndConditionsVorrel2" },
        { "Terms_and_conditions_3", [](VorrelPagesTest& t) { return t.make_page<vorrel::Terms_and_conditions_3>(); },
            "termsAndConditionsVorrel3" },
    };
}

TEST_F(VorrelPagesTest, AcceptingRecordsTheTermsAndGoesToTheJourneysFirstPage)
{
    state.set_booking_activities_extras(extras_of({ { "earlier", "x" } }));
    // The state is not emptied between the pages, so the expected list grows with them: one
    // earlier entry and three acceptances a page, 10 at the end.
    ActivityExtras expected = state.booking_activities_extras();
    for (const TermsRow& row : terms_rows()) {
        SCOPED_TRACE(row.name);
        auto page = row.make(*this);
        navigations.clear();
        requests.clear();
        // Two pages are offered to show that the first one is taken.
        next_pages = { QStringLiteral("First"), QStringLiteral("Second") };
        QTest::mouseClick(page->accept_button, Qt::LeftButton);
        expected.push_back(extras_of({ { row.field, "acceptées" } }).front());
        EXPECT_EQ(extras(), text_of(expected));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("First") });
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].page, QString::fromLatin1(row.name));
        // The page asks for its next page by name alone and passes no context along.
        EXPECT_FALSE(requests[0].context.has_value());
        // No page after it: it stays, and each press records again.
        next_pages.clear();
        QTest::mouseClick(page->accept_button, Qt::LeftButton);
        QTest::mouseClick(page->accept_button, Qt::LeftButton);
        expected.push_back(expected.back());
        expected.push_back(expected.back());
        EXPECT_EQ(extras(), text_of(expected));
        // Still the one move from the first press: with no next page the answer is stored but the
        // page does not navigate.
        EXPECT_EQ(navigations.size(), 1);
    }
}

TEST_F(VorrelPagesTest, EachTermsPageShowsItsOwnTextInTheCurrentLanguage)
{
    for (const TermsRow& row : terms_rows()) {
        SCOPED_TRACE(row.name);
        state.set_language(QStringLiteral("fr"));
        auto page = row.make(*this);
        const QString section = QString::fromLatin1(row.name).toLower();
        // Reads a terms text straight from the translations folder, so the expected text is the
        // shipped file and not a copy in the test.
        const auto file = [&](const char* code) {
            QFile html(TRANSLATIONS_DIR() + QStringLiteral("/vorrel/") + section + QLatin1Char('/')
                + QLatin1String(code) + QStringLiteral(".html"));
            EXPECT_TRUE(html.open(QIODevice::ReadOnly));
            return QString::fromUtf8(html.readAll());
        };
        EXPECT_EQ(page->terms_and_conditions, file("FR"));
        EXPECT_EQ(page->accept_button->text(), QStringLiteral("J'accepte"));
        // Upper case here and lower case further down: both spellings must find the GB-UKM file.
        state.set_language(QStringLiteral("EN"));
        // Reloads the text member alone; the refresh further down is what is followed by a look at
        // the view.
        page->getTermsAndConditionsContent();
        EXPECT_EQ(page->terms_and_conditions, file("GB-UKM"));
        state.set_language(QStringLiteral("en"));
        page->refresh_ui();
        // The view shows the English heading.
        const QString english = file("GB-UKM");
        // Steps over the four characters of "<h2>" to the heading itself. The view is compared as
        // plain text, so this relies on a heading without markup or entities inside.
        const qsizetype start = english.indexOf(QStringLiteral("<h2>")) + 4;
        EXPECT_TRUE(page->terms_browser->toPlainText().contains(
            english.mid(start, english.indexOf(QStringLiteral("</h2>")) - start)));
        EXPECT_EQ(page->accept_button->text(), QStringLiteral("I accept"));
        EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
    }
}

// ---- the cleanliness check

TEST_F(VorrelPagesTest, CleanlinessColoursComeFromTheThemeWithTheirFallbacks)
{
    struct Row
    {
        const char* name;
        std::function<void(ThemeValue&)> change;
        QStringList colours;
    };
    // Two different fallbacks are covered. Without the whole colour table, or without the section,
    // the page uses its own three colours; with a table that lacks one level, only that level
    // turns to the grey #666666 and the others keep the theme's colours.
    const std::vector<Row> rows {
        { "theme", [](ThemeValue&) {}, { "#4CAF50", "#F44336", "#FF9800" } },
        { "no table", [](ThemeValue& t) { t["vehicle_cleanliness"].map().erase(QStringLiteral("colors")); },
            { "#4CAF50", "#FF9800", "#F44336" } },
        { "no section", [](ThemeValue& t) { t.map().erase(QStringLiteral("vehicle_cleanliness")); },
            { "#4CAF50", "#FF9800", "#F44336" } },
        { "one level missing",
            [](ThemeValue& t) { t["vehicle_cleanliness"]["colors"].map().erase(QStringLiteral("medium")); },
            { "#4CAF50", "#666666", "#F44336" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto page = make_with<Vehicle_cleanliness>(row.change);
        ASSERT_NE(page, nullptr);
        const QList<QAbstractButton*> options = page->button_group->buttons();
        ASSERT_EQ(options.size(), 3);
        QStringList colours = row.colours;
        // The expected colours of the unchanged theme are read from the theme table, so a new
        // palette does not break this row.
        if (QString::fromLatin1(row.name) == QStringLiteral("theme")) {
            // The vorrel theme's palette: good in the drop-off colour, medium in the registered one.
            colours = QStringList { to_text(theme()["vorrel"]["vehicle_cleanliness"]["colors"]["good"]),
                to_text(theme()["vorrel"]["vehicle_cleanliness"]["colors"]["medium"]),
                to_text(theme()["vorrel"]["vehicle_cleanliness"]["colors"]["bad"]) };
        }
        // The position is the button's id: 0 good, 1 medium, 2 bad. The other cleanliness tests
        // choose by these numbers.
        const char* pictures[] = { "good", "medium", "bad" };
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(page->button_group->id(options[i]), i);
            EXPECT_TRUE(options[i]->styleSheet().startsWith(vorrel::level_radio_style(
                colours[i], QStringLiteral("ui/assets/img/vorrel/%1.png").arg(QLatin1String(pictures[i])))));
        }
    }
}

TEST_F(VorrelPagesTest, AChosenOptionUnderThePointerShowsTheTintOfItsColour)
{
    const QString style = vorrel::level_radio_style(QStringLiteral("#FF9800"), QStringLiteral("p.png"));
    const qsizetype checked = style.indexOf(QStringLiteral("QRadioButton::indicator:checked"));
    const qsizetype hover = style.indexOf(QStringLiteral("QRadioButton::indicator:hover"));
    ASSERT_GT(checked, 0);
    // Both rules match a chosen option under the pointer, and in a Qt style sheet the later one
    // wins. Were the hover rule written first, the full colour would hide the tint.
    EXPECT_GT(hover, checked);
    EXPECT_TRUE(style.mid(hover).contains(QStringLiteral("border: 4px solid #FF9800;")));
    // The tint is the colour taken apart in pairs of hex digits: FF is 255, 98 is 152 and 00 is 0,
    // at a tenth of full strength.
    EXPECT_TRUE(style.mid(hover).contains(QStringLiteral("background-color: rgba(255, 152, 0, 0.1);")));
    EXPECT_TRUE(style.mid(checked, hover - checked).contains(QStringLiteral("background-color: #FF9800;")));
    EXPECT_TRUE(vorrel::level_radio_style(QStringLiteral("#666666"), QStringLiteral("p.png"))
                    .contains(QStringLiteral("rgba(102, 102, 102, 0.1)")));
    // Exactly a hash and six hex digits are accepted. These fail in turn by the short form, the
    // absent hash, the G that is no hex digit, and by being empty.
    for (const char* bad : { "#FFF", "4CAF50", "#4CAG50", "" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(vorrel::level_radio_style(QString::fromLatin1(bad), QStringLiteral("p.png")), ValueError);
    }
    // The style is made while the page is built, so a short colour in the theme already stops the
    // build.
    EXPECT_THROW(make_with<Vehicle_cleanliness>(
                     [](ThemeValue& t) { t["vehicle_cleanliness"]["colors"].set(QStringLiteral("bad"), "#F00"); }),
        ValueError);
}

TEST_F(VorrelPagesTest, ValidatingACleanlinessLevelRecordsTheFrenchWordAndGoesToTheBodywork)
{
    auto page = make_page<Vehicle_cleanliness>();
    // The page is shown in English on purpose: the caption reads "Average", while the stored word
    // stays the French "Moyen".
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->caption_labels[1]->text(), QStringLiteral("Average"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    QAbstractButton* medium = page->button_group->button(1);
    QTest::mouseClick(medium, Qt::LeftButton);
    EXPECT_TRUE(page->validate_button->isEnabled());
    // Tapped again, it stays chosen.
    QTest::mouseClick(medium, Qt::LeftButton);
    EXPECT_TRUE(medium->isChecked());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "vehicleCleanliness", "Moyen" } })));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Vehicle_bodywork") });
    // Validation clears the choice, so the next customer does not find the answer of the last one.
    EXPECT_EQ(page->button_group->checkedButton(), nullptr);
    EXPECT_FALSE(page->validate_button->isEnabled());
    // Twice before the list is emptied: two entries.
    QTest::mouseClick(page->button_group->button(2), Qt::LeftButton);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "vehicleCleanliness", "Moyen" }, { "vehicleCleanliness", "Mauvais" } })));
    // With nothing chosen, validation writes nothing and stays.
    page->validate_cleanliness();
    EXPECT_EQ(state.booking_activities_extras().size(), 2U);
    EXPECT_EQ(navigations.size(), 2);
}

// ---- the three checks: what the logo, Help and a new language do

struct CheckPageRow
{
    const char* name;
    std::function<std::unique_ptr<VehicleCheckPage>(VorrelPagesTest&)> make;
    // Chooses an answer everywhere on the page; returns the validate button.
    std::function<QAbstractButton*(VehicleCheckPage&)> answer;
    // Tells whether an answer is still chosen, to see what a refresh or the logo left.
    std::function<bool(VehicleCheckPage&)> answered;
};

std::vector<CheckPageRow> check_pages()
{
    const auto grid_answer = [](VehicleCheckPage& page) -> QAbstractButton* {
        // A cast to a reference throws when the page is of another kind, so a wrong entry in the
        // table fails at once.
        auto& grid = dynamic_cast<GoodBadChecklist&>(page);
        for (const AnswerGroup& row : grid.states) {
            // Button 0 is the bad answer, which counts as an answer just as the good one does.
            QTest::mouseClick(row.group->button(0), Qt::LeftButton);
        }
        return grid.validate_button;
    };
    const auto grid_answered
        = [](VehicleCheckPage& page) { return test::any_checked(dynamic_cast<GoodBadChecklist&>(page).states); };
    return {
        { "Vehicle_cleanliness", [](VorrelPagesTest& t) { return t.make_page<Vehicle_cleanliness>(); },
            [](VehicleCheckPage& page) -> QAbstractButton* {
                auto& cleanliness = dynamic_cast<Vehicle_cleanliness&>(page);
                QTest::mouseClick(cleanliness.button_group->button(0), Qt::LeftButton);
                return cleanliness.validate_button;
            },
            [](VehicleCheckPage& page) {
                return dynamic_cast<Vehicle_cleanliness&>(page).button_group->checkedButton() != nullptr;
            } },
        { "Vehicle_bodywork", [](VorrelPagesTest& t) { return t.make_page<Vehicle_bodywork>(); }, grid_answer,
            grid_answered },
        { "Vehicle_mechanical", [](VorrelPagesTest& t) { return t.make_page<Vehicle_mechanical>(); }, grid_answer,
            grid_answered },
    };
}

TEST_F(VorrelPagesTest, TheLogoClearsTheAnswersWhileHelpAndANewShowingKeepThem)
{
    for (const CheckPageRow& row : check_pages()) {
        SCOPED_TRACE(row.name);
        auto page = row.make(*this);
        navigations.clear();
        QAbstractButton* validate = row.answer(*page);
        EXPECT_TRUE(validate->isEnabled());
        // Help and back: the page is refreshed and keeps what was chosen.
        QTest::mouseClick(page->header->btnHelp, Qt::LeftButton);
        // Stands for the return from Help, where the page is shown anew. Unlike the drop-off form,
        // which empties itself at each showing, the checks keep their answers.
        page->refresh_ui();
        EXPECT_TRUE(row.answered(*page));
        EXPECT_TRUE(validate->isEnabled());
        // The logo: Home first, then the answers cleared; nothing written.
        QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
        EXPECT_EQ(navigations, (QStringList { QStringLiteral("Help"), QStringLiteral("Home") }));
        EXPECT_FALSE(row.answered(*page));
        EXPECT_FALSE(validate->isEnabled());
        EXPECT_TRUE(state.booking_activities_extras().empty());
    }
}

// ---- the bodywork and mechanical checks

struct GridRow
{
    const char* name;
    std::function<std::unique_ptr<GoodBadChecklist>(VorrelPagesTest&)> make;
    std::vector<const char*> fields;
    const char* section;
    QStringList labels_en;
};

std::vector<GridRow> grids()
{
    return {
        { "Vehicle_bodywork", [](VorrelPagesTest& t) { return t.make_page<Vehicle_bodywork>(); },
            { "mirror", "window", "windshield", "doors" }, "vehicle_bodywork",
            { "Mirrors", "Windows", "Windshield", "Doors" } },
        { "Vehicle_mechanical", [](VorrelPagesTest& t) { return t.make_page<Vehicle_mechanical>(); },
            { "tires", "battery", "engine", "gearbox" }, "vehicle_mechanical",
            { "Tyres", "Battery", "Engine", "Gearbox" } },
    };
}

TEST_F(VorrelPagesTest, EveryRowMustBeAnsweredAndEachAnswerIsRecordedInRowOrder)
{
    for (const GridRow& row : grids()) {
        SCOPED_TRACE(row.name);
        auto page = row.make(*this);
        // Set anew for each grid, so both start from one entry: 5 after the first pass and 9 after
        // the second.
        state.set_booking_activities_extras(extras_of({ { "vehicleCleanliness", "Bon" } }));
        navigations.clear();
        ASSERT_EQ(page->states.size(), 4U);
        EXPECT_FALSE(test::any_checked(page->states));
        EXPECT_FALSE(page->validate_button->isEnabled());
        // Good is id 1, bad id 0; three rows answered leave validate disabled.
        const bool good[] = { true, false, true, false };
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(page->states[i].group->button(good[i] ? 1 : 0), Qt::LeftButton);
            EXPECT_FALSE(page->validate_button->isEnabled());
        }
        // The fourth answered good, then changed to bad: still enabled, recorded bad.
        QTest::mouseClick(page->states[3].group->button(1), Qt::LeftButton);
        EXPECT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->states[3].group->button(0), Qt::LeftButton);
        EXPECT_TRUE(page->validate_button->isEnabled());
        // The checked one tapped again stays checked.
        QTest::mouseClick(page->states[0].group->button(1), Qt::LeftButton);
        EXPECT_TRUE(page->states[0].group->button(1)->isChecked());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        ActivityExtras expected = extras_of({ { "vehicleCleanliness", "Bon" } });
        for (int i = 0; i < 4; ++i) {
            // The last row expects "False", the answer it was changed to; the good one given first
            // must leave no trace.
            expected.push_back(extras_of({ { row.fields[i], good[i] ? "True" : "False" } }).front());
        }
        EXPECT_EQ(extras(), text_of(expected));
        EXPECT_FALSE(test::any_checked(page->states));
        EXPECT_FALSE(page->validate_button->isEnabled());
        EXPECT_EQ(navigations.size(), 1);
        // A second pass appends four more.
        for (const AnswerGroup& answer : page->states) {
            QTest::mouseClick(answer.group->button(1), Qt::LeftButton);
        }
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(state.booking_activities_extras().size(), 9U);
        // The text of a list carries brackets around its entries; cutting off the first and last
        // character leaves the single entry to compare with.
        EXPECT_EQ(to_text(state.booking_activities_extras().back()),
            text_of(extras_of({ { row.fields[3], "True" } })).mid(1).chopped(1));
        EXPECT_TRUE(requests.empty());
    }
}

TEST_F(VorrelPagesTest, BodyworkLeadsToTheMechanicalCheckWhichFollowsIsAlgo0)
{
    auto bodywork = make_page<Vehicle_bodywork>();
    for (const AnswerGroup& answer : bodywork->states) {
        QTest::mouseClick(answer.group->button(1), Qt::LeftButton);
    }
    QTest::mouseClick(bodywork->validate_button, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Vehicle_mechanical") });

    // The same page serves all rows below, which shows that the setting is read at each validation
    // and not once when the page is built.
    auto mechanical = make_page<Vehicle_mechanical>();
    struct Row
    {
        std::optional<const char*> is_algo_0;
        const char* next;
    };
    // Only the exact text "1" leads to the two-part code; "true", an empty value and no value at
    // all lead to the ordinary code page.
    const Row rows[]
        = { { "1", "Algo_identification" }, { "0", "Code_basic_validation" }, { "", "Code_basic_validation" },
              { "true", "Code_basic_validation" }, { std::nullopt, "Code_basic_validation" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.is_algo_0.value_or("unset"));
        if (row.is_algo_0) {
            env.set("IS_ALGO_0", *row.is_algo_0);
        } else {
            env.unset("IS_ALGO_0");
        }
        navigations.clear();
        // Each validation clears the grid, so every pass has to answer all the rows again before
        // the button works.
        for (const AnswerGroup& answer : mechanical->states) {
            QTest::mouseClick(answer.group->button(1), Qt::LeftButton);
        }
        QTest::mouseClick(mechanical->validate_button, Qt::LeftButton);
        EXPECT_EQ(navigations, QStringList { QString::fromLatin1(row.next) });
    }
}

TEST_F(VorrelPagesTest, ANewLanguageReachesTheRowsButNotTheColumnTitles)
{
    for (const GridRow& row : grids()) {
        SCOPED_TRACE(row.name);
        state.set_language(QStringLiteral("fr"));
        auto page = row.make(*this);
        // The texts as built in French, in the order findChildren gives them, kept to compare with
        // after the change of language.
        QStringList titles;
        for (const QLabel* label : page->frame->findChildren<QLabel*>()) {
            titles << label->text();
        }
        ASSERT_GE(titles.size(), 3);
        QTest::mouseClick(page->states[0].group->button(1), Qt::LeftButton);
        state.set_language(QStringLiteral("en"));
        page->refresh_ui();
        QStringList labels;
        for (const QLabel* label : page->row_labels) {
            labels << label->text();
        }
        EXPECT_EQ(labels, row.labels_en);
        EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
        EXPECT_EQ(page->frame->findChildren<QLabel*>().at(0)->text(), titles.at(0));
        // The column title is still French beside the English row labels, because a refresh does
        // not rewrite the titles.
        EXPECT_EQ(page->frame->findChildren<QLabel*>().at(1)->text(), QStringLiteral("Bon état"));
        EXPECT_TRUE(page->states[0].group->button(1)->isChecked());
    }
}

TEST_F(VorrelPagesTest, AGridWithoutItsSectionBuildsAndWorksUnstyled)
{
    for (const char* section : { "vehicle_bodywork", "vehicle_mechanical" }) {
        SCOPED_TRACE(section);
        const auto remove = [section](ThemeValue& t) { t.map().erase(QString::fromLatin1(section)); };
        // The two grids differ in type, so the common base holds whichever is built.
        std::unique_ptr<GoodBadChecklist> page;
        if (QString::fromLatin1(section) == QStringLiteral("vehicle_bodywork")) {
            page = make_with<Vehicle_bodywork>(remove);
        } else {
            page = make_with<Vehicle_mechanical>(remove);
        }
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->frame->styleSheet().isEmpty());
        EXPECT_TRUE(page->validate_button->styleSheet().isEmpty());
        for (const AnswerGroup& answer : page->states) {
            QTest::mouseClick(answer.group->button(0), Qt::LeftButton);
        }
        // Without its section the page has no style, but it still takes answers and enables
        // validation, here with every row answered bad.
        EXPECT_TRUE(page->validate_button->isEnabled());
    }
}

} // namespace
} // namespace kelta
