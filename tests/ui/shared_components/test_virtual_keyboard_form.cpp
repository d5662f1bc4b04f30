// The keyboard dialog and the touch fields that open it.

#include "ui/shared_components/virtual_keyboard_form.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/app_state.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/shared_components/touch_text_edit.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelta
{
namespace
{

using test::EnvScope;

// Drives the keyboard dialog through real clicks and compares its key rows, style texts, sizes and
// returned text with the tables below. Most tests set SCREEN_RES or a theme first and then build
// the dialog, as its constructor reads both. The modal tests go through open_keyboard_form, with a
// driver registered beforehand to click inside the dialog. The touch field tests run the same
// steps on a line edit and a text edit through a table of small functions. Replaced keys and
// closed dialogs are deleted later, so deferred deletes are run before widgets are counted.
const QStringList DIGITS = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" };
// The rows hold 10 + 10 + 10 + 6 = 36 keys. The button counts and the mid(36) that skips to the
// bottom row depend on that total.
const QList<QStringList> AZERTY = { DIGITS, { "A", "Z", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "Q", "S", "D", "F", "G", "H", "J", "K", "L", "M" }, { "W", "X", "C", "V", "B", "N" } };
// Letters are split differently from AZERTY, 10 + 9 + 7 instead of 10 + 10 + 6, but the total is
// 36 here too.
const QList<QStringList> QWERTY = { DIGITS, { "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P" },
    { "A", "S", "D", "F", "G", "H", "J", "K", "L" }, { "Z", "X", "C", "V", "B", "N", "M" } };
// As the keys are labelled: the "&" key carries "&&", which Qt shows as "&".
const QList<QStringList> SPECIAL_ROWS
    = { { "@", "%", "{", "}", "(", ")", "-", "è", "_", "ç" }, { "à", "&&", "é", "ù", "é", "ê", "î", "ô", "û", "\"" },
          { "'", ".", ",", "!", "?", "#", "$", "*", "+", "/" }, { "=", ":", ";" } };
// Left to right order matters: it is compared with the tail of the button list and paired by
// position with the expected bottom sizes. The first label is the one shown with the letters; it
// reads "Lettres" while the special characters are up.
const QStringList BOTTOM_ROW = { "Spéciaux", "←", "Espace", "Annuler", "Valider" };

// The style texts with no entry of the dialog's own in the theme.
const QString BUILTIN_BACKSPACE = QStringLiteral("QPushButton {\n"
                                                 "    background-color: #ff9999;\n"
                                                 "    border: 2px solid #cc7777;\n"
                                                 "    border-radius: 8px;\n"
                                                 "}\n"
                                                 "QPushButton:pressed {\n"
                                                 "    background-color: #cc7777;\n"
                                                 "}\n");
// Same colours as the backspace key but without a pressed block. Style texts are compared as whole
// strings, so a missing line or final newline fails a test.
const QString BUILTIN_CANCEL = QStringLiteral("QPushButton {\n"
                                              "    background-color: #ff9999;\n"
                                              "    border: 2px solid #cc7777;\n"
                                              "    border-radius: 8px;\n"
                                              "}\n");
// Like the cancel style, it has no pressed block.
const QString BUILTIN_VALIDATE = QStringLiteral("QPushButton {\n"
                                                "    background-color: #99ff99;\n"
                                                "    border: 2px solid #77cc77;\n"
                                                "    border-radius: 8px;\n"
                                                "}\n");
// There is no font-size line here. That line appears once the theme gives the dialog a display
// map, which is how the tests tell the two forms apart.
const QString BUILTIN_DISPLAY = QStringLiteral("QLineEdit {\n"
                                               "    background-color: #ffffff;\n"
                                               "    border: 1px solid #cccccc;\n"
                                               "    border-radius: 4px;\n"
                                               "    color: #000000;\n"
                                               "    padding: 8px;\n"
                                               "}\n");
// Used as long as the theme has no dialog map under virtual_keyboard_form, even when that entry
// itself exists.
const QString BUILTIN_FRAME = QStringLiteral("QFrame {\n"
                                             "    background-color: #ffffff;\n"
                                             "    border: 2px solid #cccccc;\n"
                                             "    border-radius: 10px;\n"
                                             "}\n");

// A theme whose `global` holds only these entries.
ThemeValue theme_with(ThemeValue::Map global)
{
    // The dialog looks its entries up under "global", so a map handed over without this wrapper
    // would count as no theme.
    return ThemeValue(ThemeValue::Map { { QStringLiteral("global"), ThemeValue(std::move(global)) } });
}

// The embedded keyboard's entry of the Part's examples: 18px / 24px, keys 100 x 40.
ThemeValue keyboard_entry(qint64 width = 100, qint64 height = 40)
{
    // Font sizes are texts with a px suffix while key sizes are integers. The kinds are not
    // interchangeable: a font size of 18 or a button width of "100" makes construction throw a
    // TypeError.
    return ThemeValue(ThemeValue::Map { { "font-size", "18px" }, { "font-size-screen-1920", "24px" },
        { "button-width", width }, { "button-height", height } });
}

// Holds one dialog at a time together with what it is given: the target field, the application
// state and the environment. Tests either call build() and inspect the dialog directly, or
// register a driver with when_dialog_opens() and let open_keyboard_form create its own.
class KeyboardFormTest : public ::testing::Test
{
protected:
    // Gives each test the same start: French letters and no language settings inherited from the
    // machine that runs the tests.
    void SetUp() override
    {
        // 1280 is the highest width that still counts as not large, so the base font size applies,
        // and key heights are used unscaled.
        env.set("SCREEN_RES", "1280");
        env.unset("TRANSLATION");
        env.unset("LANGUAGES");
        state.set_language(QStringLiteral("fr"));
    }

    // The dialog goes first, while the field it points to is still alive. The deferred deletes
    // come last so that widgets released by this test are not found by the next one.
    void TearDown() override
    {
        dialog.reset();
        drivers.reset();
        test::run_deferred_deletes();
    }

    // Destroys the previous dialog before making the new one, so loops can call it once per row
    // without two dialogs existing together. If the constructor throws, `dialog` is left null,
    // which the tests of bad values rely on. The returned reference is valid until the next
    // build() or TearDown().
    VirtualKeyboardForm& build(QWidget* target, const ThemeValue* theme, const AppState* app_state)
    {
        dialog.reset();
        test::run_deferred_deletes();
        dialog = std::make_unique<VirtualKeyboardForm>(target, theme, app_state);
        return *dialog;
    }
    // The short form targets the fixture's field and state; without an argument it also covers the
    // case of a null theme.
    VirtualKeyboardForm& build(const ThemeValue* theme = nullptr) { return build(&field, theme, &state); }

    // The rows of character keys shown, as their labels.
    QList<QStringList> key_rows() const
    {
        QList<QStringList> rows;
        // Follows the dialog's nesting by position: second item of the frame's layout, then the
        // first item inside it, which holds the character rows. The bottom row lies outside that
        // item. If the dialog's layouts are rearranged, this path and the one in key() must change
        // together.
        const auto* keys_layout = dialog->findChild<QFrame*>()->layout()->itemAt(1)->layout()->itemAt(0)->layout();
        for (int r = 0; r < keys_layout->count(); ++r) {
            QStringList row;
            const QLayout* row_layout = keys_layout->itemAt(r)->layout();
            for (int i = 0; i < row_layout->count(); ++i) {
                // Spacers have no widget, so the cast gives null and they are left out of the row.
                if (auto* button = qobject_cast<QPushButton*>(row_layout->itemAt(i)->widget())) {
                    row << button->text();
                }
            }
            rows << row;
        }
        return rows;
    }

    // The character key of that label in the rows shown (the first one, for "é").
    QPushButton* key(const QString& label) const
    {
        // Starts from the same item as key_rows(), so bottom row buttons such as "Espace" are not
        // found here; tests get those through test::button_with_text.
        const auto* keys_layout = dialog->findChild<QFrame*>()->layout()->itemAt(1)->layout()->itemAt(0)->layout();
        for (int r = 0; r < keys_layout->count(); ++r) {
            const QLayout* row_layout = keys_layout->itemAt(r)->layout();
            for (int i = 0; i < row_layout->count(); ++i) {
                auto* button = qobject_cast<QPushButton*>(row_layout->itemAt(i)->widget());
                // The comparison uses the raw label, so the ampersand key has to be asked for as
                // "&&".
                if (button != nullptr && button->text() == label) {
                    return button;
                }
            }
        }
        return nullptr;
    }

    // Looks each label up just before its click. It returns void because ASSERT_NE needs that, and
    // a missing key ends this helper but not the test that called it.
    void press(const QStringList& labels) const
    {
        for (const QString& label : labels) {
            QPushButton* button = key(label);
            ASSERT_NE(button, nullptr) << label.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Acts on the keyboard dialog as soon as it runs modally, then closes it if `act` left it open.
    void when_dialog_opens(std::function<void(VirtualKeyboardForm&)> act)
    {
        // Call this before open_keyboard_form, since that call returns only once the dialog has
        // closed and nothing after it could click.
        test::when_dialog_opens(drivers.get(), std::move(act));
    }

    // Members are destroyed in reverse order, so the dialog goes before the field, the state and
    // the theme whose addresses it was given. Keep `dialog` declared after them.
    EnvScope env;
    const ThemeValue default_theme = test::default_theme();
    AppState state;
    QLineEdit field;
    std::unique_ptr<VirtualKeyboardForm> dialog;
    // Owner object handed to the test helper for the actions waiting on a dialog. TearDown drops
    // it so that none of them is left for a later test.
    std::unique_ptr<QObject> drivers = std::make_unique<QObject>();
};

// Shows the order of precedence: a recognised application language wins, then TRANSLATION, then
// LANGUAGES, and with none of them the letters are AZERTY. A value that is not recognised passes
// the decision on to the next source.
TEST_F(KeyboardFormTest, LetterLayoutByLanguageThenSettings)
{
    struct Row
    {
        const char* name;
        // Having no state and having an empty language are separate cases: nullopt passes a null
        // AppState pointer, while "" passes a state whose language is empty.
        std::optional<const char*> language; // none: no application state
        // Here nullopt removes the variable and "" sets it to an empty text; the rows expect the
        // same result from both.
        std::optional<const char*> translation;
        std::optional<const char*> languages;
        bool qwerty;
    };
    // Two rows need a closer look. "default" gives QWERTY although LANGUAGES names French, because
    // it contains "de", so TRANSLATION is searched for parts of words. "en,English;fr,Français"
    // gives AZERTY with an empty language, so French wins wherever it stands in the list.
    const Row rows[] = {
        { "fr beats English listed first", "fr", std::nullopt, "en,English;fr,Français", false },
        { "FR", "FR", std::nullopt, std::nullopt, false },
        { "francais", "Francais", std::nullopt, "en,English", false },
        { "en", "en", std::nullopt, "fr,Français", true },
        { "gb-ukm", "gb-ukm", std::nullopt, std::nullopt, true },
        { "deutsch", "Deutsch", std::nullopt, std::nullopt, true },
        { "français is no word, settings decide", "français", std::nullopt, "en,English", true },
        { "français with no settings", "français", std::nullopt, std::nullopt, false },
        { "empty language, French listed second", "", std::nullopt, "en,English;fr,Français", false },
        { "empty language, English alone", "", std::nullopt, "en,English", true },
        { "empty language, nothing set", "", std::nullopt, std::nullopt, false },
        { "empty settings count as unset", "", "", "", false },
        { "translation before languages", "", "english", "fr,Français", true },
        { "translation holding DE", "", "default", "fr,Français", true },
        { "translation without a word", "", "vantrel", "en,English", true },
        { "no application state", std::nullopt, std::nullopt, "fr,Français;en,English", false },
        { "no application state, English", std::nullopt, std::nullopt, "en,English", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both variables are set or removed in every round; otherwise a value from the previous
        // row would decide this one.
        row.translation ? env.set("TRANSLATION", *row.translation) : env.unset("TRANSLATION");
        row.languages ? env.set("LANGUAGES", *row.languages) : env.unset("LANGUAGES");
        // Without a language the state keeps the previous row's value, which has no effect because
        // that row passes a null state to build().
        if (row.language) {
            state.set_language(QString::fromUtf8(*row.language));
        }
        build(&field, nullptr, row.language ? &state : nullptr);
        // The flag and the visible keys are checked separately, so a flag that is right with the
        // wrong rows still fails.
        EXPECT_EQ(dialog->is_qwerty, row.qwerty);
        EXPECT_EQ(key_rows(), row.qwerty ? QWERTY : AZERTY);
    }
}

// Goes from letters to specials and back, checking that the typed text survives both swaps and
// that no keys of an old set remain.
TEST_F(KeyboardFormTest, SwitchShowsSpecialsAndBackKeepingTheText)
{
    build();
    press({ "A", "B" });
    EXPECT_EQ(dialog->switch_btn->text(), QStringLiteral("Spéciaux"));

    QTest::mouseClick(dialog->switch_btn, Qt::LeftButton);
    // The swap releases the old keys for later deletion. Running the deletes now keeps them out of
    // the button searches below.
    test::run_deferred_deletes();
    EXPECT_TRUE(dialog->show_specials);
    EXPECT_EQ(dialog->switch_btn->text(), QStringLiteral("Lettres"));
    EXPECT_EQ(key_rows(), SPECIAL_ROWS);
    EXPECT_EQ(dialog->display->text(), QStringLiteral("AB"));

    // Both "é" keys type "é".
    const QList<QPushButton*> accents = [&] {
        QList<QPushButton*> found;
        // key() stops at the first match, so the two "é" keys have to be gathered from the whole
        // dialog.
        for (QPushButton* button : test::buttons_of(*dialog)) {
            if (button->text() == QStringLiteral("é")) {
                found << button;
            }
        }
        return found;
    }();
    // Stops the test before accents[1] is read if one of the keys is missing.
    ASSERT_EQ(accents.size(), 2);
    QTest::mouseClick(accents[0], Qt::LeftButton);
    QTest::mouseClick(accents[1], Qt::LeftButton);
    press({ "\"", ";", "&&" });
    // "AB" from the letters, one "é" from each accent key, then the quote, the semicolon and a
    // single "&": the doubled ampersand of the label is not what gets typed.
    EXPECT_EQ(dialog->display->text(), QStringLiteral("ABéé\";&"));

    QTest::mouseClick(dialog->switch_btn, Qt::LeftButton);
    test::run_deferred_deletes();
    EXPECT_EQ(dialog->switch_btn->text(), QStringLiteral("Spéciaux"));
    EXPECT_EQ(key_rows(), AZERTY);
    EXPECT_EQ(dialog->display->text(), QStringLiteral("ABéé\";&"));
    // One set of keys after the swaps: 36 characters and the bottom row.
    EXPECT_EQ(test::buttons_of(*dialog).size(), 36 + 5);
}

// Typing ignores the cursor of the display: characters are added at the end and backspace takes
// the last one away.
TEST_F(KeyboardFormTest, EditingAppendsAtTheEndAndErasesTheLastCharacter)
{
    build();
    QPushButton* backspace = dialog->backspace_btn;
    QPushButton* space = test::button_with_text(*dialog, QStringLiteral("Espace"));
    ASSERT_NE(space, nullptr);

    // Backspace on an empty display has to leave it empty rather than fail.
    QTest::mouseClick(backspace, Qt::LeftButton);
    EXPECT_EQ(dialog->display->text(), QString());
    press({ "1", "Z" });
    QTest::mouseClick(space, Qt::LeftButton);
    EXPECT_EQ(dialog->display->text(), QStringLiteral("1Z "));
    // Moves the cursor to the front so that inserting at the cursor would give "Q1Z ". The
    // expected "1Z Q" proves that the key appends.
    dialog->display->setCursorPosition(0);
    press({ "Q" });
    EXPECT_EQ(dialog->display->text(), QStringLiteral("1Z Q"));
    // Two erasures take "1Z Q" to "1Z " and then to "1Z", so the space counts as a character like
    // the others.
    QTest::mouseClick(backspace, Qt::LeftButton);
    QTest::mouseClick(backspace, Qt::LeftButton);
    EXPECT_EQ(dialog->display->text(), QStringLiteral("1Z"));
    // Skips the 36 character keys; the rest must be the bottom row in its displayed order.
    EXPECT_EQ(test::button_texts(*dialog).mid(36), BOTTOM_ROW);
}

// Covers what is read on opening, what is written on closing and the returned code for each kind
// of target. The two line edit rows share one field, so their order matters.
TEST_F(KeyboardFormTest, ValiderWritesBackAnnulerLeavesTheField)
{
    field.setText(QStringLiteral("AB"));
    QTextEdit notes;
    notes.setPlainText(QStringLiteral("line one\nline two"));
    // Neither a line edit nor a text edit: the dialog starts empty and can still be confirmed with
    // result 1, but there is nothing to write to.
    QWidget other;
    struct Row
    {
        const char* name;
        QWidget* target;
        QString start;
        bool confirm;
        // Each reader looks at the target after the dialog has closed. They capture by reference,
        // so the widgets are declared before the table.
        std::function<QString()> read;
        QString expected;
        // QDialog codes: 1 for accepted, 0 for rejected.
        int result;
    };
    // The first row turns "AB" into "ABC", which is why the second one starts from "ABC". That row
    // also types a C before cancelling, so a write-back by mistake would show as "ABCC".
    const Row rows[] = {
        { "line edit, Valider", &field, QStringLiteral("AB"), true, [&] { return field.text(); }, QStringLiteral("ABC"),
            1 },
        { "line edit, Annuler", &field, QStringLiteral("ABC"), false, [&] { return field.text(); },
            QStringLiteral("ABC"), 0 },
        { "text edit, whole content replaced", &notes, QStringLiteral("line one\nline two"), true,
            [&] { return notes.toPlainText(); }, QStringLiteral("line one\nline twoC"), 1 },
        { "other widget, nothing read or written", &other, QString(), true, [] { return QString(); }, QString(), 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString shown;
        when_dialog_opens([&](VirtualKeyboardForm& open) {
            // Read before the first click, so it holds what the dialog took over from the target.
            shown = open.display->text();
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("C")), Qt::LeftButton);
            QTest::mouseClick(
                test::button_with_text(open, row.confirm ? QStringLiteral("Valider") : QStringLiteral("Annuler")),
                Qt::LeftButton);
        });
        // Blocks until the driver has pressed Valider or Annuler, so `shown` is filled in by the
        // time it is compared.
        const int result = open_keyboard_form(row.target, &default_theme, &state);
        EXPECT_EQ(shown, row.start);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(row.read(), row.expected);
    }
}

// The X typed first makes the check meaningful, since a write-back would leave "KEEPX". It also
// shows that the dialog opens with neither a theme nor a state.
TEST_F(KeyboardFormTest, EscapeRejects)
{
    field.setText(QStringLiteral("KEEP"));
    when_dialog_opens([](VirtualKeyboardForm& open) {
        QTest::mouseClick(test::button_with_text(open, QStringLiteral("X")), Qt::LeftButton);
        QTest::keyClick(&open, Qt::Key_Escape);
    });
    EXPECT_EQ(open_keyboard_form(&field, nullptr, nullptr), 0);
    EXPECT_EQ(field.text(), QStringLiteral("KEEP"));
}

// Checks the window set-up made by the constructor alone; the dialog is not shown here.
TEST_F(KeyboardFormTest, FramelessTransparentWindow)
{
    build();
    // Exactly these two hints; Qt marks a widget without a parent as a window of its own (no longer a dialog).
    EXPECT_EQ(dialog->windowFlags(), Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    // The translucent background and the style sheet without background or border leave the frame
    // as the visible part of the window. An opaque paint attribute would contradict that, so it
    // must be off.
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(dialog->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(dialog->styleSheet(), QStringLiteral("QDialog {\n    background: none;\n    border: none;\n}\n"));
    EXPECT_FALSE(dialog->isVisible());
}

// Without an entry of its own the dialog borrows key colours, font and key size from the embedded
// keyboard, while the coloured buttons, the display and the frame use the built-in texts.
TEST_F(KeyboardFormTest, BuiltInStylesWithTheDefaultTheme)
{
    // The default theme has the embedded keyboard's entry and none of the dialog's own.
    build(&default_theme);
    // The #dcdcdc background, the radius of 6px and the margin and padding lines differ from the
    // text used without a theme, so a match proves that the embedded keyboard's entry was read.
    const QString keys = QStringLiteral("QPushButton {\n"
                                        "    background-color: #dcdcdc;\n"
                                        "    border: 2px solid #cccccc;\n"
                                        "    border-radius: 6px;\n"
                                        "    color: #000000;\n"
                                        "    margin: 2px;\n"
                                        "    padding: 10px;\n"
                                        "}\n"
                                        "QPushButton:pressed {\n"
                                        "    background-color: #e0e0e0;\n"
                                        "}\n");
    EXPECT_EQ(key(QStringLiteral("A"))->styleSheet(), keys);
    EXPECT_EQ(test::button_with_text(*dialog, QStringLiteral("Espace"))->styleSheet(), keys);
    EXPECT_EQ(dialog->switch_btn->styleSheet(), keys);
    EXPECT_EQ(dialog->backspace_btn->styleSheet(), BUILTIN_BACKSPACE);
    EXPECT_EQ(test::button_with_text(*dialog, QStringLiteral("Annuler"))->styleSheet(), BUILTIN_CANCEL);
    EXPECT_EQ(test::button_with_text(*dialog, QStringLiteral("Valider"))->styleSheet(), BUILTIN_VALIDATE);
    EXPECT_EQ(dialog->display->styleSheet(), BUILTIN_DISPLAY);
    EXPECT_EQ(dialog->findChild<QFrame*>()->styleSheet(), BUILTIN_FRAME);
    // Equal minimum and maximum heights mean the display has a fixed height, 50 when the theme
    // gives none.
    EXPECT_EQ(dialog->display->minimumHeight(), 50);
    EXPECT_EQ(dialog->display->maximumHeight(), 50);
    EXPECT_EQ(dialog->display->font().family(), QStringLiteral("Arial"));
    // The display text is four points larger than the key text: 18 + 4 = 22.
    EXPECT_EQ(dialog->display->font().pointSize(), 18 + 4);
    EXPECT_EQ(key(QStringLiteral("A"))->font().pointSize(), 18);
    EXPECT_EQ(key(QStringLiteral("A"))->minimumSize(), QSize(100, 40));
}

// A null pointer, an empty value and a theme without "global" must end in the same defaults: font
// size 16 and keys of 80 x 70.
TEST_F(KeyboardFormTest, NoThemeAtAll)
{
    const QString keys = QStringLiteral("QPushButton {\n"
                                        "    background-color: #ffffff;\n"
                                        "    border: 2px solid #cccccc;\n"
                                        "    border-radius: 8px;\n"
                                        "    color: #333333;\n"
                                        "}\n"
                                        "QPushButton:pressed {\n"
                                        "    background-color: #e0e0e0;\n"
                                        "}\n");
    const ThemeValue empty;
    const ThemeValue no_global(ThemeValue::Map { { "homepage", ThemeValue() } });
    // The cast gives the braced list one element type; a bare nullptr beside two pointers would
    // not compile.
    for (const ThemeValue* theme : { static_cast<const ThemeValue*>(nullptr), &empty, &no_global }) {
        build(theme);
        EXPECT_EQ(dialog->_get_button_style(), keys);
        EXPECT_EQ(dialog->switch_btn->styleSheet(), keys);
        EXPECT_EQ(dialog->_get_font_config().family, QStringLiteral("Arial"));
        EXPECT_EQ(dialog->_get_font_config().size, 16);
        EXPECT_EQ(dialog->_get_button_size(), QSize(80, 70));
        EXPECT_EQ(dialog->display->styleSheet(), BUILTIN_DISPLAY);
    }
}

// The mere presence of virtual_keyboard_form, even empty, changes the result: buttons gain hover
// blocks and the embedded keyboard's font and colours are no longer used. The key size is the
// exception.
TEST_F(KeyboardFormTest, EmptyFormEntryTakesTheThemedDefaults)
{
    ThemeValue theme = test::default_theme();
    // Changes a local copy, so the default_theme shared by the fixture keeps no such entry.
    theme["global"].set(QStringLiteral("virtual_keyboard_form"), ThemeValue());
    env.set("SCREEN_RES", "1920");
    build(&theme);
    // The size is the form's default of 16 even on a large screen, because the existing entry
    // stops the fallback to the embedded keyboard's font sizes.
    EXPECT_EQ(dialog->_get_font_config().size, 16);
    EXPECT_EQ(dialog->_get_button_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #ffffff;\n"
                       "    border: 2px solid #cccccc;\n"
                       "    border-radius: 8px;\n"
                       "    color: #333333;\n"
                       "    margin: 2px;\n"
                       "    padding: 10px;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #f0f0f0;\n"
                       "}\n"
                       "QPushButton:pressed {\n"
                       "    background-color: #e0e0e0;\n"
                       "}\n"));
    EXPECT_EQ(dialog->_get_special_button_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #948782;\n"
                       "    border: 2px solid #948782;\n"
                       "    border-radius: 8px;\n"
                       "    color: #ffffff;\n"
                       "    margin: 2px;\n"
                       "    padding: 10px;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #7a6b66;\n"
                       "}\n"
                       "QPushButton:pressed {\n"
                       "    background-color: #7a6b66;\n"
                       "}\n"));
    // Backspace keeps its pressed block in the themed form, while cancel and validate below get
    // only a hover block.
    EXPECT_EQ(dialog->_get_backspace_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #ff9999;\n"
                       "    border: 2px solid #cc7777;\n"
                       "    border-radius: 8px;\n"
                       "    color: #ffffff;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #cc7777;\n"
                       "}\n"
                       "QPushButton:pressed {\n"
                       "    background-color: #cc7777;\n"
                       "}\n"));
    EXPECT_EQ(dialog->_get_cancel_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #ff9999;\n"
                       "    border: 2px solid #cc7777;\n"
                       "    border-radius: 8px;\n"
                       "    color: #ffffff;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #cc7777;\n"
                       "}\n"));
    EXPECT_EQ(dialog->_get_validate_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #99ff99;\n"
                       "    border: 2px solid #77cc77;\n"
                       "    border-radius: 8px;\n"
                       "    color: #ffffff;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #77cc77;\n"
                       "}\n"));
    // The entry holds no display or dialog map, so these two parts stay on the built-in texts
    // although the buttons are already themed.
    EXPECT_EQ(dialog->display->styleSheet(), BUILTIN_DISPLAY);
    EXPECT_EQ(dialog->findChild<QFrame*>()->styleSheet(), BUILTIN_FRAME);
    // The key size still comes from the embedded keyboard's entry (100 x 40, large class).
    EXPECT_EQ(dialog->_get_button_size(), QSize(100, 48));
}

// Gives only a few values per part and expects the rest to be filled with defaults, so each map is
// merged value by value and not taken as a whole.
TEST_F(KeyboardFormTest, FormEntryValues)
{
    const ThemeValue theme = theme_with({ { "virtual_keyboard_form",
        ThemeValue(ThemeValue::Map {
            { "font",
                ThemeValue(ThemeValue::Map { { "family", "Montserrat" }, { "size", "20px" }, { "weight", 700 } }) },
            { "display", ThemeValue(ThemeValue::Map { { "height", "64px" } }) },
            { "buttons",
                ThemeValue(ThemeValue::Map { { "normal",
                    ThemeValue(ThemeValue::Map { { "color", "#111111" }, { "hover-background", "#abcdef" } }) } }) },
            { "dialog",
                ThemeValue(ThemeValue::Map { { "background-color", "#383ff5" }, { "border-radius", "15px" } }) },
        }) } });
    build(&theme);
    // Just the colour and the hover background come from the theme. The pressed background is not
    // given and follows the hover value, #abcdef, instead of the default #e0e0e0.
    EXPECT_EQ(dialog->_get_button_style(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #ffffff;\n"
                       "    border: 2px solid #cccccc;\n"
                       "    border-radius: 8px;\n"
                       "    color: #111111;\n"
                       "    margin: 2px;\n"
                       "    padding: 10px;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background-color: #abcdef;\n"
                       "}\n"
                       "QPushButton:pressed {\n"
                       "    background-color: #abcdef;\n"
                       "}\n"));
    // A display map holding only its height takes the themed form, font size included.
    EXPECT_EQ(dialog->display->styleSheet(),
        QStringLiteral("QLineEdit {\n"
                       "    background-color: #ffffff;\n"
                       "    border: 1px solid #cccccc;\n"
                       "    border-radius: 4px;\n"
                       "    color: #000000;\n"
                       "    padding: 8px;\n"
                       "    font-size: 16px;\n"
                       "}\n"));
    // The px suffix is dropped, so "64px" becomes a height of 64.
    EXPECT_EQ(dialog->display->minimumHeight(), 64);
    EXPECT_EQ(dialog->findChild<QFrame*>()->styleSheet(),
        QStringLiteral("QFrame {\n"
                       "    background-color: #383ff5;\n"
                       "    border: 2px solid #cccccc;\n"
                       "    border-radius: 15px;\n"
                       "}\n"));
    // Read from a key, which takes family, size and weight from the entry; the number 700
    // corresponds to QFont::Bold.
    const QFont font = key(QStringLiteral("A"))->font();
    EXPECT_EQ(font.family(), QStringLiteral("Montserrat"));
    EXPECT_EQ(font.pointSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    // Again four points above the keys, 20 + 4 = 24. The weight of 700 is not passed on to the
    // display.
    EXPECT_EQ(dialog->display->font().pointSize(), 24);
    EXPECT_EQ(dialog->display->font().weight(), QFont::Normal);
}

// The large size needs two things together: a screen wider than 1280 and a size-screen-1920 value.
// If either is missing, the plain size of 20 stays.
TEST_F(KeyboardFormTest, FontSizeOfTheFormEntryByScreen)
{
    struct Row
    {
        const char* screen_res;
        bool large_variant;
        qint64 size;
    };
    // 1280 and 1281 stand on both sides of the limit, so changing the comparison from greater to
    // greater or equal breaks a row.
    const Row rows[] = {
        { "1280", false, 20 },
        { "1920", false, 20 },
        { "1280", true, 20 },
        { "1281", true, 28 },
        { "1920", true, 28 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.screen_res) + (row.large_variant ? " with size-screen-1920" : ""));
        env.set("SCREEN_RES", row.screen_res);
        // Made anew in each round so that the large size of one row does not stay in the map for
        // another.
        ThemeValue::Map font { { "size", "20px" } };
        if (row.large_variant) {
            font.insert_or_assign(QStringLiteral("size-screen-1920"), "28px");
        }
        const ThemeValue theme
            = theme_with({ { "virtual_keyboard_form", ThemeValue(ThemeValue::Map { { "font", ThemeValue(font) } }) } });
        build(&theme);
        EXPECT_EQ(dialog->_get_font_config().size, row.size);
        EXPECT_EQ(dialog->switch_btn->font().pointSize(), row.size);
    }
}

// Two separate rules are at work. Being large depends on a width above 1280 and picks the font
// size, while the small, medium or large class picks the key height and the bottom row sizes.
TEST_F(KeyboardFormTest, SizesPerScreenClass)
{
    struct Row
    {
        const char* screen_res;
        bool large;
        qint64 font_size;
        QSize key;
        QList<QSize> bottom;
    };
    // Sizes follow the order of BOTTOM_ROW: switch, backspace, space, cancel, validate.
    const QList<QSize> small = { { 140, 54 }, { 90, 54 }, { 280, 54 }, { 120, 54 }, { 120, 54 } };
    const QList<QSize> medium = { { 160, 60 }, { 100, 60 }, { 320, 60 }, { 140, 60 }, { 140, 60 } };
    const QList<QSize> large = { { 180, 78 }, { 120, 78 }, { 350, 78 }, { 160, 78 }, { 160, 78 } };
    // 1366 shows the two rules apart: it has the large font of 24 but medium keys. 800 falls in
    // the medium class although it is narrower than 1024. Heights come from 40: 40 x 0.8 = 32 for
    // small and 40 x 1.2 = 48 for large.
    const Row rows[] = {
        { "1024", false, 18, { 100, 32 }, small },
        { "1280", false, 18, { 100, 40 }, medium },
        { "1366", true, 24, { 100, 40 }, medium },
        { "1920", true, 24, { 100, 48 }, large },
        { "2560", true, 24, { 100, 48 }, large },
        { "800", false, 18, { 100, 40 }, medium },
    };
    const ThemeValue theme = theme_with({ { "virtual_keyboard", keyboard_entry() } });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen_res);
        env.set("SCREEN_RES", row.screen_res);
        build(&theme);
        EXPECT_EQ(dialog->is_large_screen, row.large);
        EXPECT_EQ(dialog->_get_font_config().size, row.font_size);
        // Minimum and maximum are both checked because a character key has a fixed size and must
        // not stretch with its row.
        EXPECT_EQ(key(QStringLiteral("A"))->minimumSize(), row.key);
        EXPECT_EQ(key(QStringLiteral("A"))->maximumSize(), row.key);
        QList<QSize> bottom;
        for (const QString& label : BOTTOM_ROW) {
            bottom << test::button_with_text(*dialog, label)->minimumSize();
        }
        EXPECT_EQ(bottom, row.bottom);
        // The order of the names is part of the check: they come back in bottom row order, not
        // sorted.
        EXPECT_EQ(dialog->_get_special_button_sizes().keys(),
            (std::vector<QString> { "switch", "backspace", "space", "cancel", "validate" }));
    }
}

// Only the height depends on the screen class, and a fractional result is cut, not rounded.
TEST_F(KeyboardFormTest, KeyHeightIsScaledAndCut)
{
    struct Row
    {
        const char* name;
        // nullopt uses an empty theme, so both defaults apply: 80 wide and a base height of 70.
        std::optional<qint64> height;
        QSize small, medium, large;
    };
    // 47 is the telling row: 47 x 0.8 = 37.6 gives 37, where rounding would give 38, and 47 x 1.2
    // = 56.4 gives 56. The default of 70 divides evenly into 56 and 84.
    const Row rows[] = {
        { "not given", std::nullopt, { 80, 56 }, { 80, 70 }, { 80, 84 } },
        { "47", 47, { 100, 37 }, { 100, 47 }, { 100, 56 } },
        { "60", 60, { 100, 48 }, { 100, 60 }, { 100, 72 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared outside the inner loop so that one theme serves the three screen classes.
        const ThemeValue theme
            = row.height ? theme_with({ { "virtual_keyboard", keyboard_entry(100, *row.height) } }) : ThemeValue();
        const std::pair<const char*, QSize> classes[]
            = { { "1024", row.small }, { "1280", row.medium }, { "1920", row.large } };
        for (const auto& [screen_res, size] : classes) {
            env.set("SCREEN_RES", screen_res);
            build(&theme);
            EXPECT_EQ(dialog->_get_button_size(), size) << screen_res;
        }
    }
}

// Wrong settings surface while the dialog is being built, not when it is first used. build() has
// already dropped the old dialog by then, so a throw leaves none behind.
TEST_F(KeyboardFormTest, BadValuesFailConstruction)
{
    struct Row
    {
        const char* name;
        const char* screen_res;
        ThemeValue theme;
        // Separates two kinds of failure: a value of the wrong kind, such as a number where text
        // is expected, gives TypeError; text that cannot be read as a whole number, such as
        // "18.5px" or "tall", gives ValueError.
        bool type_error;
    };
    const Row rows[] = {
        { "SCREEN_RES not a number", "wide", ThemeValue(), false },
        { "font size with a fraction", "1280",
            theme_with({ { "virtual_keyboard", ThemeValue(ThemeValue::Map { { "font-size", "18.5px" } }) } }), false },
        { "font size as a number", "1280",
            theme_with({ { "virtual_keyboard", ThemeValue(ThemeValue::Map { { "font-size", 18 } }) } }), true },
        { "button width as text", "1280",
            theme_with({ { "virtual_keyboard", ThemeValue(ThemeValue::Map { { "button-width", "100" } }) } }), true },
        { "display height not a number", "1280",
            theme_with({ { "virtual_keyboard_form",
                ThemeValue(
                    ThemeValue::Map { { "display", ThemeValue(ThemeValue::Map { { "height", "tall" } }) } }) } }),
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.set("SCREEN_RES", row.screen_res);
        if (row.type_error) {
            EXPECT_THROW(build(&row.theme), TypeError);
        } else {
            EXPECT_THROW(build(&row.theme), ValueError);
        }
    }
}

// A rebuild of the keys from inside a key's own click: the key being clicked must outlive its click.
TEST_F(KeyboardFormTest, RebuildFromInsideAKeyClick)
{
    build();
    dialog->show();
    // A QPointer turns null when its button is destroyed, which lets the test see when the
    // deletion happens.
    QPointer<QPushButton> clicked = key(QStringLiteral("A"));
    ASSERT_FALSE(clicked.isNull());
    bool alive_after_rebuild = false;
    // Connected after the dialog's own handler, and Qt calls slots in connection order, so the "A"
    // is typed before this lambda swaps the keys.
    QObject::connect(clicked.data(), &QPushButton::clicked, dialog.get(), [&] {
        dialog->toggle_specials();
        // Recorded inside the click, right after the swap. Deleting the keys at once would make
        // this false and leave the button's click handling on a destroyed object.
        alive_after_rebuild = !clicked.isNull();
    });
    QTest::mouseClick(clicked, Qt::LeftButton);
    EXPECT_TRUE(alive_after_rebuild);
    EXPECT_EQ(dialog->display->text(), QStringLiteral("A"));
    // The old key must disappear here; if it did not, keys would pile up with each swap.
    test::run_deferred_deletes();
    EXPECT_TRUE(clicked.isNull());
    EXPECT_EQ(key_rows(), SPECIAL_ROWS);
    // The special rows hold 10 + 10 + 10 + 3 = 33 keys, plus the five of the bottom row.
    EXPECT_EQ(test::buttons_of(*dialog).size(), 33 + 5);
}

// The dialog covers the primary screen; its frame keeps 1100 x 600 but never exceeds the screen, and stands
// centred. This runs on each kiosk screen the test is given.
TEST(KeyboardFormFrame, FrameFitsTheScreenAndIsCentred)
{
    struct Row
    {
        QSize screen;
        QSize frame;
    };
    const Row rows[] = {
        { { 1024, 600 }, { 1024, 600 } },
        { { 1280, 800 }, { 1100, 600 } },
        { { 1920, 1080 }, { 1100, 600 } },
    };
    // The size comes from the real screen and not from SCREEN_RES, so one run checks a single row
    // of the table.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.screen == screen; });
    // A screen size outside the table fails the test instead of passing without a check.
    ASSERT_NE(row, std::end(rows)) << "screen " << screen.width() << "x" << screen.height();

    const ThemeValue default_theme = test::default_theme();
    // SCREEN_RES changes while the screen stays the same, and the expected frame does not change
    // with it: the frame depends on the actual geometry.
    for (const char* screen_res : { "1024", "1280", "1920" }) {
        SCOPED_TRACE(screen_res);
        EnvScope env;
        env.set("SCREEN_RES", screen_res);
        QLineEdit target;
        VirtualKeyboardForm dialog(&target, &default_theme, nullptr);
        dialog.show();
        // Lets the show and layout events run; the geometry read below would otherwise not be
        // settled yet.
        QCoreApplication::processEvents();
        const auto* frame = dialog.findChild<QFrame*>();
        EXPECT_EQ(dialog.geometry(), QRect(QPoint(0, 0), screen));
        EXPECT_EQ(frame->size(), row->frame);
        // On 1280 x 800 a frame 1100 wide starts at 90 and ends at 1189, and its centre 639 equals
        // that of the range 0 to 1279.
        EXPECT_EQ(frame->geometry().center(), dialog.rect().center());
    }
    test::run_deferred_deletes();
}

// Adds nothing to the fixture; it gives the touch field tests a suite name of their own while
// reusing the dialog drivers and the French start state.
class TouchFieldTest : public KeyboardFormTest
{
};

// One case of the twins: the field, how to read and set its text, and where a press lands.
struct Twin
{
    const char* name;
    // Takes the callback at construction; an empty one makes a field that opens nothing.
    std::function<std::unique_ptr<QWidget>(OpenKeyboardCallback)> make;
    // Needed when the callback refers to the field itself, whose address is known only after
    // `make` has returned.
    std::function<void(QWidget*, OpenKeyboardCallback)> set_callback;
    std::function<QString(QWidget*)> text;
    // Sets the text and puts the insertion point at its start.
    std::function<void(QWidget*, const QString&)> set_text;
    // The two textChanged signals belong to different classes, so each twin has to connect its own
    // spy.
    std::function<std::unique_ptr<QSignalSpy>(QWidget*)> spy_text_changes;
    // The widget that receives the mouse: the field, or the viewport of a scroll area.
    std::function<QWidget*(QWidget*)> press_target;
    // Where the base class left its insertion point, to see whether it handled the press.
    std::function<int(QWidget*)> cursor;
};

// Built once and shared by the touch field tests. The casts inside are unchecked, so a twin's
// functions may be used only on a field made by that same twin.
const QList<Twin>& twins()
{
    static const QList<Twin> list = {
        { "TouchLineEdit", [](OpenKeyboardCallback cb) { return std::make_unique<TouchLineEdit>(std::move(cb)); },
            [](QWidget* w, OpenKeyboardCallback cb) { static_cast<TouchLineEdit*>(w)->open_keyboard_callback = cb; },
            [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
            [](QWidget* w, const QString& t) {
                static_cast<QLineEdit*>(w)->setText(t);
                // QLineEdit::setText leaves the cursor at the end, so it has to be moved back.
                // QTextEdit::setPlainText already leaves it at the start, which is why the other
                // twin has no such step.
                static_cast<QLineEdit*>(w)->setCursorPosition(0);
            },
            [](QWidget* w) {
                return std::make_unique<QSignalSpy>(static_cast<QLineEdit*>(w), &QLineEdit::textChanged);
            },
            [](QWidget* w) { return w; }, [](QWidget* w) { return static_cast<QLineEdit*>(w)->cursorPosition(); } },
        { "TouchTextEdit", [](OpenKeyboardCallback cb) { return std::make_unique<TouchTextEdit>(std::move(cb)); },
            [](QWidget* w, OpenKeyboardCallback cb) { static_cast<TouchTextEdit*>(w)->open_keyboard_callback = cb; },
            [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); },
            [](QWidget* w, const QString& t) { static_cast<QTextEdit*>(w)->setPlainText(t); },
            [](QWidget* w) {
                return std::make_unique<QSignalSpy>(static_cast<QTextEdit*>(w), &QTextEdit::textChanged);
            },
            [](QWidget* w) { return static_cast<QTextEdit*>(w)->viewport(); },
            [](QWidget* w) { return static_cast<QTextEdit*>(w)->textCursor().position(); } },
    };
    return list;
}

// Places the insertion point at the start, then presses near the end of the text.
void press_near_the_end(const Twin& twin, QWidget* field, Qt::MouseButton button = Qt::LeftButton)
{
    // The start position comes from the twin's set_text, so callers run that first; without it the
    // cursor could already be at the end and the press would show nothing.
    QWidget* target = twin.press_target(field);
    // Four pixels inside the right edge and eight down: beyond a short text but still on its first
    // line, so a press handled by the base class puts the cursor after the last character.
    QTest::mouseClick(target, button, {}, QPoint(target->width() - 4, 8));
}

// A field without a callback must accept the press quietly and stay closed to typing.
TEST_F(TouchFieldTest, ReadOnlyAndWithoutCallbackOpensNothing)
{
    for (const Twin& twin : twins()) {
        SCOPED_TRACE(twin.name);
        std::unique_ptr<QWidget> field = twin.make({});
        field->resize(300, 60);
        field->show();
        twin.set_text(field.get(), QStringLiteral("KEEP"));
        // Reading the property by name works for both classes without a cast.
        EXPECT_TRUE(field->property("readOnly").toBool());
        press_near_the_end(twin, field.get());
        EXPECT_EQ(twin.text(field.get()), QStringLiteral("KEEP"));
        // Typing on a physical keyboard changes nothing.
        field->setFocus();
        QTest::keyClicks(field.get(), QStringLiteral("xy"));
        EXPECT_EQ(twin.text(field.get()), QStringLiteral("KEEP"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The order inside the press matters: the callback runs first with the field as its argument, and
// the base class handles the mouse afterwards.
TEST_F(TouchFieldTest, EveryPressCallsTheCallbackWithTheFieldBeforeTheBaseClass)
{
    for (const Twin& twin : twins()) {
        SCOPED_TRACE(twin.name);
        QList<QWidget*> received;
        QList<int> cursor_during_callback;
        std::unique_ptr<QWidget> field = twin.make({});
        QWidget* raw = field.get();
        twin.set_callback(raw, [&](QWidget* pressed) {
            received << pressed;
            // Takes the cursor position in the middle of the press; 0 means the base class has not
            // handled it yet.
            cursor_during_callback << twin.cursor(raw);
        });
        field->resize(300, 60);
        field->show();
        twin.set_text(raw, QStringLiteral("ABCDEF"));

        // The right button is included because opening does not depend on the button, and the
        // repeated left press shows that the callback is not used up by its first call.
        for (const Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::LeftButton }) {
            // Puts the cursor back to 0; without it the second press would start from where the
            // first one left it.
            twin.set_text(raw, QStringLiteral("ABCDEF"));
            press_near_the_end(twin, raw, button);
        }
        EXPECT_EQ(received, (QList<QWidget*> { raw, raw, raw }));
        // The insertion point was still at the start while the callback ran; the base class moved it after.
        EXPECT_EQ(cursor_during_callback, (QList<int> { 0, 0, 0 }));
        // Six is the position after "ABCDEF", reached only if the base class handled the last
        // press.
        EXPECT_EQ(twin.cursor(raw), 6);
    }
}

// An exception from the callback must not leave the mouse handler. It ends up as one log line, and
// the rest of the press is dropped.
TEST_F(TouchFieldTest, FailingCallbackSkipsTheBaseClassAndIsLogged)
{
    for (const Twin& twin : twins()) {
        SCOPED_TRACE(twin.name);
        std::unique_ptr<QWidget> field
            = twin.make([](QWidget*) { throw ValueError(QStringLiteral("clavier indisponible")); });
        field->resize(300, 60);
        field->show();
        twin.set_text(field.get(), QStringLiteral("ABCDEF"));
        // Starts just before the press so that the captured lines belong to it.
        test::LogCapture logs;
        press_near_the_end(twin, field.get());
        // Still at the start, whereas a press handled by the base class would have moved it to 6.
        EXPECT_EQ(twin.cursor(field.get()), 0);
        EXPECT_EQ(twin.text(field.get()), QStringLiteral("ABCDEF"));
        EXPECT_TRUE(field->property("readOnly").toBool());
        EXPECT_TRUE(logs.lines().contains(
            QStringLiteral("TouchField - ERROR - Erreur lors de l'ouverture du clavier: clavier indisponible")))
            << logs.lines().join(QLatin1Char('\n')).toStdString();
    }
}

// Runs the whole path from a press on a field through the modal dialog and back, once confirmed
// and once cancelled, on the same field.
TEST_F(TouchFieldTest, DialogFromATouchFieldReturnsTheConfirmedText)
{
    const ThemeValue& theme = default_theme;
    for (const Twin& twin : twins()) {
        SCOPED_TRACE(twin.name);
        QList<int> results;
        std::unique_ptr<QWidget> field = twin.make({});
        // The callback receives the pressed field and passes it on as the dialog's target, so the
        // result of each opening is collected in order.
        twin.set_callback(
            field.get(), [&](QWidget* pressed) { results << open_keyboard_form(pressed, &theme, &state); });
        field->resize(300, 60);
        field->show();
        twin.set_text(field.get(), QStringLiteral("P"));
        // Attached after the first text is set, so that change is not counted.
        const std::unique_ptr<QSignalSpy> changes = twin.spy_text_changes(field.get());

        // Registered before the press, because the press itself blocks while the dialog is open.
        when_dialog_opens([&](VirtualKeyboardForm& open) {
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("1")), Qt::LeftButton);
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("Espace")), Qt::LeftButton);
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("Valider")), Qt::LeftButton);
        });
        press_near_the_end(twin, field.get());
        EXPECT_EQ(twin.text(field.get()), QStringLiteral("P1 "));
        // Two characters were typed but the field changed once: the text is written back in one go
        // on Valider, not key by key.
        EXPECT_EQ(changes->count(), 1);

        // The first driver served the first opening; the second one needs its own.
        when_dialog_opens([&](VirtualKeyboardForm& open) {
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("Z")), Qt::LeftButton);
            QTest::mouseClick(test::button_with_text(open, QStringLiteral("Annuler")), Qt::LeftButton);
        });
        press_near_the_end(twin, field.get());
        // The Z went into the dialog's display alone and is dropped with it.
        EXPECT_EQ(twin.text(field.get()), QStringLiteral("P1 "));
        EXPECT_EQ(changes->count(), 1);
        EXPECT_EQ(results, (QList<int> { 1, 0 }));

        // Each opening built its own dialog, and each is gone once the event loop deletes it.
        test::run_deferred_deletes();
        // The fixture's own dialog is not built in this test, so a form found among the top-level
        // widgets could only be one left over from a press.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<VirtualKeyboardForm*>(top), nullptr);
        }
    }
}

} // namespace
} // namespace kelta
