// The numeric keypad of the mileage pages.

#include "ui/shared_components/numeric.h"

#include "src/errors/base_errors.h"
#include "tests/ui/shared_components/keyboard_test_support.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

// Tests find the key by this label, so it must be exactly the text on the button.
const QString BACK = QStringLiteral("←");

// The key style that the default theme's miles → numeric_keyboard section gives.
const QString DEFAULT_BUTTON_STYLE = QStringLiteral("\n"
                                                    "    QPushButton {\n"
                                                    "        font-size: 18px;\n"
                                                    "        padding: 15px;\n"
                                                    "        border-radius: 10px;\n"
                                                    "        background: #09002E;\n"
                                                    "        color: #FFFFFF;\n"
                                                    "        height: 45px;\n"
                                                    "    }\n"
                                                    "    QPushButton:hover {\n"
                                                    "        background: ;\n"
                                                    "    }\n"
                                                    "    QPushButton:pressed {\n"
                                                    "        background: #09002E;\n"
                                                    "    }\n"
                                                    "    QPushButton:disabled {\n"
                                                    "        background: \"#cccccc\";\n"
                                                    "        color: \"#666666\";\n"
                                                    "    }\n");

// Compared with the display's sheet as one whole string, so line breaks and indentation count. It
// holds bare declarations without a selector, unlike the key style above.
const QString DEFAULT_DISPLAY_STYLE = QStringLiteral("\n"
                                                     "    padding: 15px 10px;\n"
                                                     "    background: #FFFFFF;\n"
                                                     "    border: 2px solid #09002E;\n"
                                                     "    border-radius: 10px;\n"
                                                     "    color: #09002E;\n"
                                                     "    height: 64px;\n");

// Each test gets a new keypad built from the default theme. Keys are found by label and clicked as
// a user would, and the outcome is read from the keypad's display and submit button.
class NumericKeyboardTest : public ::testing::Test
{
protected:
    // The keypad is shown because a hidden widget cannot hold the keyboard focus that
    // PhysicalKeysDoNotChangeTheDisplay asks for.
    void SetUp() override
    {
        section = test::default_theme()["miles"]["numeric_keyboard"];
        keypad = std::make_unique<NumericKeyboard>(section);
        keypad->show();
    }

    // Clicks the keys in the order given. ASSERT_NE needs a void function and leaves just this
    // helper: after a missing label the rest of the list is not clicked, but the calling test goes
    // on to its own checks.
    void press(const QStringList& labels) const
    {
        for (const QString& label : labels) {
            QPushButton* key = test::button_with_text(*keypad, label);
            ASSERT_NE(key, nullptr) << label.toStdString();
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    QString text() const { return keypad->display->text(); }
    bool can_submit() const { return keypad->submit_button->isEnabled(); }

    // Relies on the keypad's layout being a QVBoxLayout whose second item is the key grid. The
    // results of both casts are used unchecked, so a change in that nesting must be followed here.
    QGridLayout& grid() const
    {
        auto* outer = qobject_cast<QVBoxLayout*>(keypad->layout());
        return *qobject_cast<QGridLayout*>(outer->itemAt(1)->layout());
    }

    ThemeValue section;
    std::unique_ptr<NumericKeyboard> keypad;
};

TEST_F(NumericKeyboardTest, StartsEmptyWithValiderDisabled)
{
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(can_submit());
    EXPECT_TRUE(keypad->display->isReadOnly());
    EXPECT_EQ(keypad->display->alignment(), Qt::AlignCenter);
    EXPECT_EQ(keypad->windowTitle(), QStringLiteral("Clavier Numérique"));
}

TEST_F(NumericKeyboardTest, TypingDeletingAndTheEnablingRule)
{
    struct Row
    {
        const char* name;
        QStringList keys;
        QString text;
        bool enabled;
    };
    // The text is kept as typed, not as a number: 0, 0, 7 gives "007", and the 20-digit row is
    // beyond the largest signed 64-bit value, which has 19 digits. Deleting the last character
    // disables the button again, while a lone zero is enough to enable it.
    const Row rows[] = {
        { "back on empty", { BACK }, QString(), false },
        { "one digit then back", { "5", BACK }, QString(), false },
        { "zero alone", { "0" }, QStringLiteral("0"), true },
        { "leading zeros stay", { "0", "0", "7" }, QStringLiteral("007"), true },
        { "back leaves the first", { "1", "2", BACK }, QStringLiteral("1"), true },
        { "no length limit",
            { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
            QStringLiteral("12345678901234567890"), true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one keypad, so the digits of the row before have to go first. Clearing
        // also disables the button again, as PageChangesToTheDisplayRerunTheRule checks.
        keypad->display->clear();
        press(row.keys);
        EXPECT_EQ(text(), row.text);
        EXPECT_EQ(can_submit(), row.enabled);
    }
}

// Text set by code must count as much as key presses. QLineEdit emits textEdited just for a user's
// edits, so a rule that hangs on that signal or on the key handlers would fail here.
TEST_F(NumericKeyboardTest, PageChangesToTheDisplayRerunTheRule)
{
    press({ "4", "2" });
    ASSERT_TRUE(can_submit());
    keypad->display->clear();
    EXPECT_FALSE(can_submit());
    // Spaces alone count as empty, while " 8 " below has a digit between its spaces and enables
    // the button.
    keypad->display->setText(QStringLiteral("   "));
    EXPECT_FALSE(can_submit());
    keypad->display->setText(QStringLiteral(" 8 "));
    EXPECT_TRUE(can_submit());
}

TEST_F(NumericKeyboardTest, ValiderRunsThePageHandlerAndKeepsTheText)
{
    int submitted = 0;
    QString seen;
    // The slot runs inside the click, on the same thread, so both locals are up to date when
    // mouseClick returns. Taking the text in the slot shows that it is still there when the page's
    // handler runs; the check after the click shows that nothing clears it later.
    QObject::connect(keypad->submit_button, &QPushButton::clicked, keypad.get(), [&] {
        ++submitted;
        seen = text();
    });
    press({ "1", "2", "3" });
    QTest::mouseClick(keypad->submit_button, Qt::LeftButton);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(seen, QStringLiteral("123"));
    EXPECT_EQ(text(), QStringLiteral("123"));

    // Disabled, it reaches no handler.
    keypad->display->clear();
    QTest::mouseClick(keypad->submit_button, Qt::LeftButton);
    EXPECT_EQ(submitted, 1);
}

TEST_F(NumericKeyboardTest, PhysicalKeysDoNotChangeTheDisplay)
{
    keypad->display->setFocus();
    // The key events go straight to the display, so it is the read-only line edit itself that must
    // ignore them.
    QTest::keyClicks(keypad->display, QStringLiteral("99"));
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(can_submit());
}

TEST_F(NumericKeyboardTest, KeysStandWhereWritten)
{
    struct Place
    {
        QString label;
        int row, column, row_span, column_span;
    };
    // Places are row, column, row span and column span in a grid three columns wide. The back key
    // starts at column 1 and spans 2, which fills the row beside the 0; "Valider" spans all three
    // columns of the last row.
    const Place places[] = {
        { "7", 0, 0, 1, 1 },
        { "8", 0, 1, 1, 1 },
        { "9", 0, 2, 1, 1 },
        { "4", 1, 0, 1, 1 },
        { "5", 1, 1, 1, 1 },
        { "6", 1, 2, 1, 1 },
        { "1", 2, 0, 1, 1 },
        { "2", 2, 1, 1, 1 },
        { "3", 2, 2, 1, 1 },
        { "0", 3, 0, 1, 1 },
        { BACK, 3, 1, 1, 2 },
        { "Valider", 4, 0, 1, 3 },
    };
    // The table has twelve places, so an equal count means that the grid holds nothing beyond
    // them.
    ASSERT_EQ(grid().count(), 12);
    // Checks the order in which button_texts() gives the keys, which the grid positions below do
    // not settle.
    EXPECT_EQ(test::button_texts(*keypad),
        (QStringList { "7", "8", "9", "4", "5", "6", "1", "2", "3", "0", BACK, "Valider" }));
    for (const Place& place : places) {
        SCOPED_TRACE(place.label.toStdString());
        QPushButton* key = test::button_with_text(*keypad, place.label);
        ASSERT_NE(key, nullptr);
        // For a button outside this grid indexOf gives -1 and getItemPosition leaves these zeros
        // alone. The span checks then fail, as an expected span is at least 1.
        int row = 0, column = 0, row_span = 0, column_span = 0;
        grid().getItemPosition(grid().indexOf(key), &row, &column, &row_span, &column_span);
        EXPECT_EQ(row, place.row);
        EXPECT_EQ(column, place.column);
        EXPECT_EQ(row_span, place.row_span);
        EXPECT_EQ(column_span, place.column_span);
        EXPECT_EQ(key->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(NumericKeyboardTest, StyleTextsFromTheTheme)
{
    for (const QPushButton* key : test::buttons_of(*keypad)) {
        EXPECT_EQ(key->styleSheet(), DEFAULT_BUTTON_STYLE) << key->text().toStdString();
    }
    EXPECT_EQ(keypad->display->styleSheet(), DEFAULT_DISPLAY_STYLE);
    // pointSize() gives -1 for a font sized in pixels, so the display's font has to be set in
    // points.
    EXPECT_EQ(keypad->display->font().pointSize(), 28);
    EXPECT_EQ(keypad->display->font().weight(), QFont::Bold);
}

// A missing theme key has to stop the construction with a KeyError, whether it is a single value
// or a whole subsection.
TEST_F(NumericKeyboardTest, MissingThemeKeyFailsConstruction)
{
    const QStringList paths = { "display/background", "display/border", "display/color", "button/background",
        "button/color", "button/button_hover/background", "button/button_pressed/background", "button", "display" };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Each round fetches the section again and erases one key from it.
        ThemeValue broken = test::default_theme()["miles"]["numeric_keyboard"];
        // The last part is the key to erase and the parts before it lead to its map.
        // "button/button_hover/background" walks through button and button_hover and erases
        // background; "button" leaves no parts to walk, so the key goes from the section itself.
        QStringList keys = path.split(QLatin1Char('/'));
        const QString last = keys.takeLast();
        ThemeValue* node = &broken;
        for (const QString& key : keys) {
            // The reference from operator[] is followed by pointer, so that the erase below
            // changes the tree inside broken and not a copy of a branch.
            node = &(*node)[key];
        }
        node->map().erase(last);
        // The braces matter: NumericKeyboard(broken) as a statement would declare a new variable
        // named broken instead of building a keypad from the section.
        EXPECT_THROW(NumericKeyboard { broken }, KeyError);
    }
}

} // namespace
} // namespace kelta
