/*
 * Builds a header widget from a title, a theme, an asset set name and a navigation callback, then
 * checks its style texts, layout, sizes, clicks and painted result. The fixture holds the inputs
 * and the list of page names the header asks for, so a test changes the theme or the environment
 * first, builds the header next and reads its public widgets last. That order matters because
 * SCREEN_RES and the theme are read during construction, and bad values show up as exceptions from
 * the constructor. Sizes come in two sets, switched by SCREEN_RES as a number.
 */
#include "ui/shared_components/header.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/shared_components/help_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

using test::at;
using test::remove_at;
using test::set_at;

// Page names handed to navigate_to, in order.
struct Navigation
{
    // Tests compare the whole list, so a click that navigated twice, or in another order, would
    // fail them too.
    QStringList targets;
    // The callback keeps a pointer to this object, so the Navigation must stay in place and
    // outlive every header that holds it. In the fixture it does: headers are locals of a test
    // body and go before the fixture's members.
    NavigateFunc func()
    {
        return [this](const QString& name) { targets << name; };
    }
};

// GoogleTest builds a new fixture for each test, and for each parameter of a parameterised one, so
// theme edits and recorded names never carry over to the next.
class HeaderTest : public ::testing::Test
{
protected:
    // Uses the theme as it stands at the moment of the call, so edits have to come before it. The
    // header gets no parent, which leaves the returned pointer as its only owner.
    std::unique_ptr<Header> make(const QString& assets = QStringLiteral("default"))
    {
        return std::make_unique<Header>(QStringLiteral("Titre"), theme, assets, navigation.func(), nullptr);
    }

    // The frames of the header's top row, left to right, and the line under it.
    static QFrame* top_frame(Header& header) { return qobject_cast<QFrame*>(header.layout()->itemAt(0)->widget()); }
    // With the help button on, index 0 is the logo container, 1 the title, 2 the spacer and 3 the
    // frame around the help button. QLayout::itemAt gives null past the end, so callers must stay
    // inside the row's count.
    static QLayoutItem* top_item(Header& header, int index) { return top_frame(header)->layout()->itemAt(index); }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
    ThemeValue theme = test::default_theme();
    Navigation navigation;
};

TEST_F(HeaderTest, StyleTextsAreTheThemeValuesInTheirFixedTexts)
{
    env.set("SCREEN_RES", "1024");
    const auto header = make();

    EXPECT_EQ(header->objectName(), QStringLiteral("HeaderWidget"));
    // The match is exact, down to the line break and the twelve spaces before "color". The
    // "default" in the picture's path is the asset name that make() passes.
    EXPECT_EQ(header->styleSheet(),
        QStringLiteral("background: url('ui/assets/img/default/header_bg.png') no-repeat center;\n"
                       "            color: #FFFFFF"));
    EXPECT_EQ(header->logoButtonContainer->styleSheet(), QStringLiteral("background:none"));
    EXPECT_EQ(header->logoButton->styleSheet(), QStringLiteral("border:none; background:none"));
    EXPECT_EQ(header->titleLabel->styleSheet(), QStringLiteral("color: #FFFFFF; background: none;"));
    auto* help_container = qobject_cast<QFrame*>(top_item(*header, 3)->widget());
    ASSERT_NE(help_container, nullptr);
    EXPECT_EQ(help_container->styleSheet(), QStringLiteral("background:none"));
    // An ASSERT rather than an EXPECT, because the next check dereferences the pointer, and it is
    // null when the theme switches the help button off.
    ASSERT_NE(header->btnHelp, nullptr);
    EXPECT_EQ(header->btnHelp->styleSheet(),
        QStringLiteral("padding: 8px 12px;  border: 2px solid #FFF;  background: none;  border-radius: none;  "
                       "color: #FFFFFF; "));
}

TEST_F(HeaderTest, TopRowHoldsLogoTitleStretchAndHelpInThatOrder)
{
    env.set("SCREEN_RES", "1024");
    const auto header = make();

    auto* main_layout = qobject_cast<QVBoxLayout*>(header->layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    // Only the top row is there, since the default theme leaves the bottom line off; with the line
    // on the count is 2.
    EXPECT_EQ(main_layout->count(), 1);

    auto* top_layout = qobject_cast<QHBoxLayout*>(top_frame(*header)->layout());
    ASSERT_NE(top_layout, nullptr);
    EXPECT_EQ(top_layout->contentsMargins(), QMargins(24, 0, 24, 0));
    EXPECT_EQ(top_layout->spacing(), 0);
    ASSERT_EQ(top_layout->count(), 4);
    EXPECT_EQ(top_layout->itemAt(0)->widget(), header->logoButtonContainer);
    EXPECT_EQ(top_layout->itemAt(1)->widget(), header->titleLabel);
    // The title is the item with a stretch factor and the spacer has 0, so spare width goes to the
    // title and the spacer does not compete for it.
    EXPECT_EQ(top_layout->stretch(1), 2);
    EXPECT_NE(top_layout->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(top_layout->stretch(2), 0);
    EXPECT_EQ(top_layout->itemAt(3)->widget()->layout()->itemAt(0)->widget(), header->btnHelp);

    EXPECT_EQ(header->titleLabel->text(), QStringLiteral("Titre"));
    EXPECT_EQ(header->titleLabel->alignment(), Qt::AlignCenter);
    EXPECT_FALSE(header->titleLabel->wordWrap());
    // QFont::family() returns the family that was asked for, not the one the system found, so this
    // holds on machines without the font.
    EXPECT_EQ(header->titleLabel->font().family(), QStringLiteral("Urbanist"));
    EXPECT_EQ(header->titleLabel->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(header->logoButton->isFlat());
    EXPECT_TRUE(header->logoButton->text().isEmpty());
    EXPECT_EQ(header->logoButton->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(test::has_picture(header->logoButton->icon()));
}

// The help button's tests have a struct of the same name with other members. Both sit in unnamed
// namespaces, which keeps the two types apart at link time.
struct SizeCase
{
    const char* name;
    // No value means that the variable is removed from the environment, which the test handles in
    // a branch of its own.
    std::optional<const char*> screen_res;
    // Expected as both minimum and maximum, which makes the header's height fixed.
    int height;
    int logo_button_width;
    QSize icon;
    int title_size;
};

// Cases print by name, not as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderSizeTest : public HeaderTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(HeaderSizeTest, SizesFollowScreenResReadAsANumber)
{
    const SizeCase& c = GetParam();
    if (c.screen_res) {
        env.set("SCREEN_RES", *c.screen_res);
    } else {
        // The help button cannot be built without SCREEN_RES; the header alone can.
        env.unset("SCREEN_RES");
        // The order counts. The throw is checked while the default theme still has the help button
        // on; once set_at has switched it off, the same call succeeds and the sizes below can be
        // read.
        EXPECT_THROW(make(), EnvironmentError);
        set_at(theme, QStringLiteral("global.help_button.active"), ThemeValue(false));
    }
    const auto header = make();

    EXPECT_EQ(header->minimumHeight(), c.height);
    EXPECT_EQ(header->maximumHeight(), c.height);
    EXPECT_EQ(header->logoButton->minimumWidth(), c.logo_button_width);
    EXPECT_EQ(header->logoButton->maximumWidth(), c.logo_button_width);
    EXPECT_EQ(header->logoButton->iconSize(), c.icon);
    EXPECT_EQ(header->titleLabel->font().pointSize(), c.title_size);
}

// The switch lies just above 1280: "1280" still gives height 125 and title size 30, while "1281"
// gives 150 and 42. An unset variable falls back to the small set, and blanks around the number
// are ignored. Compared as text, "800" would land above "1280" and pick the large set, so that
// case guards the conversion to a number.
INSTANTIATE_TEST_SUITE_P(Screens, HeaderSizeTest,
    ::testing::Values(SizeCase { "unset", std::nullopt, 125, 184, QSize(184, 49), 30 },
        SizeCase { "s1024", "1024", 125, 184, QSize(184, 49), 30 },
        SizeCase { "s1280", "1280", 125, 184, QSize(184, 49), 30 },
        // A number, not a text: 1281 is above 1280, and "800" is not.
        SizeCase { "s1281", "1281", 150, 200, QSize(200, 200), 42 },
        SizeCase { "s800", "800", 125, 184, QSize(184, 49), 30 },
        SizeCase { "s1920", "1920", 150, 200, QSize(200, 200), 42 },
        SizeCase { "blanks", " 1920 ", 150, 200, QSize(200, 200), 42 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderTest, ScreenResThatIsNoWholeNumberFailsTheConstruction)
{
    // Text after the digits is not cut off: "1920px" is refused as a whole instead of being read
    // as 1920.
    for (const char* value : { "", "1920px", "large" }) {
        env.set("SCREEN_RES", value);
        EXPECT_THROW(make(), ValueError) << value;
    }
}

TEST_F(HeaderTest, BothSizesOfAPairAreReadOnEveryScreen)
{
    env.set("SCREEN_RES", "1024");
    // At 1024 the header shows the small sizes, yet each of these large-screen keys must still
    // exist. A theme with a gap therefore fails on every screen, not just on the large ones.
    for (const QString& path : { QStringLiteral("settings.fonts.title-size-screen-1920"),
             QStringLiteral("global.header.height-screen-1920"), QStringLiteral("global.header.logo-width-screen-1920"),
             QStringLiteral("global.header.logo-height-screen-1920") }) {
        // The copy puts the key back after each round, so exactly one key is missing at a time and
        // the error can only name that one.
        ThemeValue saved = theme;
        remove_at(theme, path);
        SCOPED_TRACE(path.toStdString());
        // The expected message is the last part of the path in single quotes:
        // "global.header.height-screen-1920" gives 'height-screen-1920'.
        test::expect_error<KeyError>(
            [&] { make(); }, QLatin1Char('\'') + path.section(QLatin1Char('.'), -1) + QLatin1Char('\''));
        theme = saved;
    }
}

TEST_F(HeaderTest, TitleSizeWrittenAsTextGivesTheSameTitle)
{
    env.set("SCREEN_RES", "1024");
    // Digits written as text are converted, so "30" gives the same point size as the default
    // theme's own value.
    set_at(theme, QStringLiteral("settings.fonts.title-size"), ThemeValue(QStringLiteral("30")));
    EXPECT_EQ(make()->titleLabel->font().pointSize(), 30);

    // A unit is not stripped: "30px" makes the constructor throw.
    set_at(theme, QStringLiteral("settings.fonts.title-size"), ThemeValue(QStringLiteral("30px")));
    EXPECT_THROW(make(), ValueError);
}

TEST_F(HeaderTest, HelpButtonSwitchedOffLeavesNoButtonAndReadsNoContainerKey)
{
    env.set("SCREEN_RES", "1024");
    set_at(theme, QStringLiteral("global.help_button.active"), ThemeValue(false));
    // With the key gone, a constructor that still read it would fail, so building at all proves
    // that the container's style is skipped along with the button.
    remove_at(theme, QStringLiteral("global.header.container-help-button"));
    const auto header = make();

    EXPECT_EQ(header->btnHelp, nullptr);
    // Logo, title and spacer remain; the frame around the help button is left out too, not just
    // emptied.
    EXPECT_EQ(top_frame(*header)->layout()->count(), 3);
    // Pages may call this without knowing whether the button exists. With btnHelp null it must
    // neither crash nor create a button, which the next check looks for.
    header->update_help_button_text(QStringLiteral("x"));
    EXPECT_TRUE(header->findChildren<HelpButton*>().isEmpty());
}

TEST_F(HeaderTest, HelpTextIsSetThroughTheHeader)
{
    env.set("SCREEN_RES", "1024");
    const auto header = make();
    EXPECT_EQ(header->btnHelp->text(), QStringLiteral("AIDE"));
    header->update_help_button_text(QStringLiteral("HELP"));
    EXPECT_EQ(header->btnHelp->text(), QStringLiteral("HELP"));
}

TEST_F(HeaderTest, BottomLineSitsUnderTheTopRowInsideTheSameHeight)
{
    env.set("SCREEN_RES", "1024");
    // Switched off (the default theme): its background is not read.
    remove_at(theme, QStringLiteral("global.header.bottom-border.background"));
    EXPECT_EQ(make()->layout()->count(), 1);

    // Starts again from a full theme, because the background key was removed above and is needed
    // once the line is switched on.
    theme = test::default_theme();
    set_at(theme, QStringLiteral("global.header.bottom-border.active"), ThemeValue(true));
    // Not the default theme's line, whose gradient lacks its last colour: Qt 6.4's style parser reads past such a
    // stop, and no theme switches that line on.
    const QString gradient
        = QStringLiteral("qlineargradient(x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #09002E, stop:1 #5B2C80)");
    set_at(theme, QStringLiteral("global.header.bottom-border.background"), ThemeValue(gradient));
    const auto header = make();
    ASSERT_EQ(header->layout()->count(), 2);
    auto* line = qobject_cast<QFrame*>(header->layout()->itemAt(1)->widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->minimumHeight(), 5);
    EXPECT_EQ(line->maximumHeight(), 5);
    // The theme's text goes into the rule unchanged, so a gradient works as well as a plain
    // colour.
    EXPECT_EQ(line->styleSheet(), QStringLiteral("background: ") + gradient);

    // Row heights are only worked out when the layout runs, so the header is sized and shown
    // before the check, which then waits for the geometry to settle.
    header->resize(1024, header->maximumHeight());
    header->show();
    // The line takes its 5 pixels out of the fixed 125, leaving 120 for the row; the header itself
    // does not grow.
    EXPECT_EVENTUALLY_EQ(top_frame(*header)->height(), 125 - 5);
}

TEST_F(HeaderTest, LogoLeadsHomeBeforeASlotThePageAdds)
{
    env.set("SCREEN_RES", "1024");
    const auto header = make();
    // Qt runs slots in the order they were connected. The header connects its own slot while it is
    // being built, so one added afterwards runs second, when "Home" is already in the list.
    QObject::connect(
        header->logoButton, &QPushButton::clicked, [this] { navigation.targets << QStringLiteral("page slot"); });

    QTest::mouseClick(header->logoButton, Qt::LeftButton);

    EXPECT_EQ(navigation.targets, QStringList({ QStringLiteral("Home"), QStringLiteral("page slot") }));
}

TEST_F(HeaderTest, HelpButtonLeadsToHelp)
{
    env.set("SCREEN_RES", "1024");
    const auto header = make();
    QTest::mouseClick(header->btnHelp, Qt::LeftButton);
    EXPECT_EQ(navigation.targets, QStringList { QStringLiteral("Help") });
}

TEST_F(HeaderTest, EditionWithoutLogoGetsAnEmptyFlatButtonOfItsWidth)
{
    env.set("SCREEN_RES", "1024");
    // A missing logo picture is no error: the button keeps its width of 184, stays empty and still
    // leads home, so the row's layout does not shift.
    const auto header = make(QStringLiteral("no_such_edition"));
    EXPECT_FALSE(test::has_picture(header->logoButton->icon()));
    EXPECT_EQ(header->logoButton->maximumWidth(), 184);
    QTest::mouseClick(header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigation.targets, QStringList { QStringLiteral("Home") });
}

TEST_F(HeaderTest, RendersOnEveryScreen)
{
    for (const test::ScreenClass& screen : test::screen_classes()) {
        env.set("SCREEN_RES", screen.screen_res);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the header to the page's layout makes the page its parent, so the page deletes it
        // at the end of each round.
        auto* header = new Header(
            QStringLiteral("Retrait de votre objet"), theme, QStringLiteral("default"), navigation.func(), nullptr);
        header->update_help_button_text(QStringLiteral("AIDE"));
        layout->addWidget(header);
        // Takes up the rest of the page's height and so keeps the header at the very top, where
        // the pixel at y = 4 is sampled.
        layout->addStretch(1);
        const QImage image = test::render(page, screen.size, QStringLiteral("header_") + screen.screen_res);

        // The header's band is painted from its picture: its middle is the theme's dark blue, not blank.
        const QColor band = image.pixelColor(screen.size.width() / 2, 4);
        // Lightness runs from 0 to 255 and a white page would give 255, so anything under 80 means
        // that the dark picture was really painted.
        EXPECT_LT(band.lightness(), 80) << screen.screen_res;
        EXPECT_GT(header->titleLabel->width(), header->logoButton->width()) << screen.screen_res;
        EXPECT_LE(header->btnHelp->geometry().right(), screen.size.width()) << screen.screen_res;
    }
}

} // namespace
} // namespace kelta
