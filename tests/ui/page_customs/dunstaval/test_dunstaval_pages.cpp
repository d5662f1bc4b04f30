// The dunstaval parking form built alone: its theme styles and sizes, the car-park list, when the next button
// shows, the three answers as typed, the keyboard dialog of its fields and each showing's empty form.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "tests/support/eventually.h"
#include "tests/support/qt_print.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/page_customs/dunstaval/parking_info.h"
#include "ui/page_customs/vorrel/combo_box_item_delegate.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/shared_components/virtual_keyboard_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using dunstaval::Parking_info;

// Builds the parking form without the rest of the journey. Each test gets its page from
// shown_page, then reads the widgets directly, or the extras, navigations and requests that the
// form leaves behind.
class DunstavalPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        test::VehicleCheckTest::SetUp();
        // Set after the base set-up and before a page is made, so the form is built with this
        // edition in place.
        env.set("COMPANY", "dunstaval");
        assets_name = QStringLiteral("dunstaval");
    }

    // Built and shown once, as the page manager shows it.
    std::unique_ptr<Parking_info> shown_page()
    {
        // The texts and the empty form come from refresh_ui, so it runs before the page is shown.
        // A test that changes the language must do so before calling this, or refresh the page
        // again itself.
        auto page = make<Parking_info>(QStringLiteral("dunstaval"));
        page->refresh_ui();
        page->show();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns the page.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    // Passed to each when_dialog_opens call of the fixture's tests, so it is a member and not a
    // local of one test.
    QObject drivers;
};

TEST_F(DunstavalPagesTest, TheFormTakesItsThemeStylesAndFixedSizes)
{
    const auto page = shown_page();
    EXPECT_EQ(page->container->styleSheet(),
        QStringLiteral("background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 15px; "));
    EXPECT_EQ(page->instruction_label->styleSheet(),
        QStringLiteral("background: none; font-size: 24px; font-weight: 700; color: #383ff5; margin-bottom: 20px; "
                       "border: none; "));
    // The base look shared by the text field and the combo box. The field carries it bare, while
    // the combo wraps it in a QComboBox selector and adds its own rules. The comparison is on the
    // exact text, so even a changed space or a reordered property fails.
    const QString field = QStringLiteral("border-radius: 15px; background: #F8F9FA; color: #6C757D; padding: 16px; "
                                         "font-size: 18px; border: 2px solid #E9ECEF; ");
    EXPECT_EQ(page->place_edit->styleSheet(), field);
    EXPECT_EQ(page->parking_name_combo->styleSheet(),
        QStringLiteral("QComboBox { ") + field
            + QStringLiteral("padding-right: 30px; font-weight: 500; } "
                             "QComboBox::drop-down { border: none; width: 30px; } "
                             "QComboBox::down-arrow { image: none; border-left: 8px solid transparent; "
                             "border-right: 8px solid transparent; border-top: 8px solid #666666; "
                             "margin-right: 10px; } "
                             "QComboBox:hover { border-color: #383ff5; background: #FFFFFF; } "
                             "QComboBox:focus { border-color: #383ff5; background: #FFFFFF; outline: none; } "));
    // The drop-down list is a widget of its own with its own sheet, so it is checked apart from
    // the combo box.
    EXPECT_EQ(page->parking_name_combo->view()->styleSheet(),
        QStringLiteral("QListView { border: 2px solid #383ff5; border-radius: 15px; background: #FFFFFF; "
                       "color: #6C757D; selection-background-color: #E3F2FD; font-size: 18px; outline: none; } "
                       "QListView::item { padding: 12px 16px; border-bottom: 1px solid #E9ECEF; min-height: 50px; } "
                       "QListView::item:hover { background: #F0F8FF; color: #383ff5; } "
                       "QListView::item:selected { background: #E3F2FD; color: #383ff5; font-weight: 600; } "));
    EXPECT_EQ(page->next_button->styleSheet(),
        QStringLiteral("QPushButton { font-size: 18px; border-radius: 30px; background: #6C757D; color: #FFFFFF; "
                       "font-weight: 600; border: none; } "
                       "QPushButton:enabled { background: #383ff5; } "
                       "QPushButton:hover:enabled { background: #383ff5; } "
                       "QPushButton:pressed:enabled { background: #004085; } "));
    // Equal minimum and maximum sizes are what fix the button: the layout can neither stretch nor
    // shrink it.
    EXPECT_EQ(page->next_button->minimumSize(), QSize(200, 60));
    EXPECT_EQ(page->next_button->maximumSize(), QSize(200, 60));
    // A fresh form has nothing filled in, so the button starts hidden. It is enabled all the same,
    // because visibility alone tells whether the form is complete.
    EXPECT_TRUE(page->next_button->isHidden());
    EXPECT_TRUE(page->next_button->isEnabled());

    struct Field
    {
        const char* name;
        QWidget* input;
        QLabel* label;
        int width;
    };
    // Each input is paired with the label that names it and with its own fixed width; the cursor,
    // label height and alignment are common to the three.
    const Field fields[] = {
        { "place", page->place_edit, page->parking_label, 280 },
        { "floor", page->etage_edit, page->etage_label, 180 },
        { "car park", page->parking_name_combo, page->parking_name_label, 250 },
    };
    for (const Field& row : fields) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.input->width(), row.width);
        EXPECT_EQ(row.input->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(row.label->height(), 55);
        EXPECT_EQ(row.label->alignment(), Qt::AlignCenter);
    }
    // Read-only stops typing into the field, not setText, which is why the tests can fill it
    // directly while a customer goes through the keyboard dialog.
    EXPECT_TRUE(page->place_edit->isReadOnly());
    EXPECT_TRUE(page->etage_edit->isReadOnly());
    // Wider than the 250 pixels of its combo box, so the label's width is checked apart from the
    // table.
    EXPECT_EQ(page->parking_name_label->width(), 300);
    // Side by side, left to right.
    EXPECT_LT(page->place_edit->mapTo(page.get(), QPoint()).x(), page->etage_edit->mapTo(page.get(), QPoint()).x());
    // Positions are mapped to the page first, since a widget's own x counts from its parent and
    // two parents would not compare.
    EXPECT_LT(
        page->etage_edit->mapTo(page.get(), QPoint()).x(), page->parking_name_combo->mapTo(page.get(), QPoint()).x());
}

TEST_F(DunstavalPagesTest, TheCarParkListHasFourRowsOf150PixelsEmptyFirst)
{
    const auto page = shown_page();
    QComboBox* combo = page->parking_name_combo;
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QString());
    // Starts at 1 to leave out the blank entry. Trimming makes a name of spaces fail too, as it
    // would look like a second blank.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(combo->itemText(i).trimmed().isEmpty()) << i;
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    // Above the four entries there are, so this limit does not cut the list.
    EXPECT_EQ(combo->maxVisibleItems(), 6);
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    // Two rows of 150 pixels fill this minimum; all four need 600.
    EXPECT_EQ(combo->view()->minimumHeight(), 300);
    // The cast gives null for a delegate of another class, so the assertion below checks the type
    // as well as the presence.
    const auto* delegate = qobject_cast<vorrel::ComboBoxItemDelegate*>(combo->view()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate, page->parking_name_delegate);
    // Held by the page for its whole life.
    EXPECT_EQ(delegate->parent(), page.get());
    for (int i = 0; i < 4; ++i) {
        // The hint is asked row by row because the blank entry must be as tall as the named ones.
        EXPECT_EQ(combo->view()->sizeHintForRow(i), 150) << i;
    }
}

TEST_F(DunstavalPagesTest, NextShowsExactlyWhileAllThreeAreFilled)
{
    const auto page = shown_page();
    struct Row
    {
        const char* place;
        const char* floor;
        int car_park;
        bool shown;
    };
    // The rows run on one page without a reset, so the button is seen both appearing and going
    // away again. Text of only spaces or tabs counts as empty: "   " with floor "-1" and car park
    // 2 hides the button. Spaces around real text do not: " B12 " with " 2" and car park 1 shows
    // it. Entry 0 of the list counts as no choice.
    const Row rows[] = {
        { "", "", 0, false },
        { "B12", "-1", 0, false },
        { "B12", "-1", 2, true },
        { "   ", "-1", 2, false },
        { "B12", "\t ", 2, false },
        { " B12 ", " 2", 1, true },
        { "B12", "", 3, false },
        { "B12", "-1", 3, true },
        { "B12", "-1", 0, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.place) + "|" + row.floor + "|" + std::to_string(row.car_park));
        page->place_edit->setText(QString::fromLatin1(row.place));
        page->etage_edit->setText(QString::fromLatin1(row.floor));
        page->parking_name_combo->setCurrentIndex(row.car_park);
        // Read with no wait after the three setters, so the form must update the button as part of
        // each change.
        EXPECT_EQ(page->next_button->isVisible(), row.shown);
        // Shown or hidden, never disabled.
        EXPECT_TRUE(page->next_button->isEnabled());
    }
}

TEST_F(DunstavalPagesTest, NextAppendsTheThreeAnswersAsTypedEmptiesTheFormAndShowsMilesLater)
{
    const auto page = shown_page();
    // An answer from an earlier page, there to prove that the form adds to the extras and does not
    // replace them.
    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));
    page->place_edit->setText(QStringLiteral("  B12 "));
    page->etage_edit->setText(QStringLiteral(" -2"));
    page->parking_name_combo->setCurrentIndex(2);
    // Read before the click, which puts the list back on its blank entry.
    const QString car_park = page->parking_name_combo->currentText();
    ASSERT_TRUE(page->next_button->isVisible());
    QTest::mouseClick(page->next_button, Qt::LeftButton);
    // The spaces survive: trimming serves only to decide whether a field is filled, and "  B12 "
    // is stored as typed. The order is also fixed, with the earlier answer first, then place,
    // floor and car park.
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "earlier", "kept" }, { "parkingPlace", "  B12 " }, { "parkingFloor", " -2" },
            { "parkingName", car_park.toUtf8().constData() } })));
    // Emptied at once, so nothing is left to press twice; the page changes after the delay.
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_TRUE(page->etage_edit->text().isEmpty());
    EXPECT_EQ(page->parking_name_combo->currentIndex(), 0);
    EXPECT_FALSE(page->next_button->isVisible());
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_EVENTUALLY_EQ(navigations, QStringList { QStringLiteral("Miles") });
    // One earlier answer plus the three of this form. Counted again after the page change, so a
    // second append during the delay would show.
    EXPECT_EQ(state.booking_activities_extras().size(), 4U);
    EXPECT_TRUE(requests.empty());
}

TEST_F(DunstavalPagesTest, TheKeyboardDialogOfAFieldWritesTheTypedTextOrNothing)
{
    const auto page = shown_page();
    // With the car park already chosen, the button depends on the two text fields alone.
    page->parking_name_combo->setCurrentIndex(1);
    test::when_dialog_opens(
        &drivers, [](VirtualKeyboardForm& dialog) { test::type_on_dialog(dialog, QStringLiteral("B 7")); });
    QTest::mouseClick(page->place_edit, Qt::LeftButton);
    EXPECT_EQ(page->place_edit->text(), QStringLiteral("B 7"));
    // The floor is still empty, so the place on its own must not bring the button out.
    EXPECT_FALSE(page->next_button->isVisible());
    test::when_dialog_opens(
        &drivers, [](VirtualKeyboardForm& dialog) { test::type_on_dialog(dialog, QStringLiteral("2")); });
    QTest::mouseClick(page->etage_edit, Qt::LeftButton);
    EXPECT_EQ(page->etage_edit->text(), QStringLiteral("2"));
    EXPECT_TRUE(page->next_button->isVisible());
    // Cancelled: the field and the button stay as they were.
    test::when_dialog_opens(
        &drivers, [](VirtualKeyboardForm& dialog) { test::type_on_dialog(dialog, QStringLiteral("X"), false); });
    // The floor keeps its "2" although an "X" was typed before the dialog was cancelled.
    QTest::mouseClick(page->etage_edit, Qt::LeftButton);
    EXPECT_EQ(page->etage_edit->text(), QStringLiteral("2"));
    EXPECT_TRUE(page->next_button->isVisible());
    // The touch callback itself gives the dialog's result.
    test::when_dialog_opens(
        &drivers, [](VirtualKeyboardForm& dialog) { test::type_on_dialog(dialog, QString(), false); });
    // 0 is Qt's code for a rejected dialog and 1, further down, the one for an accepted dialog.
    EXPECT_EQ(page->open_keyboard(page->place_edit), 0);
    test::when_dialog_opens(&drivers, [](VirtualKeyboardForm& dialog) {
        // The dialog opens with the field's present text, "B 7", so three backspaces, one of them
        // for the space, leave it empty.
        for (int i = 0; i < 3; ++i) {
            dialog.backspace();
        }
        test::type_on_dialog(dialog, QString());
    });
    // Accepting an empty text is not the same as cancelling: the field is cleared, and the button
    // goes with it.
    EXPECT_EQ(page->open_keyboard(page->place_edit), 1);
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_FALSE(page->next_button->isVisible());
    // Runs the pending deleteLater calls first, so the check after it sees what remains once the
    // closed dialogs are gone.
    test::run_deferred_deletes();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DunstavalPagesTest, TheListGivesUpItsFocusAfterAChoice)
{
    const auto page = shown_page();
    // A widget gets the keyboard focus only in the active window, so the hasFocus waits below
    // would fail without this.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QComboBox* combo = page->parking_name_combo;
    // Even the entry already shown.
    for (const int entry : { 1, 1 }) {
        // In the second round the index is already 1, so Qt reports no index change. The focus
        // must go all the same, which ties it to the activated signal.
        combo->setCurrentIndex(entry);
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); }));
        QElapsedTimer clock;
        clock.start();
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it
        // by hand.
        emit combo->activated(entry);
        // Still focused right after the signal: the focus is given up later, not inside the
        // handler.
        EXPECT_TRUE(combo->hasFocus());
        EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->hasFocus(); }));
        // A timer never runs early: the focus stays for the whole delay.
        EXPECT_GE(clock.elapsed(), 395);
    }
}

TEST_F(DunstavalPagesTest, EveryShowingStartsWithAnEmptyFormInTheCurrentLanguage)
{
    const auto page = shown_page();
    // The English text before the switch, so the French one further down proves a real change.
    EXPECT_EQ(page->instruction_label->text(), QStringLiteral("Where did you park the vehicle?"));
    page->place_edit->setText(QStringLiteral("A1"));
    page->etage_edit->setText(QStringLiteral("3"));
    page->parking_name_combo->setCurrentIndex(3);
    ASSERT_TRUE(page->next_button->isVisible());
    state.set_language(QStringLiteral("fr"));
    // One call does both jobs checked below: it empties the form and sets the texts again in the
    // new language.
    page->refresh_ui();
    EXPECT_TRUE(page->place_edit->text().isEmpty());
    EXPECT_TRUE(page->etage_edit->text().isEmpty());
    EXPECT_EQ(page->parking_name_combo->currentIndex(), 0);
    EXPECT_FALSE(page->next_button->isVisible());
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Stationnement"));
    // Fatal, because the next line dereferences the button.
    ASSERT_NE(page->header->btnHelp, nullptr);
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
    EXPECT_EQ(page->instruction_label->text(), QStringLiteral("Où avez-vous garé le véhicule ?"));
    EXPECT_EQ(page->parking_label->text(), QStringLiteral("Place"));
    EXPECT_EQ(page->etage_label->text(), QStringLiteral("Étage"));
    EXPECT_EQ(page->parking_name_label->text(), QStringLiteral("Parking"));
    EXPECT_EQ(page->next_button->text(), QStringLiteral("Suivant"));
    EXPECT_EQ(page->place_edit->placeholderText(), QStringLiteral("N° de place"));
    EXPECT_EQ(page->etage_edit->placeholderText(), QStringLiteral("Étage"));
    // The result is joined into one string so that a failure prints what is missing; an empty
    // string means nothing is.
    EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
}

// The page walk sees the form empty, its button hidden: filled, in either language, the whole form with its button
// stays on the screen the test runs on (test_small_edition_pages_1024x600 gives it the smallest one).
TEST_F(DunstavalPagesTest, TheFilledFormFitsTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1024) {
        GTEST_SKIP() << "not a kiosk screen: test_small_edition_pages_1024x600 gives the smallest one";
    }
    for (const char* language : { "fr", "en" }) {
        SCOPED_TRACE(language);
        state.set_language(QString::fromLatin1(language));
        // A new page for each language, made after the language is set because shown_page already
        // refreshes the texts.
        const auto page = shown_page();
        page->place_edit->setText(QStringLiteral("B12"));
        page->etage_edit->setText(QStringLiteral("-1"));
        page->parking_name_combo->setCurrentIndex(1);
        // A hidden widget takes no room in a layout, so the measurements below mean something only
        // once the button is out.
        ASSERT_TRUE(page->next_button->isVisible());
        // A layout does not normally shrink a window below this hint, so a larger one would push
        // the form off the screen.
        EXPECT_LE(page->minimumSizeHint().width(), screen.width());
        EXPECT_LE(page->minimumSizeHint().height(), screen.height());
        page->resize(screen);
        // Lays the widgets out now; otherwise the new size could wait for the event loop and the
        // positions read below would be old ones.
        page->layout()->activate();
        const QRect area(QPoint(), screen);
        for (QWidget* control : std::initializer_list<QWidget*> { page->place_edit, page->etage_edit,
                 page->parking_name_combo, page->next_button, page->instruction_label }) {
            SCOPED_TRACE(control->objectName().toStdString() + control->metaObject()->className());
            // The whole rectangle must lie inside, so a control cut by a single pixel fails.
            EXPECT_TRUE(area.contains(QRect(control->mapTo(page.get(), QPoint()), control->size())));
        }
    }
}

TEST_F(DunstavalPagesTest, AMissingThemeKeyOrABadButtonSizeFailsTheBuild)
{
    // Dotted paths into the edition's theme, removed one at a time. They reach label, combo box,
    // list and button, so a key missing deep in a style must stop the build just as a missing size
    // does.
    for (const char* path : { "parking_info.label_style.opacity", "parking_info.combo_style.down_arrow.margin_right",
             "parking_info.combo_dropdown_style.item_selected.font_weight", "parking_info.next_button.pressed",
             "parking_info.next_button.default.width" }) {
        SCOPED_TRACE(path);
        EXPECT_THROW(
            construct_without(QStringLiteral("dunstaval"), QString::fromLatin1(path), page_class<Parking_info>()),
            KeyError);
    }
    ThemeValue changed = theme()[QStringLiteral("dunstaval")];
    // Here the key is present but holds a word where a number is needed, so the expected error is
    // ValueError and not KeyError.
    changed["parking_info"]["next_button"]["default"].set(QStringLiteral("height"), QStringLiteral("tall"));
    ThemePackage package;
    package.insert_or_assign(QStringLiteral("changed"), std::make_shared<ThemeValue>(changed));
    // Holds the one altered theme, under the same name that the page arguments ask for.
    const ThemeTable table(package);
    PageArgs a = args(QStringLiteral("changed"));
    // Only the address is stored, so the table has to stay alive until the construction below has
    // run.
    a.theme = &table;
    EXPECT_THROW(page_class<Parking_info>().construct(a, {}), ValueError);
}

} // namespace
} // namespace kelta
