// The belltrove edition's pages built alone over the belltrove theme, texts and pictures, as the registry builds them,
// with a scripted journey that records what each page asks and where it goes: the access type, the shredding
// conditions and the shredded-material question.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "tests/support/qt_print.h"
#include "ui/page_customs/belltrove/access_type.h"
#include "ui/page_customs/belltrove/broyage_conditions.h"
#include "ui/page_customs/belltrove/broyat_question.h"
#include "ui/shared_components/header.h"
#include "ui/theme/style_rule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using belltrove::Access_type;
using belltrove::Broyage_conditions;
using belltrove::Broyat_question;

// Builds one real page at a time from a theme entry called "changed", drives it with mouse events
// or direct calls, and compares what it leaves behind. A press or a validation shows up in three
// places: the activity extras held by `state`, the `requests` made to the journey and the
// `navigations` that follow. Those lists grow through a test, so a test that repeats an action
// clears them between rounds. Emptying `next_pages` gives the case where the journey has no page
// to go to.
class BelltrovePagesTest : public test::VehicleCheckTest
{
public:
    // The base set-up runs first, then these choices replace its state. They must precede
    // `make_page`, since the tests expect French texts on a freshly built page and "dropoff" as
    // the `user_action` in the requests.
    void SetUp() override
    {
        VehicleCheckTest::SetUp();
        env.set("COMPANY", "belltrove");
        state.set_language(QStringLiteral("fr"));
        state.set_action(QStringLiteral("dropoff"));
    }

    // Built in both steps over the belltrove theme, changed by `change`, with the asset folder `assets`; shown, so
    // that taps land on the buttons.
    template <typename T>
    std::unique_ptr<T> make_page(
        const std::function<void(ThemeValue&)>& change = {}, const QString& assets = QStringLiteral("belltrove"))
    {
        // The edit goes to a local value filed under "changed", while the tests take their
        // expected looks from the "belltrove" entry. A key erased by `change` can therefore still
        // be compared with the edition's own values.
        ThemeValue changed = theme()[QStringLiteral("belltrove")];
        if (change) {
            change(changed);
        }
        // A further call in the same test overwrites the "changed" entry and replaces the table.
        // The table is a member because the page arguments take a raw pointer to it, which has to
        // stay valid after this function returns.
        m_package.insert_or_assign(QStringLiteral("changed"), std::make_shared<ThemeValue>(changed));
        m_table = std::make_unique<ThemeTable>(m_package);
        PageArgs a = args(QStringLiteral("changed"));
        a.theme = m_table.get();
        a.assets_name = assets;
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        // Ownership moves from the `Page` pointer to the typed one: `release()` lets go of the
        // object and the return statement wraps the same object again as a `T`.
        auto* typed = dynamic_cast<T*>(page.release());
        typed->resize(1280, 800);
        typed->show();
        // This is an EXPECT because a fatal ASSERT contains a plain `return`, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(typed));
        return std::unique_ptr<T>(typed);
    }

    // Builds the context a page is expected to send. The texts are decoded as UTF-8 so that
    // accents survive, and a key given twice keeps its last value.
    static NavigationContext context_of(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        JsonValue::Object context;
        for (const auto& [key, value] : entries) {
            context.insert_or_assign(QString::fromUtf8(key), JsonValue(QString::fromUtf8(value)));
        }
        return context;
    }

    // Contexts are compared as text, which gives readable failures and keeps two cases apart: no
    // context at all reads "None", while a context without entries reads "{}".
    static QString context_text(const NavigationContext& context)
    {
        return context ? to_text(JsonValue(*context)) : QStringLiteral("None");
    }

    ThemePackage m_package;
    std::unique_ptr<ThemeTable> m_table;
};

// ---- the access type

TEST_F(BelltrovePagesTest, APressRecordsTheAccessAndAsksTheJourneyWithIt)
{
    auto page = make_page<Access_type>();
    // A record made before the page is used shows that a press adds to the extras instead of
    // replacing them.
    state.set_booking_activities_extras(extras_of({ { "earlier", "x" } }));
    struct Row
    {
        QToolButton* button;
        const char* value;
    };
    const Row rows[] = { { page->broyage_btn, "Plateforme de broyage" }, { page->salles_btn, "Salles communales" },
        { page->entreprises_btn, "Interventions entreprises" } };
    // The expected list starts as a copy of the current extras and grows by one record per press,
    // so every round checks the whole history and its order, not just the last entry.
    ActivityExtras expected = state.booking_activities_extras();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        navigations.clear();
        requests.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        // `extras_of` returns a list even for a single record, hence the `front()`.
        expected.push_back(extras_of({ { "accessType", row.value } }).front());
        EXPECT_EQ(extras(), text_of(expected));
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].page, QStringLiteral("Access_type"));
        EXPECT_EQ(context_text(requests[0].context),
            context_text(context_of({ { "user_action", "dropoff" }, { "access_type", row.value } })));
        // The first of the journey's pages.
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    }
    // The state's action at the time of the press; no next page: the record stays and so does the page.
    state.set_action(QStringLiteral("checkout"));
    // With no page offered next, a press still records and still asks the journey, but nothing is
    // added to `navigations`.
    next_pages.clear();
    navigations.clear();
    requests.clear();
    QTest::mouseClick(page->salles_btn, Qt::LeftButton);
    QTest::mouseClick(page->salles_btn, Qt::LeftButton);
    // One earlier record, three from the loop and two from these presses make six: pressing the
    // same button twice records the access twice.
    EXPECT_EQ(state.booking_activities_extras().size(), 6U);
    EXPECT_TRUE(navigations.isEmpty());
    ASSERT_EQ(requests.size(), 2U);
    // The page was built while the action was "dropoff", so "checkout" here shows that the action
    // is read at the press and not kept from construction.
    EXPECT_EQ(context_text(requests[1].context),
        context_text(context_of({ { "user_action", "checkout" }, { "access_type", "Salles communales" } })));
}

// The two optional keys are removed from the salles entry alone, so a single page shows both
// cases: broyage with its own hover background and salles with the fallbacks.
TEST_F(BelltrovePagesTest, AccessButtonsTakeTheirThemeWithTheOptionalKeysFallingBack)
{
    auto page = make_page<Access_type>([](ThemeValue& t) {
        // This must be a reference, as the erasures have to reach the theme value that `make_page`
        // passes in.
        ThemeValue& salles = t["access_type_page"]["access_button"]["salles"];
        salles.map().erase(QStringLiteral("hover-background"));
        salles.map().erase(QStringLiteral("subtitle-color"));
    });
    const ThemeValue& buttons = theme()[QStringLiteral("belltrove")]["access_type_page"]["access_button"];
    // The hover background is a separate argument because the fallback case takes it from another
    // key. The 64px padding is a fixed value of the page, not a theme key.
    const auto rule = [](const ThemeValue& entry, const QString& hover) {
        return style_rule(QStringLiteral("QToolButton"),
                   { { QStringLiteral("background"), to_text(entry["background"]) },
                       { QStringLiteral("border"), to_text(entry["border"]) },
                       { QStringLiteral("border-radius"), to_text(entry["border-radius"]) },
                       { QStringLiteral("color"), to_text(entry["color"]) },
                       { QStringLiteral("padding"), QStringLiteral("64px") },
                       { QStringLiteral("font-weight"), to_text(entry["font-weight"]) } })
            + style_rule(QStringLiteral("QToolButton:hover"), { { QStringLiteral("background"), hover } });
    };
    // `startsWith` pins the two leading rules and their order, and leaves open whatever the sheet
    // holds after them.
    EXPECT_TRUE(page->broyage_btn->styleSheet().startsWith(
        rule(buttons["broyage"], to_text(buttons["broyage"]["hover-background"]))));
    // Without a hover background, the plain one on hover; without a subtitle colour, #666666.
    EXPECT_TRUE(
        page->salles_btn->styleSheet().startsWith(rule(buttons["salles"], to_text(buttons["salles"]["background"]))));
    // The subtitle labels follow the order of the buttons, broyage, salles, entreprises, so index
    // 1 is the entry that lost its colour.
    EXPECT_EQ(page->subtitle_labels[1]->styleSheet(), QStringLiteral("color: #666666; background: transparent;"));
    EXPECT_EQ(
        belltrove::ACCESS_CONTAINER_STYLE(theme()[QStringLiteral("belltrove")]["access_type_page"]["access_container"]),
        QStringLiteral("background:#FFFFFF"));
    EXPECT_EQ(page->broyage_btn->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(page->broyage_btn->icon().isNull());
    EXPECT_TRUE(page->subtitle_labels[0]->font().italic());
    EXPECT_TRUE(page->subtitle_labels[0]->wordWrap());
}

TEST_F(BelltrovePagesTest, AMissingIconLeavesATextButtonOfTheSameSizeThatWorks)
{
    // An asset folder without the three icons.
    auto page = make_page<Access_type>({}, QStringLiteral("default"));
    // The size is taken from the page without icons and compared below with a page built over the
    // belltrove pictures, so the layout must not depend on whether an icon was loaded.
    const QSize size = page->entreprises_btn->size();
    EXPECT_TRUE(page->entreprises_btn->icon().isNull());
    auto with_icons = make_page<Access_type>();
    EXPECT_EQ(size, with_icons->entreprises_btn->size());
    QTest::mouseClick(page->entreprises_btn, Qt::LeftButton);
    // No extras were set beforehand, so the single press must leave exactly one record.
    EXPECT_EQ(extras(), text_of(extras_of({ { "accessType", "Interventions entreprises" } })));
}

// A language change is checked after `refresh_ui()`, on the same page object. The second half
// removes one required key at a time, and construction must then throw, unlike with the optional
// hover and subtitle keys, which have fallbacks.
TEST_F(BelltrovePagesTest, AccessTypeFollowsTheLanguageAndNeedsItsRequiredKeys)
{
    auto page = make_page<Access_type>();
    EXPECT_EQ(page->salles_btn->text(), QStringLiteral("Salles"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Type of access"));
    EXPECT_EQ(page->salles_btn->text(), QStringLiteral("Halls"));
    EXPECT_EQ(page->subtitle_labels[2]->text(), QStringLiteral("Company interventions"));
    // Joining the missing entries into one string makes a failure print their names instead of a
    // bare count.
    EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
    for (const char* path : { "access_type_page.access_container.background",
             "access_type_page.access_button.broyage.font-weight", "settings.fonts.title-size" }) {
        SCOPED_TRACE(path);
        EXPECT_THROW(
            construct_without(QStringLiteral("belltrove"), QString::fromLatin1(path), page_class<Access_type>()),
            KeyError);
    }
}

// ---- the shredding conditions

TEST_F(BelltrovePagesTest, ValidateWorksOnlyWhileAllFourConditionsAreTicked)
{
    auto page = make_page<Broyage_conditions>();
    const ThemeValue& section = theme()[QStringLiteral("belltrove")]["broyage_conditions"];
    // The button has a separate sheet for each state, and both are compared by equality, so a rule
    // left over from the other state would fail the test.
    const QString disabled = style_rule(QStringLiteral("QPushButton"),
        { { QStringLiteral("background"), to_text(section["validate_button_disabled"]["background"]) },
            { QStringLiteral("color"), to_text(section["validate_button_disabled"]["color"]) },
            { QStringLiteral("border"), to_text(section["validate_button_disabled"]["border"]) },
            { QStringLiteral("border-radius"), to_text(section["validate_button_disabled"]["border-radius"]) } });
    const ThemeValue& enabled_look = section["validate_button"];
    const QString enabled = style_rule(QStringLiteral("QPushButton"),
                                { { QStringLiteral("background"), to_text(enabled_look["background"]) },
                                    { QStringLiteral("color"), to_text(enabled_look["color"]) },
                                    { QStringLiteral("border"), to_text(enabled_look["border"]) },
                                    { QStringLiteral("border-radius"), to_text(enabled_look["border-radius"]) } })
        + style_rule(QStringLiteral("QPushButton:hover"),
            { { QStringLiteral("background"), to_text(enabled_look["hover-background"]) } });
    ASSERT_EQ(page->checkboxes.size(), 4U);
    EXPECT_EQ(page->validate_button->styleSheet(), disabled);
    // These ticks are set from code, without a click, so the button has to follow the state of the
    // boxes and not the mouse. After one, two and three ticks it must still be disabled.
    for (int i = 0; i < 3; ++i) {
        page->checkboxes[i]->setChecked(true);
        EXPECT_FALSE(page->validate_button->isEnabled());
        EXPECT_EQ(page->validate_button->styleSheet(), disabled);
    }
    // The fourth by a press on its text.
    QTest::mousePress(page->checkbox_labels[3], Qt::LeftButton);
    // Only a press was sent to the label, with no release, so the label has to react to the press
    // itself.
    EXPECT_TRUE(page->checkboxes[3]->isChecked());
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), enabled);
    // Unticking any box, here by its text again, disables it.
    QTest::mousePress(page->checkbox_labels[3], Qt::LeftButton);
    EXPECT_FALSE(page->checkboxes[3]->isChecked());
    EXPECT_FALSE(page->validate_button->isEnabled());
    QTest::mouseClick(page->checkboxes[3], Qt::LeftButton);
    EXPECT_TRUE(page->validate_button->isEnabled());
}

// Covers a validation with a next page, one without, and one forced from code with boxes left
// unticked. `expected` grows alongside the extras: one record at first, five after the first
// validation and nine after the second.
TEST_F(BelltrovePagesTest, ValidationAppendsTheFourConditionsClearsAndGoesOn)
{
    auto page = make_page<Broyage_conditions>();
    state.set_booking_activities_extras(extras_of({ { "accessType", "Plateforme de broyage" } }));
    for (QCheckBox* box : page->checkboxes) {
        QTest::mouseClick(box, Qt::LeftButton);
    }
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    // The order matters, because the extras are compared as one text: the records must follow the
    // order of the boxes, whatever the order of ticking.
    const ActivityExtras four
        = extras_of({ { "broyageResidentOfCommune", "acceptée" }, { "broyagePersonalUseOnly", "acceptée" },
            { "broyageBranchDiameterLimit", "acceptée" }, { "broyageNoDuplicateKeys", "acceptée" } });
    ActivityExtras expected = extras_of({ { "accessType", "Plateforme de broyage" } });
    expected.insert(expected.end(), four.begin(), four.end());
    EXPECT_EQ(extras(), text_of(expected));
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].page, QStringLiteral("Broyage_conditions"));
    // The conditions travel only through the extras. The context sent to the journey holds nothing
    // but the action.
    EXPECT_EQ(context_text(requests[0].context), context_text(context_of({ { "user_action", "dropoff" } })));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    // The boxes are cleared even though the page has moved on, so a page object that is used again
    // does not start with conditions already accepted.
    for (const QCheckBox* box : page->checkboxes) {
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(page->validate_button->isEnabled());

    // No next page: the four are appended again, the boxes cleared, the page stays.
    next_pages.clear();
    // All four have to be ticked again, since the first validation cleared them and disabled the
    // button.
    for (QCheckBox* box : page->checkboxes) {
        QTest::mouseClick(box, Qt::LeftButton);
    }
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    expected.insert(expected.end(), four.begin(), four.end());
    EXPECT_EQ(extras(), text_of(expected));
    // `navigations` was not cleared after the first validation, so a size of 1 means the second
    // added nothing.
    EXPECT_EQ(navigations.size(), 1);
    EXPECT_FALSE(page->checkboxes[0]->isChecked());
    // What is recorded for a box left unticked (only reachable from code: the button waits for all four).
    page->checkboxes[0]->setChecked(true);
    // A click on the disabled button would do nothing, so the handler is called directly. Only the
    // first box is ticked, and the last record belongs to the fourth, which gives "non acceptée".
    page->on_validate();
    EXPECT_EQ(to_text(state.booking_activities_extras().back()),
        to_text(extras_of({ { "broyageNoDuplicateKeys", "non acceptée" } }).front()));
}

// `refresh_ui()` stands for a new showing of the page: it must drop earlier ticks, disable the
// button and take the texts of the current language, all in one call.
TEST_F(BelltrovePagesTest, EveryShowingClearsTheBoxesInTheCurrentLanguage)
{
    auto page = make_page<Broyage_conditions>([](ThemeValue& t) {
        t["broyage_conditions"]["validate_button"].map().erase(QStringLiteral("hover-background"));
    });
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Conditions du broyage"));
    // All the boxes are ticked first because the hover rule belongs to the enabled look; the sheet
    // of the disabled button has none. It also gives the refresh something to clear.
    for (QCheckBox* box : page->checkboxes) {
        box->setChecked(true);
    }
    // Without a hover background the hover rule takes the plain one.
    const ThemeValue& look = theme()[QStringLiteral("belltrove")]["broyage_conditions"]["validate_button"];
    EXPECT_TRUE(page->validate_button->styleSheet().endsWith(style_rule(
        QStringLiteral("QPushButton:hover"), { { QStringLiteral("background"), to_text(look["background"]) } })));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    for (const QCheckBox* box : page->checkboxes) {
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Shredding conditions"));
    EXPECT_EQ(page->checkbox_labels[0]->text(), QStringLiteral("I live in the municipality."));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
}

// ---- the shredded-material question

TEST_F(BelltrovePagesTest, TheAnswerIsRecordedInFrenchAndTheJourneyAskedWithAnEmptyContext)
{
    auto page = make_page<Broyat_question>();
    // The page is shown in English while the expected records stay in French: the stored answer
    // does not follow the display language.
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->question_label->text(), QStringLiteral("Did you take shredded material away?"));
    struct Row
    {
        const char* name;
        QRadioButton* first;
        QRadioButton* chosen;
        const char* value;
    };
    // Each row names the opposite answer first, so that both directions of changing one's mind are
    // tried: no then yes, and yes then no.
    const Row rows[] = { { "yes", page->no_radio, page->yes_radio, "Broyat récupéré" },
        { "no", page->yes_radio, page->no_radio, "Broyat non récupéré" } };
    state.set_booking_activities_extras(extras_of({ { "accessType", "Plateforme de broyage" } }));
    ActivityExtras expected = state.booking_activities_extras();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        requests.clear();
        navigations.clear();
        // On the first round this checks a page with no answer yet; on the second it checks that
        // the previous validation disabled the button again.
        EXPECT_FALSE(page->validate_button->isEnabled());
        // The other answer first, then this one: only this one stays checked.
        QTest::mouseClick(row.first, Qt::LeftButton);
        QTest::mouseClick(row.chosen, Qt::LeftButton);
        EXPECT_FALSE(row.first->isChecked());
        EXPECT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        expected.push_back(extras_of({ { "broyatRecovered", row.value } }).front());
        EXPECT_EQ(extras(), text_of(expected));
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].page, QStringLiteral("Broyat_question"));
        // The text "{}" means that a context was sent and is empty; a missing context would read
        // "None". The access page, by contrast, sends the action and the access type.
        EXPECT_EQ(context_text(requests[0].context), QStringLiteral("{}"));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
        // Asking the group covers both radios at once: a null result means neither answer survives
        // the validation.
        EXPECT_EQ(page->button_group->checkedButton(), nullptr);
        EXPECT_FALSE(page->validate_button->isEnabled());
    }
}

// Clicking a label here must leave the answer unset, unlike the condition labels, which toggle
// their box on a press.
TEST_F(BelltrovePagesTest, TheQuestionStaysWithoutANextPageAndItsLabelsSelectNothing)
{
    auto page = make_page<Broyat_question>();
    next_pages.clear();
    QTest::mouseClick(page->yes_label, Qt::LeftButton);
    EXPECT_EQ(page->button_group->checkedButton(), nullptr);
    EXPECT_FALSE(page->validate_button->isEnabled());
    // The radio is chosen again in each round because validation clears it. Two rounds give two
    // identical records, so a repeated answer is appended and not merged with the first.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(page->yes_radio, Qt::LeftButton);
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
    }
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "broyatRecovered", "Broyat récupéré" }, { "broyatRecovered", "Broyat récupéré" } })));
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_FALSE(page->yes_radio->isChecked());
    // A new showing starts without an answer.
    QTest::mouseClick(page->no_radio, Qt::LeftButton);
    // The answer chosen just before was never validated, so it is the refresh alone that has to
    // remove it.
    page->refresh_ui();
    EXPECT_EQ(page->button_group->checkedButton(), nullptr);
    EXPECT_FALSE(page->validate_button->isEnabled());
}

TEST_F(BelltrovePagesTest, TheQuestionTakesItsLookFromTheTheme)
{
    auto page = make_page<Broyat_question>();
    const ThemeValue& yes = theme()[QStringLiteral("belltrove")]["broyat_question"]["radio_button_yes"];
    // The whole sheet is compared. The 70px indicator size is fixed in the page, the colours and
    // borders come from the theme, and the checked state keeps the same background but takes its
    // border from "border-checked".
    EXPECT_EQ(page->yes_radio->styleSheet(),
        style_rule(QStringLiteral("QRadioButton::indicator"),
            { { QStringLiteral("width"), QStringLiteral("70px") }, { QStringLiteral("height"), QStringLiteral("70px") },
                { QStringLiteral("border"), to_text(yes["border"]) },
                { QStringLiteral("border-radius"), to_text(yes["border-radius"]) },
                { QStringLiteral("background"), to_text(yes["background"]) } })
            + style_rule(QStringLiteral("QRadioButton::indicator:checked"),
                { { QStringLiteral("image"), QStringLiteral("url(ui/assets/img/belltrove/check.png)") },
                    { QStringLiteral("background"), to_text(yes["background"]) },
                    { QStringLiteral("border"), to_text(yes["border-checked"]) } }));
    EXPECT_EQ(page->yes_label->styleSheet(), QStringLiteral("color: #000000; padding: 10px;"));
    // Here the disabled look is a `:disabled` rule inside the button's own sheet, whereas the
    // conditions page swaps the entire sheet when its button changes state.
    EXPECT_TRUE(page->validate_button->styleSheet().contains(QStringLiteral("QPushButton:disabled")));
    EXPECT_TRUE(page->validate_button->font().bold());
    EXPECT_TRUE(page->question_label->font().bold());
    EXPECT_EQ(page->question_label->font().pointSize(), 22);
    // The maximum width of the question frame has no fallback: a theme without it stops the page
    // from being built.
    EXPECT_THROW(construct_without(QStringLiteral("belltrove"),
                     QStringLiteral("broyat_question.question_frame.max-width"), page_class<Broyat_question>()),
        KeyError);
}

} // namespace
} // namespace kelta
