/*
 * Checks the language button: its fixed dimensions follow SCREEN_RES, its flag follows the
 * language code, and its label must stay whole under the home page's style. SCREEN_RES has to be
 * set before a button is made, because the constructor throws without it. Single buttons come from
 * the fixture's make(); the rendering tests build rows of them in a parent widget, which then owns
 * them.
 */
#include "ui/shared_components/btn_language.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/shared_components/widget_test_support.h"

#include <QFile>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

class BtnLanguageTest : public ::testing::Test
{
protected:
    std::unique_ptr<BtnLanguage> make(const QString& code = QStringLiteral("fr"),
        const QString& name = QStringLiteral("Français"), const ThemeValue& theme = ThemeValue())
    {
        // The order differs from make(): the code comes first there, the name comes first here.
        // Both are strings, so a swap would still compile.
        return std::make_unique<BtnLanguage>(name, code, theme, QStringLiteral("fr"));
    }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
};

TEST_F(BtnLanguageTest, UnsetScreenResFailsTheConstruction)
{
    env.unset("SCREEN_RES");
    EXPECT_THROW(make(), EnvironmentError);
}

struct SizeCase
{
    // Kept as text because the button compares it as text.
    const char* screen_res;
    QSize size;
    // Side of the square icon in pixels.
    int icon;
    int font_size;
};

// Cases print by name, not as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.screen_res;
}

class BtnLanguageSizeTest : public BtnLanguageTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(BtnLanguageSizeTest, FixedSizesFollowScreenResComparedAsText)
{
    const SizeCase& c = GetParam();
    env.set("SCREEN_RES", c.screen_res);
    // The label is too long on purpose: minimum and maximum size are equal, so the text cannot
    // widen the button.
    const auto button = make(QStringLiteral("fr"), QStringLiteral("Un libellé bien plus long que le bouton"));
    EXPECT_EQ(button->minimumSize(), c.size);
    EXPECT_EQ(button->maximumSize(), c.size);
    EXPECT_EQ(button->iconSize(), QSize(c.icon, c.icon));
    EXPECT_EQ(button->font().pointSize(), c.font_size);
    EXPECT_EQ(button->font().weight(), QFont::Medium);
}

// The last two cases tell text order from number order. "800" sorts after "1280" because 8 is
// above 1, so it gets the large button; "10000" sorts before "1280" because 0 is below 2, so it
// gets the small one.
INSTANTIATE_TEST_SUITE_P(Screens, BtnLanguageSizeTest,
    ::testing::Values(SizeCase { "1920", QSize(250, 60), 32, 24 }, SizeCase { "1280", QSize(150, 40), 22, 16 },
        SizeCase { "1024", QSize(150, 40), 22, 16 }, SizeCase { "800", QSize(250, 60), 32, 24 },
        SizeCase { "10000", QSize(150, 40), 22, 16 }),
    [](const auto& info) { return std::string("s") + info.param.screen_res; });

TEST_F(BtnLanguageTest, ShowsItsLabelAndFlagAndNothingElse)
{
    env.set("SCREEN_RES", "1024");
    // Whatever the theme holds, it is not read.
    const auto button = make(QStringLiteral("en"), QStringLiteral(" english "), ThemeValue(QStringLiteral("x")));
    // The spaces around the name survive, so the label is neither trimmed nor recased.
    EXPECT_EQ(button->text(), QStringLiteral(" english "));
    EXPECT_EQ(button->code, QStringLiteral("en"));
    EXPECT_TRUE(test::has_picture(button->icon()));
    EXPECT_TRUE(button->styleSheet().isEmpty());
    EXPECT_FALSE(button->isCheckable());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy clicked(button.get(), &QPushButton::clicked);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button->text(), QStringLiteral(" english "));
}

TEST_F(BtnLanguageTest, CodeWithoutPictureGivesTheLabelAlone)
{
    env.set("SCREEN_RES", "1024");
    // A missing flag is no error: construction succeeds, the icon stays empty and the fixed size
    // does not change.
    const auto button = make(QStringLiteral("xx"));
    EXPECT_FALSE(test::has_picture(button->icon()));
    EXPECT_EQ(button->maximumSize(), QSize(150, 40));
}

TEST_F(BtnLanguageTest, CodeThatIsNoLanguageCodeNamesNoFile)
{
    env.set("SCREEN_RES", "1024");
    // The picture is there, but a code reaching it is no language code.
    ASSERT_TRUE(QFile::exists(QStringLiteral("ui/assets/img/flags/../default/sav.png")));
    // Pasted into a path, this code would lead out of the flags folder to a picture that exists,
    // as the assertion above makes sure. The empty icon therefore shows that the code was refused,
    // not that the file was missing.
    const auto button = make(QStringLiteral("../default/sav"));
    EXPECT_FALSE(test::has_picture(button->icon()));
    EXPECT_EQ(button->maximumSize(), QSize(150, 40));
}

TEST_F(BtnLanguageTest, RendersOnEveryScreen)
{
    for (const test::ScreenClass& screen : test::screen_classes()) {
        env.set("SCREEN_RES", screen.screen_res);
        QWidget row;
        row.setStyleSheet(QStringLiteral("background: #09002E; color: #FFFFFF;"));
        auto* layout = new QHBoxLayout(&row);
        for (const auto& [code, name] : { std::pair { "fr", "Français" }, { "en", "English" }, { "es", "Español" } }) {
            auto* button = new BtnLanguage(QString::fromUtf8(name), QString::fromLatin1(code), ThemeValue(), "fr");
            EXPECT_TRUE(test::has_picture(button->icon())) << code;
            // The layout hands the button to the row, which deletes it at the end of the pass.
            layout->addWidget(button);
        }
        test::render(row, QSize(screen.size.width(), 120), QStringLiteral("btn_language_") + screen.screen_res);
    }
}

// The home page's style gives a language button the theme's padding and border: on a 40-pixel button they leave its
// label too little room (the cedilla of "Français", the tail of the g of "English"), so the padding above and below
// gives way after the written style, at the first showing and at every later styling alike; where the written
// padding fits, the style stays as written.
TEST_F(BtnLanguageTest, TheHomePagesStyleLeavesTheLabelWhole)
{
    // Padding and border take 2 x (8 + 2) = 20 pixels of height. That leaves 20 on the 40-pixel
    // button, too little for its 16-point label, but 40 on the 60-pixel button. With 4 pixels of
    // padding the small button keeps 28, which is enough.
    const QString written = QStringLiteral("padding: 8px 12px; border: 2px solid #FFF; color: #FFFFFF;");
    struct Row
    {
        const char* name;
        const char* screen_res;
        QString style;
        // Whether the button is expected to add to the written style.
        bool gives_way;
    };
    const Row rows[] = {
        { "the theme's padding on the 40-pixel button", "1024", written, true },
        { "the theme's padding on the 60-pixel button", "1920", written, false },
        { "a padding that fits the 40-pixel button", "1024",
            QStringLiteral("padding: 4px 12px; border: 2px solid #FFF; color: #FFFFFF;"), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.set("SCREEN_RES", row.screen_res);
        QWidget home;
        home.setStyleSheet(QStringLiteral("background: #09002E;"));
        auto* layout = new QHBoxLayout(&home);
        QList<BtnLanguage*> buttons;
        for (const auto& [code, name] : { std::pair { "fr", "Français" }, { "en", "English" } }) {
            buttons << new BtnLanguage(QString::fromUtf8(name), QString::fromLatin1(code), ThemeValue(), "fr");
            layout->addWidget(buttons.back());
            // Styled before its first showing, as the home page's build does.
            buttons.back()->setStyleSheet(row.style);
        }
        // The first pass checks the style set before showing. The second checks the one set again
        // at the end of the first, when the button has already been shown.
        for (const char* showing : { "first showing", "styled again" }) {
            SCOPED_TRACE(showing);
            test::render(home, QSize(400, 80), QStringLiteral("btn_language_styled_") + row.screen_res);
            // Joined into one text so that a failure prints the clipped labels themselves.
            EXPECT_EQ(test::clipped_texts(home).join(QLatin1Char('\n')).toStdString(), std::string());
            for (const BtnLanguage* button : buttons) {
                // The written style stays whole at the front, and what the button adds comes
                // behind it, where it wins over the earlier padding.
                EXPECT_TRUE(button->styleSheet().startsWith(row.style)) << button->styleSheet().toStdString();
                EXPECT_EQ(button->styleSheet() != row.style, row.gives_way) << button->styleSheet().toStdString();
            }
            for (BtnLanguage* button : buttons) {
                // setStyleSheet replaces the whole sheet, including what the button had added, so
                // it has to make room again.
                button->setStyleSheet(row.style);
            }
        }
    }
}

} // namespace
} // namespace kelta
