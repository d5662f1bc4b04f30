// The four code pages offscreen, without the database: construction and its failures, the widget tree by screen
// class, the exact style sheets, the validate button's gating, texts and titles, the failure and reset handlers,
// badge answers, the development badge button, and a picture of each page at the three screen classes.

#include "src/errors/base_errors.h"
#include "src/services/electronic_components/rfid/rfid_qtservice.h"
#include "tests/support/env_scope.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/code_manager.h"
#include "ui/page_registry.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/personal_code_validation.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelta
{
namespace
{

using test::EnvScope;

// The code input's text-line style of the default theme, each declaration after twelve blanks.
QString twelve(const QStringList& declarations)
{
    // Starts with a line break, puts each declaration on its own line and closes with eight
    // blanks, so twelve({ "padding:12px;" }) gives a break, twelve blanks, the declaration, a
    // break and eight blanks. The tests compare whole strings, so one blank more or less makes
    // them fail.
    QString text = QStringLiteral("\n");
    for (const QString& d : declarations) {
        text += QStringLiteral("            ") + d + QLatin1Char('\n');
    }
    return text + QStringLiteral("        ");
}

// The same layout with four blanks before each declaration. Unlike twelve, it ends right after the
// last line break, with no closing indent. The personal code page's style sheets are compared with
// this form.
QString four(const QStringList& declarations)
{
    QString text = QStringLiteral("\n");
    for (const QString& d : declarations) {
        text += QStringLiteral("    ") + d + QLatin1Char('\n');
    }
    return text;
}

// Shared ground for the page tests. The pages get pointers to the fixture's state and manager, and
// callbacks that capture the fixture, so a page must not outlive the test that builds it. Pages
// held in local variables of a test body meet this, since they go before the fixture does.
class CodePagesLook : public ::testing::Test
{
public:
    // Runs after the members are constructed and before each test body. It sets the default theme
    // and a complete environment, so a test changes just the settings it is about, and does so
    // before the step that reads them.
    void SetUp() override
    {
        test::default_theme();
        env.set("COMPANY", "default");
        env.set("MIN_CODE_LENGTH", "4");
        // "prod" without a worker address: the two-part page's digest fetch answers at once.
        env.set("ENV", "prod");
        env.unset("STOVANE_WORKER_URL");
        // The header's help button cannot be built without it.
        env.set("SCREEN_RES", "1024");
        // Values left over from the shell that runs the tests would change the outcome: RFID and
        // QRCODE alter the titles, and a set RFID_DEV_UID would replace the badge number
        // "rfid-001" that one test expects.
        for (const char* name : { "RFID", "QRCODE", "DEFAULT_ACTION", "RFID_DEV_UID" }) {
            env.unset(name);
        }
    }

    // The two callbacks only record and answer, so no real navigation happens. Both read the
    // fixture when they are called, not when the page is built.
    PageArgs args(const QString& theme_name)
    {
        PageArgs a;
        a.theme = &theme();
        a.theme_name = theme_name;
        a.assets_name = QStringLiteral("default");
        // Adds to the list in call order, which lets tests check both where a page went and how
        // often. Tests with several steps clear the list in between.
        a.navigate_to = [this](const QString& name) { navigations << name; };
        a.app_state = &state;
        // Records the question before answering it. The answer is a copy of next_pages as it
        // stands at the time of the call, so a test can empty that list after building a page and
        // change the next answer.
        a.get_next_pages_func = [this](const QString& page, const NavigationContext& context) {
            asked.push_back({ page, context });
            return next_pages;
        };
        return a;
    }

    // Both steps of the page contract, under `name` (the class's own name by default).
    template <typename T>
    std::unique_ptr<T> make(const QString& theme_name = QStringLiteral("default"), const QString& name = QString(),
        CodeManager* code_manager = nullptr)
    {
        // A local value, so giving it another page_name below affects this one construction and no
        // later call.
        PageClass cls = page_class<T>();
        if (!name.isEmpty()) {
            cls.page_name = name;
        }
        // Without a manager from the caller, the page gets the fixture's own. An exception thrown
        // by construct passes straight through to the caller, which is what the EXPECT_THROW tests
        // rely on.
        std::unique_ptr<Page> page = cls.construct(args(theme_name), { code_manager ? code_manager : &manager });
        // The cast is unchecked. It holds because cls was made for T, and release hands the
        // ownership over, so exactly one pointer deletes the page.
        return std::unique_ptr<T>(static_cast<T*>(page.release()));
    }

    EnvScope env;
    test::ProgramDirScope program_dir;
    AppState state { QStringLiteral("en"), QStringLiteral("checkout") };
    // Built with no services behind it. The second argument is where the registry name test passes
    // its badge reader.
    CodeManager manager { nullptr, nullptr };
    QStringList navigations;
    // One entry for each question about the next pages: the name the page gave for itself and the
    // context it sent along.
    std::vector<std::pair<QString, NavigationContext>> asked;
    // What the journey answers by default. With an empty list a page is expected to stay where it
    // is.
    QStringList next_pages { QStringLiteral("Lockers") };
};

// One page kind, seen through what the tests need of it.
struct PageKind
{
    // Shown in the failure trace, compared by the tests that treat the second-part page apart, and
    // used in lower case for the picture names.
    const char* name;
    const char* theme;
    // Builds a new page at every call from the environment and state of that moment, so a test can
    // change a setting and call it again for the same kind.
    std::function<std::unique_ptr<CodePage>(CodePagesLook&)> make;
    // The field the keyboard types into.
    std::function<QLineEdit*(CodePage&)> field;
};

// Lets the four classes share one return type: the pointer to T converts to a pointer to CodePage
// and takes the ownership with it.
template <typename T> std::unique_ptr<CodePage> made(CodePagesLook& t, const char* theme_name)
{
    return t.template make<T>(QString::fromLatin1(theme_name));
}

} // namespace

// The four page kinds; the personal code page with a theme that has its section.
class CodePagesLookKinds : public CodePagesLook
{
public:
    // The table that lets one test body run over all four classes. The second-part page differs in
    // its field: its typed text goes into code_input_part_2, not code_input.
    std::vector<PageKind> kinds()
    {
        return {
            { "Code_basic_validation", "default",
                [](CodePagesLook& t) { return made<Code_basic_validation>(t, "default"); },
                [](CodePage& p) { return static_cast<Code_basic_validation&>(p).code_input; } },
            { "Personal_code_validation", "kemberlow",
                [](CodePagesLook& t) { return made<Personal_code_validation>(t, "kemberlow"); },
                [](CodePage& p) { return static_cast<Personal_code_validation&>(p).code_input; } },
            { "Algo_identification", "default",
                [](CodePagesLook& t) { return made<Algo_identification>(t, "default"); },
                [](CodePage& p) { return static_cast<Algo_identification&>(p).code_input; } },
            { "Algo_validation", "default", [](CodePagesLook& t) { return made<Algo_validation>(t, "default"); },
                [](CodePage& p) { return static_cast<Algo_validation&>(p).code_input_part_2; } },
        };
    }
};

// Each bad setting is tried alone. An unset minimum length gives EnvironmentError, while the text
// "four" gives ValueError.
TEST_F(CodePagesLookKinds, AMinimumLengthThatIsNoWholeNumberLeavesEachPageOut)
{
    for (const PageKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        env.unset("MIN_CODE_LENGTH");
        EXPECT_THROW(kind.make(*this), EnvironmentError);
        env.set("MIN_CODE_LENGTH", "four");
        EXPECT_THROW(kind.make(*this), ValueError);
        // Put back before SCREEN_RES is spoiled, so the next ValueError can come from the screen
        // width alone.
        env.set("MIN_CODE_LENGTH", "4");
        env.set("SCREEN_RES", "wide");
        EXPECT_THROW(kind.make(*this), ValueError);
        env.set("SCREEN_RES", "1024");
        // Building with both settings restored shows that the failures above came from the
        // settings. It also leaves a valid SCREEN_RES for the next kind in the loop.
        EXPECT_NO_THROW(kind.make(*this));
    }
}

// Checks that a failed construction leaves no entry behind in the code manager, and that a
// successful one does.
TEST_F(CodePagesLook, PersonalCodePageNeedsItsThemeSectionAndSignsUpOnlyWhenBuilt)
{
    EXPECT_THROW(make<Personal_code_validation>(QStringLiteral("default")), KeyError);
    // Activating a name that nobody signed up leaves the current page null. The same call is
    // repeated after a successful build and then finds the page, so the two results differ through
    // the registration alone.
    manager.activate_page(QStringLiteral("Personal_code_validation"));
    EXPECT_TRUE(manager.current_page().isNull());

    const auto page = make<Personal_code_validation>(QStringLiteral("kemberlow"));
    manager.activate_page(QStringLiteral("Personal_code_validation"));
    EXPECT_EQ(manager.current_page(), QStringLiteral("Personal_code_validation"));
}

TEST_F(CodePagesLook, TwoPartPagesNeedEveryThemeKeyTheyRead)
{
    // A reference into the shared theme, so removing a key here changes what the next page reads.
    // The copy below is needed to undo it.
    ThemeValue& theme_entry = theme()[QStringLiteral("default")];
    const ThemeValue saved = theme_entry;
    for (const char* path : { "code_algo_identification.validate_button.border-radius",
             "code_basic_validation.validation_container.background", "code_algo_validation.back_btn.color",
             "code_basic_validation.validate_button.color" }) {
        SCOPED_TRACE(path);
        test::remove_at(theme_entry, QString::fromLatin1(path));
        // Chooses which page must fail. The first path matches by its beginning and the second by
        // its ending, so both go to Algo_identification. A path such as
        // "code_basic_validation.validate_button.color" matches neither test and goes to
        // Algo_validation.
        const bool first_part = QString::fromLatin1(path).startsWith(QStringLiteral("code_algo_identification"))
            || QString::fromLatin1(path).endsWith(QStringLiteral("validation_container.background"));
        if (first_part) {
            EXPECT_THROW(make<Algo_identification>(), KeyError);
        } else {
            EXPECT_THROW(make<Algo_validation>(), KeyError);
        }
        // Restores the whole entry before the next path. Otherwise the removed keys would add up,
        // and a later KeyError could come from an earlier removal.
        theme_entry = saved;
    }
}

// Follows the style texts through a page's life: as built, with a long enough code, after a
// failure, and after the next key press.
TEST_F(CodePagesLook, BasicPageStylesAreTheWrittenTexts)
{
    const auto page = make<Code_basic_validation>();
    EXPECT_EQ(page->code_validation_container->styleSheet(), QStringLiteral("background:#FFFFFF;"));
    // The freshly built field has a background declaration. The texts written after a failure and
    // after a key press do not, so the lists below have four entries instead of five.
    EXPECT_EQ(page->code_input->styleSheet(),
        twelve({ "border:3px solid #09002E;", "border-radius: none;", "color:#09002E;", "background: #FFFFFF;",
            "padding:12px;" }));
    // Kept in a variable because the same text must come back at the end, when a deletion makes
    // the code too short again.
    const QString disabled
        = twelve({ "background:lightGrey;", "color:#FFFFFF;", "border:2px solid lightGrey;", "border-radius: none;" });
    EXPECT_EQ(page->validate_button->styleSheet(), disabled);
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->error_label->styleSheet(), QStringLiteral("color:red;"));

    // Four characters, exactly the minimum of 4 from SetUp, so the button is enabled and takes its
    // active colours.
    test::type_on(*page->virtual_keyboard, QStringLiteral("12AB"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(),
        twelve({ "background:#09002E;", "color:#FFFFFF;", "border:3px solid #09002E;", "border-radius: none;" }));

    page->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EQ(page->code_input->styleSheet(),
        twelve({ "border:3px solid red;", "border-radius: none;", "color:#09002E;", "padding:12px;" }));
    // One key press does two things here: it replaces the red border with the normal one, and it
    // shortens the code from four characters to three, which disables the button again.
    test::press_delete(*page->virtual_keyboard);
    EXPECT_EQ(page->code_input->styleSheet(),
        twelve({ "border:3px solid #09002E;", "border-radius: none;", "color:#09002E;", "padding:12px;" }));
    EXPECT_EQ(page->validate_button->styleSheet(), disabled);
}

TEST_F(CodePagesLook, PersonalPageStylesCarryNoCornerRadius)
{
    // The badge button is built in a dev run only. Without this, rfid_button would be null when
    // its style is read below.
    env.set("ENV", "dev");
    const auto page = make<Personal_code_validation>(QStringLiteral("kemberlow"));
    EXPECT_EQ(page->code_validation_container->styleSheet(), QStringLiteral("background:#FFFFFF;"));
    EXPECT_EQ(page->code_input->styleSheet(),
        four({ "border:3px solid #0064EC;", "color:#0064EC;", "background: #FFFFFF;", "padding:12px;" }));
    EXPECT_EQ(page->validate_button->styleSheet(),
        four({ "background:lightGrey;", "color:#FFFFFF;", "border:2px solid lightGrey;" }));
    EXPECT_EQ(page->rfid_button->styleSheet(),
        four({ "background:darkGray;", "color: white;", "border:2px solid lightGrey;" }));

    test::type_on(*page->virtual_keyboard, QStringLiteral("PC42"));
    EXPECT_EQ(page->validate_button->styleSheet(),
        four({ "background:#0064EC;", "color:#FFFFFF;", "border:3px solid #0064EC;" }));
    page->on_code_failure(QStringLiteral("Personal code not found."));
    EXPECT_EQ(page->code_input->styleSheet(), four({ "border:3px solid red;", "color:#0064EC;", "padding:12px;" }));
    // Typing clears the red border just as deleting does on the basic page. The code grows from
    // four characters to five, so the length rule is not what changes the field's style.
    test::type_on(*page->virtual_keyboard, QStringLiteral("4"));
    EXPECT_EQ(page->code_input->styleSheet(), four({ "border:3px solid #0064EC;", "color:#0064EC;", "padding:12px;" }));
}

// These two pages write their style sheets on a single line, without the indents of twelve and
// four, so the texts are compared as plain literals, including blanks after colons where they
// occur.
TEST_F(CodePagesLook, TwoPartPageStylesAreTheWrittenTexts)
{
    const auto first = make<Algo_identification>();
    EXPECT_EQ(first->code_input->styleSheet(),
        QStringLiteral("border: 3px solid #09002E;border-radius: none;color: #09002E;"));
    const QString first_disabled
        = QStringLiteral("background:lightGrey;color:#FFF;border:2px solid lightGrey;border-radius: none;");
    EXPECT_EQ(first->validate_button->styleSheet(), first_disabled);
    // The page keeps its enabled style in a member from the start, while the button still shows
    // the disabled one. The comparison after typing uses this member, whose exact text is fixed
    // here once.
    EXPECT_EQ(first->validate_button_style,
        QStringLiteral("background: #09002E;  color: #FFFFFF;  border: 3px solid #09002E;  border-radius: none; "));
    test::type_on(*first->virtual_keyboard, QStringLiteral("1234"));
    EXPECT_EQ(first->validate_button->styleSheet(), first->validate_button_style);
    // Goes from four characters to three, one below the minimum, and brings back the very text the
    // button was built with.
    test::press_delete(*first->virtual_keyboard);
    EXPECT_EQ(first->validate_button->styleSheet(), first_disabled);

    const auto second = make<Algo_validation>();
    EXPECT_EQ(
        second->code_part_1->styleSheet(), QStringLiteral("color:#09002E;padding:8px;border:none;font-weight:800;"));
    EXPECT_EQ(second->line->styleSheet(), QStringLiteral("background:#09002E;margin:3px;border:none;"));
    EXPECT_EQ(second->code_input_part_2->styleSheet(),
        QStringLiteral("border:3px solid #09002E;color:#09002E;border-radius:none;padding:8px;"));
    EXPECT_EQ(second->back_btn->styleSheet(),
        QStringLiteral("background:#09002E;color:#FFFFFF;margin-left:8px;padding:6px;"));
    // Built with the border last but one; the length rule puts it last.
    EXPECT_EQ(second->validate_button->styleSheet(),
        QStringLiteral("background:lightGrey;color:#FFFFFF;border:2px solid lightGrey;border-radius:none;"));
    test::type_on(*second->virtual_keyboard, QStringLiteral("1234"));
    EXPECT_EQ(second->validate_button->styleSheet(),
        QStringLiteral("background:#09002E;color:#FFFFFF;border:3px solid #09002E;border-radius:none;"));
    // Back to three characters. The disabled text now has the corner radius before the border, the
    // reverse of the text at construction, so the same four declarations are compared in another
    // order.
    test::press_delete(*second->virtual_keyboard);
    EXPECT_EQ(second->validate_button->styleSheet(),
        QStringLiteral("background:lightGrey;color:#FFFFFF;border-radius:none;border:2px solid lightGrey;"));
}

// Walks each page across the limit of 4: no text and "123" keep the button disabled, "123Z"
// enables it, and one deletion disables it again.
TEST_F(CodePagesLookKinds, ValidateButtonFollowsTheLengthOfTheTypedCode)
{
    for (const PageKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The second-part page counts its own half only.
        state.set_code_algo_identification(
            QByteArray(kind.name) == "Algo_validation" ? QStringLiteral("ABCDEFGHIJ") : QString());
        // Built after the first half is set. For the second-part page that half has ten
        // characters; if they were counted, the button would already be enabled with an empty
        // field and the next check would fail.
        const std::unique_ptr<CodePage> page = kind.make(*this);
        page->refresh_ui();
        EXPECT_FALSE(page->validate_button->isEnabled());
        test::type_on(*page->virtual_keyboard, QStringLiteral("123"));
        EXPECT_FALSE(page->validate_button->isEnabled());
        test::type_on(*page->virtual_keyboard, QStringLiteral("Z"));
        EXPECT_TRUE(page->validate_button->isEnabled());
        // Confirms that the keys reached the field of this page kind, so the button's state is
        // tied to the text that is really there.
        EXPECT_EQ(kind.field(*page)->text(), QStringLiteral("123Z"));
        test::press_delete(*page->virtual_keyboard);
        EXPECT_FALSE(page->validate_button->isEnabled());
    }
}

// With a minimum of 0 even an empty code is long enough, but the length rule is applied when the
// text changes, not when the page is built.
TEST_F(CodePagesLookKinds, ZeroMinimumLengthEnablesTheButtonAtTheFirstChangeOnly)
{
    env.set("MIN_CODE_LENGTH", "0");
    for (const PageKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<CodePage> page = kind.make(*this);
        // Still disabled although 0 characters would satisfy a minimum of 0, because nothing has
        // changed the text yet.
        EXPECT_FALSE(page->validate_button->isEnabled());
        test::type_on(*page->virtual_keyboard, QStringLiteral("1"));
        // Empties the field again. The rule has now run on an empty text, 0 reaches the minimum of
        // 0, and the button stays enabled.
        test::press_delete(*page->virtual_keyboard);
        EXPECT_TRUE(page->validate_button->isEnabled());
    }
}

// A value of ENV and whether the badge button is expected with it. A null env means that the
// variable is not set at all.
struct DevCase
{
    const char* env;
    bool button;
};

// The comparison with "dev" is exact: "DEV" in capitals counts as no development run, and neither
// does an unset variable.
TEST_F(CodePagesLook, DevelopmentBadgeButtonExistsOnlyInADevRun)
{
    const std::vector<DevCase> cases { { "dev", true }, { "prod", false }, { "DEV", false }, { nullptr, false } };
    for (const DevCase& c : cases) {
        // The null pointer of the last case must not reach the trace as text, so it is replaced by
        // a word.
        SCOPED_TRACE(c.env ? c.env : "unset");
        if (c.env) {
            env.set("ENV", c.env);
        } else {
            env.unset("ENV");
        }
        const auto basic = make<Code_basic_validation>();
        const auto personal = make<Personal_code_validation>(QStringLiteral("kemberlow"));
        // The two one-field pages share the base class that holds rfid_button, code_input and
        // validate_button, so one loop body checks both.
        for (CodeEntryPage* page :
            { static_cast<CodeEntryPage*>(basic.get()), static_cast<CodeEntryPage*>(personal.get()) }) {
            EXPECT_EQ(page->rfid_button != nullptr, c.button);
            // A second look at the same fact through the widget tree: the button must be absent
            // from the page, not merely missing from the member.
            EXPECT_EQ(test::button_with_text(*page, QStringLiteral("RFID")) != nullptr, c.button);
            // The first item in the layout of the field's parent must itself be a layout, the row
            // with the field. If it is not, layout() or the cast gives null, and the check below
            // ends the test before the row is used.
            auto* row = qobject_cast<QHBoxLayout*>(page->code_input->parentWidget()->layout()->itemAt(0)->layout());
            ASSERT_NE(row, nullptr);
            // Leading gap, then the badge button and its gap, then the field and the button.
            EXPECT_EQ(row->count(), c.button ? 5 : 3);
            EXPECT_EQ(row->indexOf(page->code_input), c.button ? 3 : 1);
            if (c.button) {
                EXPECT_EQ(row->indexOf(page->rfid_button), 1);
                // Positions 0 and 2 of the five items are gaps: 20 wide before the badge button
                // and 40 between it and the field.
                EXPECT_EQ(row->itemAt(0)->spacerItem()->sizeHint().width(), 20);
                EXPECT_EQ(row->itemAt(2)->spacerItem()->sizeHint().width(), 40);
                EXPECT_EQ(page->rfid_button->size(), QSize(200, 70));
            }
        }
    }
}

// A basic page that records the badge reads handed to it instead of looking them up.
class BadgeRecordingPage : public Code_basic_validation
{
public:
    using Code_basic_validation::Code_basic_validation;
    // Counts the call and then builds the page as usual. Leaving out the base call would leave the
    // page without the button that the test clicks.
    void init_ui() override
    {
        ++init_ui_calls;
        Code_basic_validation::init_ui();
    }
    // Does not pass the read on to the base class, so no badge lookup starts and no answer can
    // come back during the test.
    void handle_uid_read(const QVariantMap& uid_dict) override
    {
        reads << uid_dict.value(QStringLiteral("uid")).toString();
    }

    int init_ui_calls = 0;
    QStringList reads;
};

// Clicks the same button twice with a changed setting in between, to show both the fallback and
// the moment at which the setting is read.
TEST_F(CodePagesLook, DevelopmentBadgeButtonReadsTheDevelopmentBadgeSettingThroughTheHook)
{
    env.set("ENV", "dev");
    const auto page = make<BadgeRecordingPage>();
    // A count of 1 shows that the override was reached once. A virtual call from the base
    // constructor would not get to it, and the counter is set to 0 only after that constructor
    // ends, so init_ui has to run on the finished object.
    EXPECT_EQ(page->init_ui_calls, 1);
    QTest::mouseClick(page->rfid_button, Qt::LeftButton);
    // Set after the page is built and after the first click. The second click reports the new
    // number, so the variable is read at each click and not stored.
    env.set("RFID_DEV_UID", "04A1B2C3");
    QTest::mouseClick(page->rfid_button, Qt::LeftButton);
    EXPECT_EQ(page->reads, (QStringList { QStringLiteral("rfid-001"), QStringLiteral("04A1B2C3") }));
}

// Three settings and the title each one-field page must show with them. A null pointer is passed
// on as an empty optional.
struct TitleCase
{
    const char* env;
    const char* rfid;
    const char* qrcode;
    const char* basic_title;
    const char* personal_title;
};

// The rows show that just the value "1" counts as switched on: "true" and "yes" give the plain
// titles. They also show the difference between the pages: in a dev run with RFID at "1" the
// personal page offers scanning while the basic page does not.
TEST_F(CodePagesLook, TitleSaysScanWhenTheKioskReadsCodesByItself)
{
    const std::vector<TitleCase> cases {
        { "prod", "1", "0", "Enter or scan your code", "Enter or scan personal code" },
        { "prod", nullptr, "1", "Enter or scan your code", "Enter or scan personal code" },
        { "prod", "0", "0", "Enter your code", "Enter your personal code" },
        { "dev", "1", nullptr, "Enter your code", "Enter or scan personal code" },
        { nullptr, nullptr, "1", "Enter your code", "Enter or scan personal code" },
        { "prod", "true", "yes", "Enter your code", "Enter your personal code" },
    };
    // Both pages are built once and then refreshed for each row, so the titles must come from
    // settings read again in refresh_ui.
    const auto basic = make<Code_basic_validation>();
    const auto personal = make<Personal_code_validation>(QStringLiteral("kemberlow"));
    for (const TitleCase& c : cases) {
        // The dashes stand in for null pointers, since a std::string must not be made from one.
        SCOPED_TRACE(
            std::string(c.env ? c.env : "-") + " " + (c.rfid ? c.rfid : "-") + " " + (c.qrcode ? c.qrcode : "-"));
        env.set("ENV", c.env ? std::optional<QByteArray>(c.env) : std::nullopt);
        env.set("RFID", c.rfid ? std::optional<QByteArray>(c.rfid) : std::nullopt);
        env.set("QRCODE", c.qrcode ? std::optional<QByteArray>(c.qrcode) : std::nullopt);
        basic->refresh_ui();
        personal->refresh_ui();
        EXPECT_EQ(basic->header->titleLabel->text(), QString::fromUtf8(c.basic_title));
        EXPECT_EQ(personal->header->titleLabel->text(), QString::fromUtf8(c.personal_title));
    }
}

// One page goes through three language values. The French texts come with "fr", whereas the key
// grid is checked with "FR", and the keyboard stores the value as it was given.
TEST_F(CodePagesLookKinds, EveryShowingTakesTheCurrentLanguage)
{
    for (const PageKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The state is shared by all kinds and the previous one left it at "FR", so each kind has
        // to start from English again.
        state.set_language(QStringLiteral("en"));
        const std::unique_ptr<CodePage> page = kind.make(*this);
        page->refresh_ui();
        EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
        state.set_language(QStringLiteral("fr"));
        page->refresh_ui();
        EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
        EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("fr"));
        // The four pages do not share one label for this button. Either French word is accepted,
        // and the test does not fix which page uses which.
        EXPECT_TRUE(page->validate_button->text() == QStringLiteral("Valider")
            || page->validate_button->text() == QStringLiteral("Suivant"));
        // The keys are laid out again for the language: exactly "FR" is the AZERTY grid.
        state.set_language(QStringLiteral("FR"));
        page->refresh_ui();
        // Lets pending deferred deletions happen first, so the keys looked at next are those left
        // after the new layout.
        test::run_deferred_deletes();
        // The letter row at index 1 starts with A on an AZERTY grid, where a QWERTY grid has Q.
        EXPECT_EQ(page->virtual_keyboard->keys().at(1).first(), QStringLiteral("A"));
    }
}

// Both pages are built in English and refreshed in French, so a text still in English afterwards
// is one that refresh_ui does not write.
TEST_F(CodePagesLook, TwoPartTitlesFollowTheirWrittenRefresh)
{
    const auto first = make<Algo_identification>();
    const auto second = make<Algo_validation>();
    state.set_language(QStringLiteral("fr"));
    first->refresh_ui();
    second->refresh_ui();
    // The first-part page keeps the title it was built with; the second sets it on every showing.
    EXPECT_EQ(first->header->titleLabel->text(), QStringLiteral("Enter your code"));
    EXPECT_EQ(first->instruction->text(), QStringLiteral("Saisissez la première partie de votre code"));
    EXPECT_EQ(second->header->titleLabel->text(), QStringLiteral("Saisissez votre code"));
    EXPECT_EQ(second->back_btn->text(), QStringLiteral("Retour"));
}

// One row of expected sizes for a screen width. The fields starting with back, part, validate and
// error are read from the second-part page, those starting with first from the first-part page,
// and the rest from both.
struct ScreenCase
{
    const char* screen_res;
    int max_height;
    // True when the header's minimum and maximum height are both 80, which pins it to that height.
    // In the larger classes at least one of the two differs.
    bool header_fixed;
    QMargins keyboard;
    int back_font;
    int back_height;
    QSize part_1;
    int part_1_font;
    QSize part_2;
    QSize validate;
    int error_font;
    int first_spacing;
    int first_box;
};

// Each class is tried with two widths to mark its limits: 1024 is still small, 1100 is middle,
// 1280 is the last middle width tried and 1281 is already large. Many large values are one and a
// half times the middle ones, such as 180 by 70 becoming 270 by 105.
TEST_F(CodePagesLook, TwoPartPagesSizeByThreeScreenClasses)
{
    const QMargins small(16, 4, 16, 0);
    const QMargins middle(32, 8, 32, 0);
    const QMargins large(64, 24, 64, 0);
    const std::vector<ScreenCase> cases {
        { "800", 600, true, small, 12, 30, { 120, 50 }, 20, { 180, 50 }, { 140, 50 }, 12, 5, 107 },
        { "1024", 600, true, small, 12, 30, { 120, 50 }, 20, { 180, 50 }, { 140, 50 }, 12, 5, 107 },
        { "1100", 800, false, middle, 14, 40, { 180, 70 }, 32, { 250, 70 }, { 200, 70 }, 12, 8, 120 },
        { "1280", 800, false, middle, 14, 40, { 180, 70 }, 32, { 250, 70 }, { 200, 70 }, 12, 8, 120 },
        { "1281", 1000, false, large, 21, 60, { 270, 105 }, 48, { 375, 105 }, { 300, 105 }, 18, 12, 140 },
        { "1920", 1000, false, large, 21, 60, { 270, 105 }, 48, { 375, 105 }, { 300, 105 }, 18, 12, 140 },
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.screen_res);
        env.set("SCREEN_RES", c.screen_res);
        // Built again for each width, after SCREEN_RES is set. No refresh follows, so the sizes
        // checked are those given at construction.
        const auto first = make<Algo_identification>();
        const auto second = make<Algo_validation>();
        for (CodePage* page : { static_cast<CodePage*>(first.get()), static_cast<CodePage*>(second.get()) }) {
            EXPECT_EQ(page->maximumHeight(), c.max_height);
            EXPECT_EQ(page->header->minimumHeight() == 80 && page->header->maximumHeight() == 80, c.header_fixed);
            EXPECT_EQ(page->keyboard_layout->contentsMargins(), c.keyboard);
        }
        EXPECT_EQ(second->back_btn->font().pointSize(), c.back_font);
        EXPECT_EQ(second->back_btn->maximumHeight(), c.back_height);
        EXPECT_EQ(second->code_part_1->maximumSize(), c.part_1);
        EXPECT_EQ(second->code_part_1->font().pointSize(), c.part_1_font);
        EXPECT_EQ(second->code_input_part_2->maximumSize(), c.part_2);
        EXPECT_EQ(second->validate_button->maximumSize(), c.validate);
        EXPECT_EQ(second->error_label->font().pointSize(), c.error_font);
        EXPECT_EQ(first->header->parentWidget()->layout()->spacing(), c.first_spacing);
        EXPECT_EQ(first->error_label->parentWidget()->maximumHeight(), c.first_box);
        // This height and the two widths below do not depend on the screen class. The same numbers
        // are expected in all six rows.
        EXPECT_EQ(first->code_input->maximumHeight(), 60);
        EXPECT_EQ(first->validate_button->minimumWidth(), 250);
        EXPECT_EQ(first->input_container->maximumWidth(), 900);
    }
}

// These pages have one step, between 1280 and the larger width. The expected large values are one
// and a half times the others: 300 by 70 becomes 450 by 105, font size 28 becomes 42, and spacing
// 50 becomes 75.
TEST_F(CodePagesLook, OneFieldPagesTakeTheLargeSizesAbove1280Only)
{
    // Needed because the loop reads rfid_button, which is null outside a dev run.
    env.set("ENV", "dev");
    for (const char* screen : { "1280", "1920" }) {
        SCOPED_TRACE(screen);
        env.set("SCREEN_RES", screen);
        // The QByteArray makes this a comparison of the text. Two bare character pointers would be
        // compared by address.
        const bool large = QByteArray(screen) == "1920";
        const auto basic = make<Code_basic_validation>();
        const auto personal = make<Personal_code_validation>(QStringLiteral("kemberlow"));
        for (CodeEntryPage* page :
            { static_cast<CodeEntryPage*>(basic.get()), static_cast<CodeEntryPage*>(personal.get()) }) {
            EXPECT_EQ(page->code_input->maximumSize(), large ? QSize(450, 105) : QSize(300, 70));
            EXPECT_EQ(page->code_input->font().pointSize(), large ? 42 : 28);
            EXPECT_EQ(page->validate_button->maximumWidth(), large ? 450 : 300);
            EXPECT_EQ(page->validate_button->font().pointSize(), large ? 36 : 24);
            EXPECT_EQ(page->rfid_button->maximumSize(), large ? QSize(300, 105) : QSize(200, 70));
            EXPECT_EQ(page->layout()->spacing(), large ? 75 : 50);
            EXPECT_EQ(page->error_label->parentWidget()->maximumHeight(), large ? 240 : 160);
        }
    }
}

// The message holds a tag and an entity. Shown as rich text, the tag would turn into bold type and
// the entity into a single sign; as plain text both must stay visible exactly as sent.
TEST_F(CodePagesLookKinds, FailureTextsAreShownAsPlainText)
{
    for (const PageKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<CodePage> page = kind.make(*this);
        page->on_uid_failure(QStringLiteral("A404: <b>Badge</b> &amp; inconnu"));
        EXPECT_EQ(page->error_label->textFormat(), Qt::PlainText);
        // For the second-part page just the text format is checked here. Its texts are covered
        // through on_code_failure in a test of their own.
        if (QByteArray(kind.name) != "Algo_validation") {
            EXPECT_EQ(page->error_label->text(), QStringLiteral("A404: <b>Badge</b> &amp; inconnu"));
        }
    }
}

// An ordinary failure shows its text, keeps the typed code and starts the reset, without leaving
// the page.
TEST_F(CodePagesLook, BasicPageOutcomesStartTheTenSecondReset)
{
    const auto page = make<Code_basic_validation>();
    test::type_on(*page->virtual_keyboard, QStringLiteral("99ZZ"));
    page->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error.isActive());
    EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 10000);
    EXPECT_EQ(page->error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EQ(page->code_input->text(), QStringLiteral("99ZZ"));
    EXPECT_TRUE(navigations.isEmpty());

    // This particular text also sends the user to the lock screen. The basic page still shows it
    // as the error, unlike the personal page and the first-part page.
    page->on_code_failure(QStringLiteral("BLOCKED"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("BLOCKED"));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Screen_lock") });
}

// The blocked answer leads to the lock screen with nothing written in the error line. The reset
// timer starts all the same, with 5 seconds instead of the basic page's 10.
TEST_F(CodePagesLook, PersonalPageBlockedLeavesTheLineAsItWas)
{
    const auto page = make<Personal_code_validation>(QStringLiteral("kemberlow"));
    page->on_code_failure(QStringLiteral("BLOCKED"));
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Screen_lock") });
    EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 5000);
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error.isActive());
}

struct FirstPartFailure
{
    const char* given;
    const char* shown;
};

// The replacement needs the exact text "ERROR". Lower case "error" and the coded messages come
// through unchanged, and all four cases give the same red field and the same 5 second timer.
TEST_F(CodePagesLook, FirstPartPageReplacesOnlyTheInternalErrorText)
{
    const std::vector<FirstPartFailure> cases {
        { "ERROR", "Une erreur interne s'est produite. Veuillez contacter le support technique." },
        { "A601", "A601" },
        { "A404: CODE NOT FOUND.", "A404: CODE NOT FOUND." },
        { "error", "error" },
    };
    const auto page = make<Algo_identification>();
    for (const FirstPartFailure& c : cases) {
        SCOPED_TRACE(c.given);
        page->on_code_failure(QString::fromUtf8(c.given));
        EXPECT_EQ(page->error_label->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid red;color:#000;padding:12px;"));
        EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 5000);
    }
    // The label still holds the text of the last case. It has to be emptied first, or the next
    // check could not tell whether the blocked answer wrote something.
    page->error_label->clear();
    page->on_code_failure(QStringLiteral("BLOCKED"));
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Screen_lock") });

    // A badge failure takes another path than a code failure: the text is shown as given, but the
    // field gets a 5 pixel border with rounded corners instead of the 3 pixel one.
    page->on_uid_failure(QStringLiteral("A405: Badge inconnu"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("A405: Badge inconnu"));
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border: 5px solid red; border-radius:30px;"));
    // Still the one move to the lock screen from before, so the badge failure has not navigated.
    EXPECT_EQ(navigations.size(), 1);
}

// Unlike the first-part page, this one shows "ERROR" without replacing it and writes "BLOCKED"
// into the line before the lock screen is checked.
TEST_F(CodePagesLook, SecondPartPageShowsEveryTextAndLocksOnBlocked)
{
    const auto page = make<Algo_validation>();
    page->on_code_failure(QStringLiteral("ERROR"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("ERROR"));
    EXPECT_TRUE(navigations.isEmpty());
    page->on_code_failure(QStringLiteral("BLOCKED"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("BLOCKED"));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Screen_lock") });
    EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 5000);
}

// Uses the Quick variants, whose timer runs at 100 milliseconds, to see the real timeout instead
// of calling the reset directly. What gets cleared differs from page to page.
TEST_F(CodePagesLook, ResetTimersClearWhatEachPageWrites)
{
    const auto basic = make<test::Quick<Code_basic_validation>>();
    test::type_on(*basic->virtual_keyboard, QStringLiteral("99ZZ"));
    basic->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EQ(basic->timer_to_reset_input_and_label_error.interval(), 100);
    EXPECT_EVENTUALLY(!basic->timer_to_reset_input_and_label_error.isActive());
    EXPECT_EQ(basic->error_label->text(), QString());
    // The basic page's reset empties the error line but leaves the typed code for correction.
    EXPECT_EQ(basic->code_input->text(), QStringLiteral("99ZZ"));

    const auto personal = make<test::Quick<Personal_code_validation>>(QStringLiteral("kemberlow"));
    test::type_on(*personal->virtual_keyboard, QStringLiteral("PC42"));
    personal->on_code_failure(QStringLiteral("Personal code not found."));
    EXPECT_EVENTUALLY(!personal->timer_to_reset_input_and_label_error.isActive());
    EXPECT_EQ(personal->error_label->text(), QString());
    // The personal page empties its field too. The code length falls to 0, below the minimum of 4,
    // so the button must be disabled again.
    EXPECT_EQ(personal->code_input->text(), QString());
    EXPECT_FALSE(personal->validate_button->isEnabled());

    // Set before the refresh, because the page is expected to show this first half, and to go on
    // showing it after the reset.
    state.set_code_algo_identification(QStringLiteral("12A"));
    const auto second = make<test::Quick<Algo_validation>>();
    second->refresh_ui();
    test::type_on(*second->virtual_keyboard, QStringLiteral("BC3Z"));
    // Typing on the second-part page writes through to the shared state at once, without the
    // validate button. That is why the reset has to clear the state as well as the field.
    EXPECT_EQ(state.code_algo_validation(), QStringLiteral("BC3Z"));
    second->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EVENTUALLY(!second->timer_to_reset_input_and_label_error.isActive());
    EXPECT_EQ(second->error_label->text(), QString());
    EXPECT_EQ(second->code_input_part_2->text(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
    EXPECT_EQ(second->code_part_1->text(), QStringLiteral("12A"));
    // The reset writes a padding of 12 pixels where the text at construction has 8, so this
    // literal differs from the one in the style test.
    EXPECT_EQ(second->code_input_part_2->styleSheet(),
        QStringLiteral("border:3px solid #09002E;color:#09002E;border-radius:none;padding:12px;"));

    // The first-part page's timer keeps running: it clears the line at every period.
    const auto first = make<test::Quick<Algo_identification>>();
    first->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EVENTUALLY_EQ(first->error_label->text(), QString());
    // The reader's own message is dropped in favour of a fixed text. No events are processed
    // between this call and the check of the label, so the running timer cannot empty the line
    // first.
    first->handle_rfid_error(QStringLiteral("lecteur débranché"));
    EXPECT_EQ(first->error_label->text(), QStringLiteral("Une erreur s'est produite avec le lecteur RFID"));
    EXPECT_TRUE(first->timer_to_reset_input_and_label_error.isActive());
    EXPECT_EVENTUALLY_EQ(first->error_label->text(), QString());
}

// The logo clears the error on the basic and the first-part page, but what happens to typed codes
// differs, so each of the three pages gets its own checks.
TEST_F(CodePagesLook, HeaderLogoGoesHomeThenResetsThePage)
{
    const auto basic = make<Code_basic_validation>();
    test::type_on(*basic->virtual_keyboard, QStringLiteral("99ZZ"));
    basic->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    // Drops anything recorded so far, so that the list checked after the click holds the logo's
    // move alone.
    navigations.clear();
    QTest::mouseClick(basic->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(basic->error_label->text(), QString());
    EXPECT_FALSE(basic->timer_to_reset_input_and_label_error.isActive());
    // As with the timed reset, the basic page keeps what was typed.
    EXPECT_EQ(basic->code_input->text(), QStringLiteral("99ZZ"));

    state.set_code_algo_identification(QStringLiteral("12A"));
    const auto first = make<Algo_identification>();
    first->refresh_ui();
    first->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    QTest::mouseClick(first->header->logoButton, Qt::LeftButton);
    // The field is emptied while the first half in the shared state stays, as the check two lines
    // further on shows.
    EXPECT_EQ(first->code_input->text(), QString());
    EXPECT_EQ(first->error_label->text(), QString());
    EXPECT_EQ(state.code_algo_identification(), QStringLiteral("12A"));

    const auto second = make<Algo_validation>();
    test::type_on(*second->virtual_keyboard, QStringLiteral("BC3"));
    QTest::mouseClick(second->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(second->code_input_part_2->text(), QString());
    // The second-part page clears its half in the state together with the field, in contrast to
    // the first-part page just above.
    EXPECT_EQ(state.code_algo_validation(), QString());
    // The list is not cleared between the pages, so it must hold one "Home" for each of the three
    // clicks.
    EXPECT_EQ(navigations.count(QStringLiteral("Home")), 3);
}

// Going back is possible with just two characters typed, below the minimum of 4, and neither half
// is lost from the state on the way.
TEST_F(CodePagesLook, BackButtonKeepsBothHalves)
{
    state.set_code_algo_identification(QStringLiteral("12A"));
    const auto second = make<Algo_validation>();
    second->refresh_ui();
    test::type_on(*second->virtual_keyboard, QStringLiteral("BC"));
    QTest::mouseClick(second->back_btn, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Algo_identification") });
    EXPECT_EQ(state.code_algo_identification(), QStringLiteral("12A"));
    EXPECT_EQ(state.code_algo_validation(), QStringLiteral("BC"));
}

TEST_F(CodePagesLook, FirstHalfGoesToTheSecondPageAsTyped)
{
    // Lowered before the page is built. With the usual minimum of 4, the three characters of "12A"
    // would leave the button disabled and the click without effect.
    env.set("MIN_CODE_LENGTH", "3");
    const auto first = make<Algo_identification>();
    test::type_on(*first->virtual_keyboard, QStringLiteral("12A"));
    QTest::mouseClick(first->validate_button, Qt::LeftButton);
    EXPECT_EQ(state.code_algo_identification(), QStringLiteral("12A"));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Algo_validation") });
}

// A successful badge answer with one key that identifies the user. The list is empty on purpose:
// the tests expect the page to go on because the key is there, whatever it holds.
UidDatas bookings_only()
{
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    answer.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking> {});
    return answer;
}

// Also a success with two entries, but neither identifies anyone. Pages are expected to ignore it
// despite its status.
UidDatas no_identification()
{
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    answer.insert_or_assign(QStringLiteral("message"), QStringLiteral("ok"));
    return answer;
}

// Gives no value when there is no context or the key is missing, and the word "null" for a JSON
// null, so a missing entry can be told from an empty one.
std::optional<QString> context_text(const NavigationContext& context, const char* key)
{
    if (!context || !context->contains(QString::fromLatin1(key))) {
        return std::nullopt;
    }
    const JsonValue& value = context->at(QString::fromLatin1(key));
    return value.is_null() ? QStringLiteral("null") : value.to_string();
}

// Sends both kinds of answer to three pages and watches the questions asked, the moves made and
// the stored badge data. The counts in asked build up over the whole test, so the order of the
// steps matters.
TEST_F(CodePagesLook, BadgeAnswerWithOneIdentificationKeyIsStoredAndLeadsOn)
{
    state.set_action(QStringLiteral("dropoff"));
    const auto basic = make<Code_basic_validation>();
    basic->on_uid_success(no_identification());
    // Without an identification key the page neither asks for the next page nor stores the answer.
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(state.uid_datas().contains(QStringLiteral("status")));

    basic->on_uid_success(bookings_only());
    // Stops the test here if no question was recorded, since the lines below read the first entry.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].first, QStringLiteral("Code_basic_validation"));
    // The badge context holds the validation type alone.
    EXPECT_EQ(asked[0].second->size(), 1U);
    EXPECT_EQ(context_text(asked[0].second, "validation_type"), QStringLiteral("rfid"));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Lockers") });
    // The answer is stored whole: the status and the bookings make two entries.
    EXPECT_EQ(state.uid_datas().size(), 2U);

    const auto first = make<Algo_identification>();
    // This page sends more than the basic one: the action from the shared state, "dropoff", goes
    // along with the validation type.
    first->on_uid_success(bookings_only());
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[1].first, QStringLiteral("Algo_identification"));
    EXPECT_EQ(context_text(asked[1].second, "user_action"), QStringLiteral("dropoff"));
    EXPECT_EQ(context_text(asked[1].second, "validation_type"), QStringLiteral("rfid"));

    navigations.clear();
    const auto personal = make<Personal_code_validation>(QStringLiteral("kemberlow"));
    personal->on_uid_success(no_identification());
    EXPECT_TRUE(navigations.isEmpty());
    personal->on_uid_success(bookings_only());
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Lockers") });
    // The personal page goes to the locker list without asking the journey.
    EXPECT_EQ(asked.size(), 2U);

    // From here on the journey has no next page. The same answer that led to the lockers above
    // must now cause no move.
    next_pages.clear();
    navigations.clear();
    basic->on_uid_success(bookings_only());
    EXPECT_TRUE(navigations.isEmpty());
}

// A reader error gets a fixed text instead of the reader's message. On the basic page it neither
// turns the field red nor starts the reset timer, so no reset is under way to remove the line.
TEST_F(CodePagesLook, ReaderErrorIsShownWithItsFixedTextAndStyleKept)
{
    const auto page = make<Code_basic_validation>();
    const QString style = page->code_input->styleSheet();
    page->handle_rfid_error(QStringLiteral("SCARD_E_NO_READERS_AVAILABLE"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("Une erreur s'est produite avec le lecteur RFID"));
    EXPECT_EQ(page->code_input->styleSheet(), style);
    EXPECT_FALSE(page->timer_to_reset_input_and_label_error.isActive());
}

TEST_F(CodePagesLook, TemplatePagesAnswerToTheirRegistryName)
{
    // A badge reader with no card service behind it: its error is what reaches the page served.
    env.set("RFID", "1");
    // These settings are in place before the reader is constructed. The socket path below leads
    // nowhere, so the outcome does not depend on a card service running on the test machine.
    env.set("IDLE_TIME", "30");
    env.set("PCSCLITE_CSOCK_NAME", "/nonexistent/kelta-test/pcscd.comm");
    // Opened before the page is built, because the line looked for is written when the page signs
    // up with the manager.
    test::LogCapture capture(test::LogCapture::Mode::production);
    RFIDQtService reader;
    // Declared after the reader, so it is destroyed first and never outlives the service it points
    // to. The pages built later in the test are destroyed before both.
    CodeManager readers { nullptr, &reader };

    // Built under a name that differs from its class. The log line and the question to the journey
    // must both carry "Edition_code".
    const auto basic = make<Code_basic_validation>(QStringLiteral("default"), QStringLiteral("Edition_code"), &readers);
    EXPECT_TRUE(capture.lines_of(QStringLiteral("CodeManager"))
                    .contains(QStringLiteral("INFO - Page 'Edition_code' enregistrée avec callbacks: "
                                             "['on_code_read', 'on_uid_read', 'on_rfid_error']")));
    basic->on_uid_success(bookings_only());
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].first, QStringLiteral("Edition_code"));

    // The registered callbacks reach the page's own handlers.
    readers.activate_page(QStringLiteral("Edition_code"));
    EXPECT_TRUE(readers.rfid_connected());
    // The error arrives through the event loop, so the test keeps processing events until the text
    // appears, for 10 seconds at most.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return basic->error_label->text() == QStringLiteral("Une erreur s'est produite avec le lecteur RFID"); },
        10000));
    // Without this the first page would still be current, and the null check at the end would say
    // nothing about the second one.
    readers.deactivate_current_page();

    // The second-part page signs up for nothing.
    const auto second = make<Algo_validation>(QStringLiteral("default"), QStringLiteral("Edition_second"), &readers);
    readers.activate_page(QStringLiteral("Edition_second"));
    EXPECT_TRUE(readers.current_page().isNull());
}

// The four pages at the three screen classes, each with a failure shown: nothing is left untranslated, every
// picture is found, and with KELTA_RENDER_DIR set the pictures are written there for a look.
TEST_F(CodePagesLookKinds, EachPageRendersAtTheThreeScreenClasses)
{
    env.set("ENV", "dev");
    // The application font that start-up takes from the theme's settings.
    const QFont saved_font = QApplication::font();
    // The application font is shared by the whole process. It is saved above and put back after
    // the loops.
    QApplication::setFont(QFont(QStringLiteral("Urbanist"), 16));
    state.set_code_algo_identification(QStringLiteral("12A"));
    for (const test::ScreenClass& screen : test::screen_classes()) {
        env.set("SCREEN_RES", screen.screen_res);
        for (const PageKind& kind : kinds()) {
            SCOPED_TRACE(std::string(kind.name) + " " + screen.screen_res);
            const std::unique_ptr<CodePage> page = kind.make(*this);
            page->refresh_ui();
            // Three characters, one short of the minimum, so the pictures show a partly typed code
            // with the button still disabled.
            test::type_on(*page->virtual_keyboard, QStringLiteral("BC3"));
            page->on_uid_failure(QStringLiteral("A404: CODE NOT FOUND."));
            // The second-part page also gets a code failure, as its error line is checked through
            // that handler in the tests above. For the other kinds the cast gives null and the
            // step is skipped.
            if (auto* second = dynamic_cast<Algo_validation*>(page.get())) {
                second->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
            }
            const QImage image = test::render(*page, screen.size,
                QString::fromLatin1(kind.name).toLower() + QLatin1Char('_') + QString::fromLatin1(screen.screen_res));
            EXPECT_FALSE(image.isNull());
            EXPECT_EQ(test::cut_widgets(*page), QStringList {});
            for (const QString& text : test::shown_texts(*page)) {
                // Both brackets are required: a text like "[title]" counts as an untranslated key,
                // while one that merely begins with a bracket does not.
                EXPECT_FALSE(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
                    << text.toStdString();
            }
            EXPECT_TRUE(test::has_picture(page->header->logoButton->icon()));
            // The delete key carries a picture and no words, so it is found as the keyboard's
            // button with an empty text.
            QPushButton* delete_key = test::button_with_text(*page->virtual_keyboard, QString());
            ASSERT_NE(delete_key, nullptr);
            EXPECT_TRUE(test::has_picture(delete_key->icon()));
            // Nothing of the page lies below the screen's bottom edge.
            const QPoint bottom
                = page->virtual_keyboard->mapTo(page.get(), QPoint(0, page->virtual_keyboard->height()));
            EXPECT_LE(bottom.y(), screen.size.height());
            page->hide();
            // The typed "BC3" went into the shared state on the second-part page. It is cleared so
            // that the next page does not start with it, while the first half "12A" stays for all
            // of them.
            state.set_code_algo_validation(QString());
        }
    }
    QApplication::setFont(saved_font);
}

} // namespace kelta
