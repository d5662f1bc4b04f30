// The embedded code keyboard of the code pages.

#include "ui/shared_components/virtual_keyboard.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <optional>

namespace kelta
{
namespace
{

using test::EnvScope;

const QStringList AZERTY_ROW_1 = { "A", "Z", "E", "R", "T", "Y", "U", "I", "O", "P" };
// Both layouts have 10 + 10 + 6 = 26 letters. With ten digits and the delete key that makes the 37
// keys counted in the tests below.
const QStringList QWERTY_ROW_1 = { "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P" };
const QStringList AZERTY_ROW_2 = { "Q", "S", "D", "F", "G", "H", "J", "K", "L", "M" };
// Z closes this row to fill its ten columns, so the row below starts with X.
const QStringList QWERTY_ROW_2 = { "A", "S", "D", "F", "G", "H", "J", "K", "L", "Z" };
// The empty text at the end is the delete key, which shows an icon and no text.
const QStringList AZERTY_ROW_3 = { "W", "X", "C", "V", "B", "N", "" };
const QStringList QWERTY_ROW_3 = { "X", "C", "V", "B", "N", "M", "" };

// The key style text that the default theme gives for a font size (and a margin).
QString default_style(const QString& font_size, const QString& margin = QStringLiteral("2px"))
{
    // Line breaks and indents are part of the text, because the tests compare the whole style
    // sheet with it.
    return QStringLiteral("\n"
                          "            font-size: %1;\n"
                          "            color: #000000;\n"
                          "            background-color: #dcdcdc;\n"
                          "            border-radius: 6px;\n"
                          "            margin: %2;\n"
                          "            padding: 10px;\n"
                          "        ")
        .arg(font_size, margin);
}

class VirtualKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.set("SCREEN_RES", "1024");
        // Taken anew for every test, so a value changed or erased in one does not show in the
        // next.
        global = test::default_theme()["global"];
    }

    // The keyboard goes first, then the deletions still waiting for the event loop are run, so
    // that keys replaced during a test do not outlast it.
    void TearDown() override
    {
        keyboard.reset();
        test::run_deferred_deletes();
    }

    // Sets the language before the construction, which lays out the keys. The new keyboard is
    // complete before the old one is freed, so when the constructor throws, the earlier keyboard
    // stays in place.
    VirtualKeyboard& build(const QString& language = QStringLiteral("FR"))
    {
        state.set_language(language);
        keyboard = std::make_unique<VirtualKeyboard>(&receiver, state, global);
        return *keyboard;
    }

    // Needs a keyboard that has been built: neither the pointer nor the cast is tested.
    QGridLayout& grid() const { return *qobject_cast<QGridLayout*>(keyboard->layout()); }

    // Gives null for a cell without a key. A key that spans several columns is found at each of
    // them.
    QPushButton* key_at(int row, int column) const
    {
        QLayoutItem* item = grid().itemAtPosition(row, column);
        return item ? qobject_cast<QPushButton*>(item->widget()) : nullptr;
    }

    QStringList row_texts(int row) const
    {
        QStringList texts;
        for (int column = 0; column < grid().columnCount(); ++column) {
            QPushButton* key = key_at(row, column);
            // A key equal to its left neighbour is the same key seen again. The delete key fills
            // columns 6 to 9 and is thus listed once, which gives the bottom row seven texts.
            if (key != nullptr && (column == 0 || key != key_at(row, column - 1))) {
                texts << key->text();
            }
        }
        return texts;
    }

    // The key typing `label`: a digit or a letter, or "DEL" for the delete key.
    QPushButton* key(const QString& label) const
    {
        // The delete key has no text to look for, so it is found by its place, after the six
        // letters that the bottom row has in both layouts.
        if (label == QStringLiteral("DEL")) {
            return key_at(3, 6);
        }
        return test::button_with_text(*keyboard, label);
    }

    // Each key is looked up just before its click, so a rebuild caused by one click does not leave
    // a stale pointer for the next. A missing key ends this method, but not the test that called
    // it.
    void press(const QStringList& labels) const
    {
        for (const QString& label : labels) {
            QPushButton* button = key(label);
            ASSERT_NE(button, nullptr) << label.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    EnvScope env;
    // The part of the theme handed to the constructor. Tests that change it do so before they
    // build.
    ThemeValue global;
    AppState state;
    QLineEdit receiver;
    // Declared last and so destroyed first, before the receiver and the state it was built with.
    std::unique_ptr<VirtualKeyboard> keyboard;
};

TEST_F(VirtualKeyboardTest, LayoutFollowsTheLanguageCode)
{
    struct Row
    {
        const char* language;
        bool azerty;
    };
    // Nothing but the exact text "FR" gives the AZERTY keys: small letters, a leading space or no
    // language at all give QWERTY.
    const Row rows[] = {
        { "FR", true },
        { "fr", false },
        { "EN", false },
        { "GB-UKM", false },
        { "", false },
        { " FR", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        build(QString::fromUtf8(row.language));
        EXPECT_EQ(row_texts(0), (QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" }));
        EXPECT_EQ(row_texts(1), row.azerty ? AZERTY_ROW_1 : QWERTY_ROW_1);
        EXPECT_EQ(row_texts(2), row.azerty ? AZERTY_ROW_2 : QWERTY_ROW_2);
        EXPECT_EQ(row_texts(3), row.azerty ? AZERTY_ROW_3 : QWERTY_ROW_3);
        EXPECT_EQ(keyboard->language, QString::fromUtf8(row.language));
    }
}

TEST_F(VirtualKeyboardTest, DeleteKeyShowsItsIconOnlyAndSpansFourColumns)
{
    {
        // The icon path is relative to the program's directory, as start-up sets it.
        test::ProgramDirScope program_dir;
        // Just the construction runs inside the scope. The checks below come after it has ended.
        build();
    }

    QPushButton* del = key_at(3, 6);
    ASSERT_NE(del, nullptr);
    int row = 0, column = 0, row_span = 0, column_span = 0;
    grid().getItemPosition(grid().indexOf(del), &row, &column, &row_span, &column_span);
    // Row 3, column 6, one row high and four columns wide: the key ends at column 9, under the
    // last letter of the rows above.
    EXPECT_EQ(std::tuple(row, column, row_span, column_span), std::tuple(3, 6, 1, 4));
    EXPECT_EQ(key_at(3, 9), del);
    EXPECT_TRUE(del->text().isEmpty());
    EXPECT_EQ(del->iconSize(), QSize(23, 23));
    EXPECT_TRUE(test::has_picture(del->icon()));
}

TEST_F(VirtualKeyboardTest, EveryThemeNamesAnExistingDeleteIcon)
{
    test::default_theme();
    for (const QString& name : theme().names()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/assets/img/")
            + to_text(theme()[name]["global"]["delete_button"]);
        // isFile() is false for a folder as well as for a missing path, so the theme has to name a
        // real file.
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
}

TEST_F(VirtualKeyboardTest, KeysTypeIntoTheReceiverOneStepEach)
{
    build();
    keyboard->resize(800, 300);
    keyboard->show();
    QSignalSpy changes(&receiver, &QLineEdit::textChanged);

    press({ "A", "1", "DEL", "B" });
    EXPECT_EQ(receiver.text(), QStringLiteral("AB"));
    // The text goes A, A1, A, AB: one change for each press. A key that cleared the field and
    // wrote it again would count more.
    EXPECT_EQ(changes.count(), 4);

    // The cursor and the selection play no part: letters go to the end, DEL takes the last one.
    receiver.setCursorPosition(0);
    // With "A" selected, ordinary typing would replace it and give "ZB". The expected "ABZ" shows
    // that the key adds to the end of the text.
    receiver.setSelection(0, 1);
    press({ "Z" });
    EXPECT_EQ(receiver.text(), QStringLiteral("ABZ"));
    // Four presses for three letters: the last one meets an empty field and must leave it empty.
    press({ "DEL", "DEL", "DEL", "DEL" });
    EXPECT_EQ(receiver.text(), QString());
}

TEST_F(VirtualKeyboardTest, LanguageTakesEffectAtTheNextBuildOnly)
{
    build(QStringLiteral("EN"));
    keyboard->language = QStringLiteral("FR");
    // Setting the field changes nothing on the keys. The layout is chosen when addKeys() runs.
    EXPECT_EQ(row_texts(1), QWERTY_ROW_1);
    keyboard->addKeys();
    EXPECT_EQ(row_texts(1), AZERTY_ROW_1);
}

TEST_F(VirtualKeyboardTest, ManyRebuildsLeaveOneSetOfKeys)
{
    build();
    keyboard->show();
    for (int showing = 0; showing < 100; ++showing) {
        // Alternates the layouts. The last round is 99, an odd number, so the keyboard ends in
        // French, as checked below.
        keyboard->language = showing % 2 == 0 ? QStringLiteral("EN") : QStringLiteral("FR");
        keyboard->addKeys();
    }
    // Counted before the waiting deletions run: the 3700 or so keys replaced by then must no
    // longer count as the keyboard's.
    EXPECT_EQ(test::buttons_of(*keyboard).size(), 37);
    EXPECT_EQ(grid().count(), 37);
    EXPECT_EQ(row_texts(1), AZERTY_ROW_1);

    test::run_deferred_deletes();
    QSignalSpy changes(&receiver, &QLineEdit::textChanged);
    press({ "W" });
    EXPECT_EQ(receiver.text(), QStringLiteral("W"));
    // One click, one change: a key or connection left over from an earlier build would type the
    // letter again.
    EXPECT_EQ(changes.count(), 1);
}

// A page may rebuild the keys from inside a key's own click (through the field's textChanged): the key being
// clicked must outlive its click, and go once the event loop deletes it. Qt's own button code guards itself
// against such a deletion, so a sanitizer alone would not see it: the test watches the key itself.
TEST_F(VirtualKeyboardTest, RebuildFromInsideAKeyClick)
{
    build();
    keyboard->show();
    // A QPointer turns null when its object is deleted, so it can tell a living key from a deleted
    // one without touching it.
    QPointer<QPushButton> clicked;
    QList<QPointer<QPushButton>> replaced;
    int rebuilds = 0;
    int clicked_alive_after_rebuild = 0;
    // Runs inside the click, as soon as the key has changed the text. It uses the test's local
    // variables by reference, so the receiver must not change once the test body has ended.
    QObject::connect(&receiver, &QLineEdit::textChanged, keyboard.get(), [&] {
        keyboard->language = keyboard->language == QStringLiteral("FR") ? QStringLiteral("EN") : QStringLiteral("FR");
        keyboard->addKeys();
        ++rebuilds;
        // Counted right after the rebuild, while the click is still being handled: the replaced
        // key must not be gone yet.
        clicked_alive_after_rebuild += clicked.isNull() ? 0 : 1;
        replaced << clicked;
    });
    for (int i = 0; i < 6; ++i) {
        // E is typed and deleted again, then R stays, so six rounds leave six letters after 6 * 3
        // = 18 changes. Both layouts have these keys, so it does not matter which one is showing.
        for (const QString& label : { QStringLiteral("E"), QStringLiteral("DEL"), QStringLiteral("R") }) {
            // Looked up anew each time, because the click before has replaced all the keys.
            clicked = key(label);
            ASSERT_NE(clicked, nullptr);
            QTest::mouseClick(clicked, Qt::LeftButton);
        }
    }
    EXPECT_EQ(receiver.text(), QStringLiteral("RRRRRR"));
    EXPECT_EQ(rebuilds, 18);
    EXPECT_EQ(clicked_alive_after_rebuild, 18);
    EXPECT_EQ(test::buttons_of(*keyboard).size(), 37);

    // Now the waiting deletions run. The current 37 keys must survive them, and each of the 18
    // clicked ones must be gone.
    test::run_deferred_deletes();
    EXPECT_EQ(test::buttons_of(*keyboard).size(), 37);
    for (const QPointer<QPushButton>& key : replaced) {
        EXPECT_TRUE(key.isNull());
    }
}

TEST_F(VirtualKeyboardTest, SizesAndStylePerScreenClass)
{
    struct Row
    {
        const char* name;
        std::optional<const char*> screen_res;
        // Empty where the screen class fixes no height for its keys.
        std::optional<int> key_height;
        const char* font_size;
    };
    // The large font starts at "1920" by the order of text, not of numbers: "800" comes after it
    // because '8' is greater than '1', while "1366" comes before it and gets 18px. Key heights
    // exist for the three exact values, and an unset variable counts as 1024.
    const Row rows[] = {
        { "1920", "1920", 70, "24px" },
        { "1280", "1280", 60, "18px" },
        { "1024", "1024", 40, "18px" },
        { "unset is 1024", std::nullopt, 40, "18px" },
        { "2560 sorts after 1920", "2560", std::nullopt, "24px" },
        { "800 sorts after 1920", "800", std::nullopt, "24px" },
        { "1366", "1366", std::nullopt, "18px" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.screen_res) {
            env.set("SCREEN_RES", *row.screen_res);
        } else {
            env.unset("SCREEN_RES");
        }
        // Built again for each row, since the variable is read during the construction.
        build();
        const QString written = default_style(QString::fromUtf8(row.font_size));
        if (row.key_height == 40) {
            // The written text stays whole; what keeps the letters of the 40-pixel keys whole follows it.
            EXPECT_TRUE(keyboard->styleSheet().startsWith(written)) << keyboard->styleSheet().toStdString();
        } else {
            EXPECT_EQ(keyboard->styleSheet(), written);
        }
        for (QPushButton* button : test::buttons_of(*keyboard)) {
            if (row.key_height) {
                EXPECT_EQ(button->minimumHeight(), *row.key_height);
                EXPECT_EQ(button->maximumHeight(), *row.key_height);
            } else {
                // Zero and QWIDGETSIZE_MAX are the limits of a Qt widget on which none were set.
                EXPECT_EQ(button->minimumHeight(), 0);
                EXPECT_EQ(button->maximumHeight(), QWIDGETSIZE_MAX);
            }
        }
        EXPECT_EQ(keyboard->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(keyboard->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
}

TEST_F(VirtualKeyboardTest, SmallScreenTightensOnlyTheWrittenDeclarations)
{
    // Values larger than the default theme's 2px and 10px. On the 1024 screen they are written as
    // 2px and 6px, on the 1280 screen as given.
    global["virtual_keyboard"].set(QStringLiteral("margin"), QStringLiteral("5px"));
    global["virtual_keyboard"].set(QStringLiteral("padding"), QStringLiteral("12px"));
    // A number goes in as its digits, without a unit.
    global["virtual_keyboard"].set(QStringLiteral("font-size"), 18);

    const QString small = QStringLiteral("\n"
                                         "            font-size: 18;\n"
                                         "            color: #000000;\n"
                                         "            background-color: #dcdcdc;\n"
                                         "            border-radius: 6px;\n"
                                         "            margin: 2px;\n"
                                         "            padding: 6px;\n"
                                         "        ");
    build();
    // Equal as a whole, so nothing follows the written style here, unlike with the default padding
    // on the same screen.
    EXPECT_EQ(keyboard->styleSheet(), small);

    env.set("SCREEN_RES", "1280");
    build();
    // The expected text differs from the small screen's in margin and padding alone. All other
    // lines must be the same on both.
    EXPECT_EQ(keyboard->styleSheet(),
        QString(small)
            .replace(QStringLiteral("margin: 2px"), QStringLiteral("margin: 5px"))
            .replace(QStringLiteral("padding: 6px"), QStringLiteral("padding: 12px")));
}

// A key of fixed height holds a whole line of its font: where the theme's padding leaves too little room (the 40-pixel
// keys of the smallest screen, whose J lost its hook), only the padding above and below gives way, after the written
// style; where it fits, the style is the written one.
TEST_F(VirtualKeyboardTest, FixedKeysHoldAWholeLineOfTheirFont)
{
    struct Row
    {
        const char* name;
        const char* screen_res;
        const char* font_size;
        const char* margin;
        // True when something follows the written style to make room for the letters.
        bool gives_way;
    };
    // The room is the key height less margin and padding on both sides. For the first row it is 40
    // - 4 - 20 = 16 pixels, too few for an 18-pixel font, for the second 40 - 2 - 20 = 18 for one
    // of 22. A 12-pixel font fits into 16, and the higher keys leave 36 and 46.
    const Row rows[] = {
        { "default theme, 40-pixel keys", "1024", "18px", "2px", true },
        { "a 22-pixel font and a 1-pixel margin, 40-pixel keys", "1024", "22px", "1px", true },
        { "a font the padding leaves room for, 40-pixel keys", "1024", "12px", "2px", false },
        { "default theme, 60-pixel keys", "1280", "18px", "2px", false },
        { "default theme, 70-pixel keys", "1920", "18px", "2px", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.set("SCREEN_RES", row.screen_res);
        global["virtual_keyboard"].set(QStringLiteral("font-size"), QString::fromLatin1(row.font_size));
        // The 1920 screen reads its font size from this key, so both are set and the row's size
        // holds on every screen.
        global["virtual_keyboard"].set(QStringLiteral("font-size-screen-1920"), QString::fromLatin1(row.font_size));
        global["virtual_keyboard"].set(QStringLiteral("margin"), QString::fromLatin1(row.margin));
        build();
        const QString written = default_style(QString::fromLatin1(row.font_size), QString::fromLatin1(row.margin));
        EXPECT_TRUE(keyboard->styleSheet().startsWith(written)) << keyboard->styleSheet().toStdString();
        EXPECT_EQ(keyboard->styleSheet() != written, row.gives_way) << keyboard->styleSheet().toStdString();
        // The keys need their final sizes before their texts and boxes are measured.
        test::render(*keyboard, QSize(1000, 300), QStringLiteral("keyboard"));
        EXPECT_EQ(test::clipped_texts(*keyboard).join(QLatin1Char('\n')).toStdString(), std::string());
        const int margin = QString::fromLatin1(row.margin).remove(QStringLiteral("px")).toInt();
        // At the sides nothing may give way: with a margin of 2px the text box is the key's width
        // less 4 and less 20.
        for (QPushButton* key : test::buttons_of(*keyboard)) {
            // The written padding at the sides.
            EXPECT_EQ(test::button_text_box(*key).width(), key->width() - 2 * margin - 2 * 10)
                << key->text().toStdString();
        }
    }
}

TEST_F(VirtualKeyboardTest, EveryKeyHasItsOwnShadowAndAHandCursor)
{
    build();
    const QList<QPushButton*> keys = test::buttons_of(*keyboard);
    ASSERT_EQ(keys.size(), 37);
    QSet<QGraphicsEffect*> effects;
    for (QPushButton* key : keys) {
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(key->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->blurRadius(), 15);
        EXPECT_EQ(shadow->offset(), QPointF(0, 3));
        EXPECT_EQ(shadow->color(), QColor(30, 30, 30, 30));
        EXPECT_EQ(key->cursor().shape(), Qt::PointingHandCursor);
        // Collected in a set, so a shadow shared by two keys would make the count smaller than 37.
        effects.insert(shadow);
    }
    EXPECT_EQ(effects.size(), 37);
}

// The keys' shadows are drawn once and kept while a key looks the same: on the screen they are the stock shadow's
// (within a level of rounding, the key and its shadow being joined before they meet the background), at the first
// drawing, at the next ones, and once a key has changed its look.
TEST_F(VirtualKeyboardTest, KeptShadowsLookLikeTheStockShadowAndFollowTheirKey)
{
    build();
    // A second keyboard built from the same values, whose shadows are then replaced by Qt's own
    // with the same blur, offset and colour. It is the picture to compare with.
    VirtualKeyboard stock(&receiver, state, global);
    for (QPushButton* key : test::buttons_of(stock)) {
        auto* shadow = new QGraphicsDropShadowEffect(key);
        shadow->setBlurRadius(15);
        shadow->setOffset(0, 3);
        shadow->setColor(QColor(30, 30, 30, 30));
        key->setGraphicsEffect(shadow);
    }
    for (VirtualKeyboard* board : { keyboard.get(), &stock }) {
        // Both get the same size, so that the pixels at one position belong to the same spot of
        // the same key.
        board->resize(700, 260);
        board->show();
    }
    // The largest difference of a colour channel between the two keyboards as drawn.
    const auto widest_gap = [&] {
        // A format without transparency, so the colour channels of the two pictures can be
        // compared directly.
        const QImage kept = keyboard->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = stock.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(kept.size(), drawn.size());
        int widest = 0;
        // Bounded by the smaller picture: a difference in size is reported above and does not lead
        // to reading outside either one.
        for (int y = 0; y < std::min(kept.height(), drawn.height()); ++y) {
            for (int x = 0; x < std::min(kept.width(), drawn.width()); ++x) {
                const QRgb a = kept.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                widest = std::max({ widest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        }
        return widest;
    };
    EXPECT_LE(widest_gap(), 1);
    // The same measure again without any change between: the first covers the first drawing, this
    // one a drawing with the shadows already kept.
    EXPECT_LE(widest_gap(), 1);

    // A key with another text, then every key at another size.
    for (VirtualKeyboard* board : { keyboard.get(), &stock }) {
        // Changes the look of one key on both boards. A kept shadow that did not follow would
        // still be that of the old text or shape.
        test::button_with_text(*board, QStringLiteral("W"))->setText(QStringLiteral("WWW"));
    }
    EXPECT_LE(widest_gap(), 1);
    for (VirtualKeyboard* board : { keyboard.get(), &stock }) {
        // A new size for the board changes every key, so all the kept shadows have to be drawn
        // again.
        board->resize(900, 320);
    }
    EXPECT_LE(widest_gap(), 1);
}

TEST_F(VirtualKeyboardTest, MissingThemeKeyFailsConstruction)
{
    const QStringList style_keys = { "font-size", "color", "background-color", "border-radius", "margin", "padding" };
    for (const QString& missing : style_keys) {
        SCOPED_TRACE(missing.toStdString());
        // Starts from a whole theme in each round, so that exactly one value is missing.
        global = test::default_theme()["global"];
        global["virtual_keyboard"].map().erase(missing);
        EXPECT_THROW(build(), KeyError);
    }
    // The large font is read only where it serves.
    global = test::default_theme()["global"];
    global["virtual_keyboard"].map().erase(QStringLiteral("font-size-screen-1920"));
    // Still on the 1024 screen, where the missing large font is not asked for. On the 1920 screen
    // set next, the same theme fails.
    EXPECT_NO_THROW(build());
    env.set("SCREEN_RES", "1920");
    EXPECT_THROW(build(), KeyError);

    // The theme is whole again but for the delete key's icon, so the error comes from that entry
    // and not from the font erased before.
    global = test::default_theme()["global"];
    global.map().erase(QStringLiteral("delete_button"));
    EXPECT_THROW(build(), KeyError);
}

} // namespace
} // namespace kelta
