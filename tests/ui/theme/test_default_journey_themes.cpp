// The themes of the editions on the default journey, built on the customer theme template.
#include "customer_profiles_config.h"
#include "src/utils/json_reader.h"
#include "tests/support/qt_print.h"
#include "ui/design_manager.h"
#include "ui/theme/theme_package.h"
#include "utils/style_properties_to_one_string.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelta
{
namespace
{

// The name is the file name without its extension: it finds the template on disk, and it is also
// the exact text each theme must hold under "base".
const QString TEMPLATE = QStringLiteral("_customer_template");
// The one theme of the template that no profile names.
const QString UNNAMED_THEME = QStringLiteral("ambrolet");
// The one default-journey profile whose theme the table does not hold.
const QString MISSING_THEME_PROFILE = QStringLiteral("ristane");
// Sections that the pages of other journeys read and these themes leave out.
const QStringList SECTIONS_LEFT_OUT { "miles", "check_anomalies", "personal_code_validation" };

QString themes_dir()
{
    // The variable must be set for the test run. When it is unset the prefix is empty, and the
    // path becomes "/ui/theme/themes" at the root of the file system.
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes");
}

// Every theme built on the template: the themes of the default-journey profiles, and the unnamed one.
QStringList template_theme_names()
{
    // Names are collected without removing duplicates, so two profiles that share a theme would
    // list it twice and change the count that the shape test expects.
    QStringList names;
    for (const auto& [company, profile] : CLIENT_CONFIGS()) {
        // The company "default" is passed over as well as the profile without a theme, so callers
        // can look up each returned name in the package without a special case.
        if (profile.JOURNEY == QStringLiteral("default") && company != QStringLiteral("default")
            && company != MISSING_THEME_PROFILE) {
            names << profile.THEME;
        }
    }
    // No profile leads to this theme, so the loop above can't find it and it has to be added by
    // hand to get the same checks.
    names << UNNAMED_THEME;
    return names;
}

// Each node in the order of its maps, as "path kind", maps included.
QStringList shape(const ThemeValue& node, const QString& path = QString())
{
    // Indexed by the numeric value of the node's kind, so the order must follow the kind
    // enumeration. A kind inserted or moved there needs the same change here, or nodes get the
    // wrong label.
    static const char* const KINDS[] = { "text", "integer", "boolean", "map" };
    QStringList out;
    for (const auto& [key, value] : node.map()) {
        const QString child = path.isEmpty() ? key : path + QLatin1Char('.') + key;
        // A map gets its own line before its children, for example "homepage map" and then
        // "homepage.background text". An empty map therefore still shows up, and a map replaced by
        // a plain value changes the list.
        out << child + QLatin1Char(' ') + QString::fromLatin1(KINDS[int(value.kind())]);
        if (value.is_map()) {
            out << shape(value, child);
        }
    }
    return out;
}

// Follows a dotted path such as "global.header.height" one key at a time. The result refers into
// the given theme, so that theme must outlive it. A key that is not there raises KeyError, and a
// key that itself holds a dot can't be reached this way.
const ThemeValue& at(const ThemeValue& theme, const QString& path)
{
    // A pointer is used because it can be moved to the next node at each step, which a reference
    // can't.
    const ThemeValue* node = &theme;
    for (const QString& key : path.split(QLatin1Char('.'))) {
        node = &(*node)[key];
    }
    return *node;
}

std::vector<QString> keys_at(const ThemeValue& theme, const QString& path)
{
    // The empty path stands for the theme itself. It can't go through at(), because splitting an
    // empty string gives one empty key, which would then be looked up.
    return (path.isEmpty() ? theme : at(theme, path)).map().keys();
}

// The package is loaded once for the suite and shared by its tests, which only read it. A test
// that needs to change a theme should load a package of its own.
class DefaultJourneyThemesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_package = new ThemePackage(load_theme_package(themes_dir())); }
    static void TearDownTestSuite()
    {
        delete s_package;
        // Cleared after the delete so that a repeated run of the suite in the same process starts
        // from a null pointer and not a dangling one.
        s_package = nullptr;
    }
    static const ThemeValue& theme(const QString& name) { return *s_package->at(name); }

    // The template itself, built with a palette of its own by a theme that changes nothing.
    static ThemeValue template_with_probe_palette()
    {
        // The directory and its files are removed when the function returns, and the package
        // loaded from them is a temporary too. That is why the theme is returned by value and not
        // by reference.
        QTemporaryDir dir;
        EXPECT_TRUE(QFile::copy(themes_dir() + QLatin1Char('/') + TEMPLATE + QStringLiteral(".json"),
            dir.filePath(TEMPLATE + QStringLiteral(".json"))));
        QFile probe(dir.filePath(QStringLiteral("probe.json")));
        EXPECT_TRUE(probe.open(QIODevice::WriteOnly));
        // Each palette entry has a colour of its own, so a finished value shows which entry it was
        // built from: "#333333" in a border can only have come from dropoff_color.
        probe.write(R"({"base": "_customer_template", "palette": {"primary": "#111111", "secondary": "#222222",
            "white": "#FFFFFF", "black": "#000000", "dropoff_color": "#333333"}})");
        // Closing writes out the buffered text. The loader opens the file separately, and without
        // this step it could find it empty or cut short.
        probe.close();
        return *load_theme_package(dir.path()).at(QStringLiteral("probe"));
    }

    static ThemePackage* s_package;
};

ThemePackage* DefaultJourneyThemesTest::s_package = nullptr;

TEST_F(DefaultJourneyThemesTest, TemplateKeysInTheirOrder)
{
    const ThemeValue probe = template_with_probe_palette();
    int leaves = 0;
    for (const QString& node : shape(probe)) {
        // The kind follows the last space of each line, so the leading space in " map" matches the
        // kind and not a key that happens to end in "map". Maps count 0 and values count 1.
        leaves += node.endsWith(QStringLiteral(" map")) ? 0 : 1;
    }
    EXPECT_EQ(leaves, 215);

    struct Case
    {
        QString path;
        std::vector<QString> keys;
    };
    // Keys are compared as vectors, so a key that is moved fails just as one that is missing or
    // added does. The first case, with the empty path, lists the top-level sections.
    const std::vector<Case> cases {
        { "",
            { "homepage", "actionpage", "code_basic_validation", "code_algo_identification", "code_algo_validation",
                "lockers", "open_locker", "screen_lock", "unlock_screen", "end", "help", "global", "settings" } },
        { "homepage",
            { "background", "start_button", "logo", "help_button", "language_button_active",
                "language_button_inactive" } },
        { "homepage.start_button", { "background", "color", "border-radius", "top-border", "bottom-top" } },
        { "homepage.help_button", { "padding", "border", "background", "border-radius", "color", "active" } },
        { "code_algo_identification.validate_button", { "background", "color", "border", "border-radius" } },
        { "code_algo_validation",
            { "keyboard_container", "back_btn", "validation_container", "code_input", "validate_button" } },
        { "lockers.item_btn",
            { "background", "border", "border-radius", "max-width", "height", "hover-color", "max-height", "color",
                "cellnumber", "last_action", "label_open_locker", "EXPIREDcheckout", "EXPIREDdropoff", "EXPIREDNone",
                "EXPIREDregistered" } },
        { "lockers.item_btn.last_action",
            { "dropoff", "checkout", "registered", "None", "border-radius", "max-height", "padding", "height" } },
        { "end.logo", { "width", "height", "active" } },
        { "help.back_home", { "background", "color", "border", "padding", "border-radius" } },
        { "global", { "virtual_keyboard", "delete_button", "header", "help_button" } },
        { "global.header",
            { "height", "logo-button-width", "logo-button-background", "logo-height", "logo-width", "padding-right",
                "padding-left", "background", "color", "height-screen-1920", "logo-height-screen-1920",
                "logo-width-screen-1920", "bottom-border", "container-help-button" } },
        { "global.help_button", { "padding", "border", "background", "border-radius", "color", "active" } },
        { "settings.fonts",
            { "default-font", "default-size", "title-font", "title-size", "font-size-screen-1920",
                "title-size-screen-1920", "default-size-screen-1920" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(keys_at(probe, c.path), c.keys);
    }
    // These three values show the palette filled in: primary #111111 and secondary #222222 become
    // the two gradient stops, dropoff_color #333333 ends up in a border, and so does white.
    EXPECT_EQ(at(probe, QStringLiteral("global.header.bottom-border.background")).text(),
        QStringLiteral("qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #111111, stop:1 #222222)"));
    EXPECT_EQ(at(probe, QStringLiteral("lockers.item_btn.EXPIREDdropoff.border")).text(),
        QStringLiteral("2px solid #333333"));
    EXPECT_EQ(at(probe, QStringLiteral("end.back_home_button.border")).text(), QStringLiteral("3px solid #FFFFFF"));
}

TEST_F(DefaultJourneyThemesTest, EveryThemeHoldsTheTemplateShapeInItsOrder)
{
    // The probe theme adds and changes nothing but the palette, so its shape is the template's own
    // and can serve as the reference.
    const QStringList template_shape = shape(template_with_probe_palette());
    // The set is for quick membership tests only. It sorts its entries, so the order is compared
    // against the list above.
    const std::set<QString> template_nodes(template_shape.begin(), template_shape.end());
    const QStringList names = template_theme_names();
    // The number ties in with the 29 default-journey profiles counted further down: 29, less
    // "default" and the one without a theme, plus the unnamed theme, gives 28. Adding a customer
    // means raising both numbers.
    ASSERT_EQ(names.size(), 28);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // This has to stop the test, since theme() dereferences the entry in the next step.
        ASSERT_TRUE(s_package->contains(name));
        // Added keys may stand anywhere; the template's nodes keep their order and their kind.
        QStringList kept;
        for (const QString& node : shape(theme(name))) {
            // Path and kind are matched as one string. If the template has "a.b integer" and a
            // theme stores text there, "a.b text" is not in the set and is dropped, so the kept
            // list comes out one short and the comparison fails.
            if (template_nodes.contains(node)) {
                kept << node;
            }
        }
        EXPECT_EQ(kept, template_shape);
        for (const QString& section : SECTIONS_LEFT_OUT) {
            EXPECT_FALSE(theme(name).contains(section)) << section.toStdString();
        }
    }
}

TEST_F(DefaultJourneyThemesTest, EachThemeIsWrittenAsChangesToTheTemplate)
{
    for (const QString& name : template_theme_names()) {
        SCOPED_TRACE(name.toStdString());
        // The raw file is read here because the loaded theme is already merged with its base and
        // no longer shows how it was written.
        const auto file = read_json_file(themes_dir() + QLatin1Char('/') + name + QStringLiteral(".json"));
        // A file without "base" yields the empty fallback, so the check fails with a readable
        // message and does not throw.
        EXPECT_EQ(file.value("base", std::string()), TEMPLATE.toStdString());
        EXPECT_FALSE(file.contains("theme"));
    }
}

TEST_F(DefaultJourneyThemesTest, NoThemeFileHoldsAKeyTwice)
{
    // The JSON reader keeps the last of two equal keys, so a key written twice would lose values unseen.
    const QStringList files = QDir(themes_dir()).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    // With no files the loop below would not run and the test would pass without having checked
    // anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file_name : files) {
        SCOPED_TRACE(file_name.toStdString());
        QFile file(themes_dir() + QLatin1Char('/') + file_name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // One set of keys for each object that is open at the moment, innermost last. The same key
        // in two sibling maps is allowed: {"a": {"x": 1}, "b": {"x": 2}} passes, while {"x": 1,
        // "x": 2} reports x.
        std::vector<std::set<std::string>> open_maps;
        QStringList twice;
        // The parser calls this while it reads, when both equal keys can still be seen; the
        // finished value would hold just one of them.
        const auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::object_start) {
                open_maps.emplace_back();
            } else if (event == nlohmann::json::parse_event_t::object_end) {
                open_maps.pop_back();
            } else if (event == nlohmann::json::parse_event_t::key
                && !open_maps.back().insert(parsed.get<std::string>()).second) {
                twice << QString::fromStdString(parsed.get<std::string>());
            }
            // True tells the parser to keep the element; false would discard it from the result.
            return true;
        };
        const QByteArray content = file.readAll();
        // Malformed JSON makes parse throw, which the test framework reports as a failure of this
        // test.
        EXPECT_FALSE(nlohmann::json::parse(content.constBegin(), content.constEnd(), check).is_discarded());
        EXPECT_TRUE(twice.isEmpty()) << twice.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(DefaultJourneyThemesTest, DefaultJourneyProfilesNameThemesOfTheTable)
{
    const ThemeTable table(*s_package);
    int rows = 0;
    for (const auto& [company, profile] : CLIENT_CONFIGS()) {
        if (profile.JOURNEY != QStringLiteral("default")) {
            continue;
        }
        SCOPED_TRACE(company.toStdString());
        ++rows;
        // Both sides are booleans, so this checks two things: the table must hold the theme of
        // each other profile, and must not hold that of the exception. Once that theme is added,
        // this line fails and the constant has to go.
        EXPECT_EQ(table.contains(profile.THEME), company != MISSING_THEME_PROFILE);
        EXPECT_NE(profile.THEME, UNNAMED_THEME);
    }
    // Guards against a loop that skips profiles unnoticed, for instance after a journey is
    // renamed.
    EXPECT_EQ(rows, 29);
    EXPECT_TRUE(table.contains(UNNAMED_THEME));
    // The template serves only as a base, so it must not be offered as a theme that can be chosen.
    EXPECT_FALSE(table.contains(TEMPLATE));
}

// Values that are easy to get wrong when written down: oddities kept as stored, colours that
// look alike, added keys and the texts that pages build from whole tables.
TEST_F(DefaultJourneyThemesTest, ValuesEasyToGetWrong)
{
    struct Case
    {
        QString theme;
        QString path;
        ThemeValue value;
    };
    const std::vector<Case> cases {
        // A palette colour stored with a trailing ";" carries it into every value built from it.
        { "gravick", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #CC0000, stop:1 #2D2A2A;)" },
        { "gravick", "global.header.bottom-border.active", true },
        { "gravick", "global.help_button.color", "#2D2A2A;" },
        { "gravick", "actionpage.action_button.dropoff.border", "3px solid #E40115" },
        { "nimbrel", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #B71D21, stop:1 #2D2A2A;)" },
        { "nimbrel", "homepage.help_button.border", "2px solid #2D2A2A;" },
        { "tessevan", "global.help_button.border", "2px solid #000000" },
        // Empty colours and empty gradient stops.
        { "wuxel", "homepage.language_button_inactive.color", "" },
        { "wuxel", "homepage.language_button_active.color", "#FFFFFF" },
        { "lumbrey", "homepage.language_button_inactive.color", "" },
        { "lumbrey", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #196FB5, stop:1 )" },
        { "pemmerly", "homepage.start_button.bottom-top.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 , stop:1 #203159)" },
        { "ambrolet", "homepage.language_button_inactive.color", "" },
        { "jossamer", "homepage.start_button.top-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #009de6, stop:1  #e5035f)" },
        { "orvath", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #0F2C3F, stop:1 )" },
        // Colours written other than the theme's other values of the same colour.
        { "norvash", "homepage.help_button.border", "2px solid black" },
        { "sallowin", "homepage.start_button.background", "#55bdbe" },
        { "sallowin", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #55bdbe, stop:1 #55bdbe)" },
        { "dreshaw", "lockers.item_btn.last_action.dropoff", "#005F87" },
        { "dreshaw", "lockers.item_btn.EXPIREDdropoff.border", "2px solid #005F87" },
        { "quaddle", "lockers.item_btn.last_action.dropoff", "#4CAF50" },
        { "quaddle", "lockers.item_btn.EXPIREDdropoff.border", "2px solid #4CAF50" },
        { "quaddle", "screen_lock.background", "#0F2C3F" },
        { "halvik", "help.back_home.color", "#09002E" },
        { "halvik", "help.back_home.background", "#09002E" },
        { "halvik", "error_message.advice.color", "" },
        { "halvik", "global.header.background", "url('ui/assets/img/default/header_bg.png') no-repeat center" },
        // Values a theme changes, of every kind.
        { "halvik", "settings.fonts.font-size-screen-1920", 20 },
        { "halvik", "homepage.logo.active", false },
        { "qelm", "homepage.help_button.active", false },
        { "qelm", "global.help_button.active", false },
        { "qelm", "homepage.start_button.top-border.active", true },
        { "brattick", "homepage.start_button.bottom-top.active", true },
        { "frelane", "settings.fonts.title-size", 24 },
        { "glanmoor", "settings.fonts.default-font", "Barlow" },
        { "zendrick", "homepage.logo.width", 211 },
        { "jossamer", "global.delete_button", "delete.png" },
        { "ambrolet", "homepage.start_button.fontSize", 20 },
        { "ambrolet", "actionpage.action_button.checkout.button-height", 469 },
        // Added keys stand after the template's keys of their table.
        { "zendrick", "homepage.language_button", ThemeValue() },
        { "sallowin", "unlock_screen.validate_button.border-radius", "none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.theme + QLatin1Char(' ') + c.path).toStdString());
        const ThemeValue& node = at(theme(c.theme), c.path);
        // The values are compared as a plain condition, so the actual value is added to the
        // message by hand; otherwise a failure would show only "false".
        EXPECT_TRUE(node == c.value) << to_text(node).toStdString();
    }

    EXPECT_EQ(keys_at(theme(QStringLiteral("pemmerly")), QStringLiteral("lockers.item_btn.EXPIREDregistered")),
        (std::vector<QString> { "background", "border", "border-radius" }));
    EXPECT_EQ(keys_at(theme(QStringLiteral("quaddle")), QStringLiteral("actionpage.action_button")),
        (std::vector<QString> { "dropoff", "checkout", "border", "border-radius", "color", "padding" }));
    // "web" is not among the template's sections, so finding it last shows that a section added by
    // a theme goes after the inherited ones.
    EXPECT_EQ(keys_at(theme(QStringLiteral("quaddle")), QString()).back(), QStringLiteral("web"));
    // Tables that a page turns whole into a style sheet show their order.
    EXPECT_EQ(convert(at(theme(QStringLiteral("ambrolet")), QStringLiteral("help.back_home"))),
        QStringLiteral("background: #F8F8F8;  color: #00A54F;  border: 2px solid #E4E4E4;  padding: 12px;  "
                       "border-radius: none;  font-weight: 600; "));
    EXPECT_EQ(convert(at(theme(QStringLiteral("quovan")), QStringLiteral("code_algo_identification.validate_button"))),
        QStringLiteral("background: #FCAF3B;  color: #000000;  border: 3px solid #FCAF3B;  border-radius: none; "));
}

TEST_F(DefaultJourneyThemesTest, OneFamilyForTextAndTitles)
{
    const ThemeValue& fonts = at(theme(QStringLiteral("clovesh")), QStringLiteral("settings.fonts"));
    EXPECT_FALSE(fonts["default-font"].text().isEmpty());
    EXPECT_NE(fonts["default-font"].text(), QStringLiteral("Montserrat"));
    // The two fonts are compared with each other and not with a fixed name, so the family can be
    // replaced without touching this test as long as both change together.
    EXPECT_EQ(fonts["title-font"].text(), fonts["default-font"].text());
    EXPECT_EQ(fonts["default-size"].integer(), 16);
}

} // namespace
} // namespace kelta
